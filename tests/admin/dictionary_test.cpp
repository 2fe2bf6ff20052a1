/*
 * Checks adding, listing and deleting dictionary entries against a test database. The fixture pins
 * the database clock to 2024-03-05 10:00, because entry codes are built from the date and the
 * tests compare them literally. Entries are listed by kind, and a name has to be unique only
 * within its own kind.
 */
#include "admin/dictionary.h"
#include "support/test_db.h"

using namespace qarvo;

class DictionaryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again before the database is used.
        if (!IsSkipped())
            db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }
    QStringList names(const QString& kind) {
        QStringList out;
        for (const DictionaryEntry& e : DictionaryEntries(db(), kind))
            out << e.name;
        return out;
    }
};

TEST_P(DictionaryTest, AddListAndDeleteRoundTrip) {
    EXPECT_EQ(AddDictionaryEntry(db(), kEducationKind, QStringLiteral(" 本科 ")).message, QStringLiteral("保存成功！"));
    EXPECT_EQ(AddDictionaryEntry(db(), kEducationKind, QStringLiteral("硕士")).message, QStringLiteral("保存成功！"));
    const std::vector<DictionaryEntry> entries = DictionaryEntries(db(), kEducationKind);
    ASSERT_EQ(entries.size(), 2u);
    // The pinned day gives 240305, followed by a four-digit counter from 0000; the second entry
    // gets 0001.
    EXPECT_EQ(entries[0].code, QStringLiteral("2403050000"));
    EXPECT_EQ(entries[0].name, QStringLiteral("本科"));
    EXPECT_EQ(entries[0].initials, QStringLiteral("BK"));
    EXPECT_EQ(entries[0].kind, kEducationKind);
    EXPECT_EQ(entries[1].code, QStringLiteral("2403050001"));

    const OpResult deleted = DeleteDictionaryEntry(db(), entries[0].code);
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, QStringLiteral("操作成功！"));
    EXPECT_EQ(names(kEducationKind), (QStringList{"硕士"}));

    // An empty list: nothing happens, nothing is said.
    const OpResult nothing = DeleteDictionaryEntry(db(), QString());
    EXPECT_FALSE(nothing.ok);
    EXPECT_TRUE(nothing.message.isEmpty());
}

TEST_P(DictionaryTest, NamesAreUniqueWithinTheirKindOnly) {
    ASSERT_TRUE(AddDictionaryEntry(db(), kEducationKind, QStringLiteral("本科")).ok);
    // The trailing space is trimmed before the comparison, so this is the same name again; a name
    // of blanks alone counts as empty.
    const OpResult again = AddDictionaryEntry(db(), kEducationKind, QStringLiteral("本科 "));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, QStringLiteral("该字典名称已存在！"));
    EXPECT_TRUE(AddDictionaryEntry(db(), QStringLiteral("OTHER"), QStringLiteral("本科")).ok);
    const OpResult empty = AddDictionaryEntry(db(), kEducationKind, QStringLiteral("   "));
    EXPECT_EQ(empty.message, QStringLiteral("字典名称不能为空！"));
    EXPECT_EQ(names(kEducationKind), (QStringList{"本科"}));
    EXPECT_EQ(names(QStringLiteral("OTHER")), (QStringList{"本科"}));
}

INSTANTIATE_ENGINES(DictionaryTest);
