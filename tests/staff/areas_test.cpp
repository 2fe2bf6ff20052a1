/*
 * Checks the areas of the shop: adding, editing and deleting them, the log rows a save leaves, and
 * the refusals. The tests save through SaveArea, then read the area back with FindArea and the log
 * with logTexts. The database starts with one built-in area, 0000, which may be renamed and
 * disabled but not deleted. Refusals come before any write or question, so the area list, the log
 * and the prompter stay as they were.
 */
#include "staff/areas.h"
#include "staff_fixture.h"

using namespace qarvo;

class AreasTest : public test::StaffTest {
protected:
    // Gives a valid area, so a test changes only what it is about. builtIn keeps its default.
    Area area(const char* code, const char* name, int state = 1) {
        Area a;
        a.code = QString::fromUtf8(code);
        a.name = QString::fromUtf8(name);
        a.head = QStringLiteral("老王");
        a.state = state;
        return a;
    }
    // Gives each log row as kind|operator|text. The order rests on xtrz_sj alone, so rows with
    // equal times may come back in either order.
    QStringList logTexts() {
        QStringList out;
        for (const Row& r : db().query(QStringLiteral("SELECT xtrz_nr, xtrz_lb, xtrz_Czy FROM xtrz ORDER BY xtrz_sj")))
            out << r.text(QStringLiteral("xtrz_lb")) + QLatin1Char('|') + r.text(QStringLiteral("xtrz_Czy")) + QLatin1Char('|') +
                       r.value(QStringLiteral("xtrz_nr")).toString();
        return out;
    }
};

TEST_P(AreasTest, AddAndModifyAreLogged) {
    EXPECT_EQ(ProposeAreaCode(db()), QStringLiteral("01"));  // after the built-in "0000"
    // The blanks around the name are dropped before it is stored: the log below says 东区 without
    // them.
    ASSERT_TRUE(SaveArea(db(), session, EntryMode::Add, area("01", " 东区 ", 0)).result.ok);
    EXPECT_EQ(ProposeAreaCode(db()), QStringLiteral("02"));
    // Gives the edit its own time, so that logTexts can put it after the add.
    db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 45)));
    ASSERT_TRUE(SaveArea(db(), session, EntryMode::Edit, area("01", "西区")).result.ok);

    const std::optional<Area> stored = FindArea(db(), QStringLiteral("01"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("西区"));
    EXPECT_EQ(stored->head, QStringLiteral("老王"));
    EXPECT_EQ(stored->state, 1);
    EXPECT_FALSE(stored->builtIn);
    // Both saves use one text pattern, old name and then new name. An add has no old name, so
    // nothing stands before 为.
    EXPECT_EQ(logTexts(), (QStringList{"SCXG|Admin|修改区域 为东区", "SCXG|Admin|修改区域 东区为西区"}));
}

TEST_P(AreasTest, ABuiltInAreaStaysBuiltInAndCannotBeDeleted) {
    Area changed = area("0000", "总店", 0);
    changed.builtIn = false;  // what the dialog sends is ignored
    ASSERT_TRUE(SaveArea(db(), session, EntryMode::Edit, changed).result.ok);
    const std::optional<Area> stored = FindArea(db(), QStringLiteral("0000"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->builtIn);
    EXPECT_EQ(stored->name, QStringLiteral("总店"));
    // Only the built-in mark is protected; the new name and state were taken over.
    EXPECT_EQ(stored->state, 0);

    prompter.fallback = true;
    EXPECT_EQ(DeleteArea(db(), session, QStringLiteral("0000"), prompter).message, QStringLiteral("系统内置，不能删除！"));
    // The built-in check comes before the question, so the user is not asked about something that
    // cannot be done.
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(FindArea(db(), QStringLiteral("0000")));
}

TEST_P(AreasTest, SaveRefusalsWriteNothing) {
    ASSERT_TRUE(SaveArea(db(), session, EntryMode::Add, area("01", "东区")).result.ok);
    // The valid save above is logged as well, so the count is taken after it and compared at the
    // end.
    const int logged = logTexts().size();
    struct Case {
        Area area;
        const char* message;
        AreaField field;
    };
    // Each case breaks one rule. Codes and names made of blanks count as empty, and the field
    // tells the dialog where to put the cursor.
    const Case cases[] = {
        {area(" ", "南区"), "编号不能为空！", AreaField::Code},
        {area("02", "  "), "区域名称不能为空！", AreaField::Name},
        {area("01", "南区"), "编号已经存在！", AreaField::Code},
    };
    for (const Case& c : cases) {
        const AreaSaved saved = SaveArea(db(), session, EntryMode::Add, c.area);
        EXPECT_EQ(saved.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(saved.field, c.field);
    }
    Session clerk;
    clerk.permissions.grant(QStringLiteral("ygsz"));  // the employee right is not the area right
    EXPECT_EQ(SaveArea(db(), clerk, EntryMode::Add, area("03", "北区")).result.message, kNoRightText);
    EXPECT_EQ(DeleteArea(db(), clerk, QStringLiteral("01"), prompter).message, kNoRightText);

    // The built-in area and 01, so neither the bad entries nor the clerk's attempts were stored or
    // deleted.
    EXPECT_EQ(LoadAreas(db()).size(), 2u);
    EXPECT_EQ(FindArea(db(), QStringLiteral("01"))->name, QStringLiteral("东区"));
    EXPECT_EQ(logTexts().size(), logged);
}

TEST_P(AreasTest, DeleteAsksFirst) {
    ASSERT_TRUE(SaveArea(db(), session, EntryMode::Add, area("01", "东区")).result.ok);
    // An empty code means that no row was selected.
    EXPECT_EQ(DeleteArea(db(), session, QString(), prompter).message, kNoRowText);

    // No keeps the area and Yes removes it. The question itself recommends disabling the area,
    // which is what the state is for.
    prompter.answer(false);
    EXPECT_FALSE(DeleteArea(db(), session, QStringLiteral("01"), prompter).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("删除此区域可能会造成部分数据的丢失,系统建议使用禁用功能,真的要删除吗？"));
    EXPECT_TRUE(FindArea(db(), QStringLiteral("01")));
    prompter.answer(true);
    EXPECT_TRUE(DeleteArea(db(), session, QStringLiteral("01"), prompter).ok);
    EXPECT_FALSE(FindArea(db(), QStringLiteral("01")));
}

INSTANTIATE_ENGINES(AreasTest);
