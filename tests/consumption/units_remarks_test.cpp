/*
 * Checks saving and deleting of units and remark texts for a signed-in session, with the clock
 * pinned to 5 March 2024 so that new codes begin with 240305. Refusals are recognised by their
 * message, and the answers to confirmation questions are scripted through prompter. The statements
 * of a test build on each other: duplicates need the row saved before, and deletions use ids
 * loaded from the database.
 */
#include "consumption/remarks.h"
#include "consumption/units.h"
#include "support/signed_in_test.h"

using namespace qarvo;

class UnitsAndRemarksTest : public test::SignedInTest {
protected:
    // Both rights are needed here: the clerk at the end of the remark test holds xmsz alone and is
    // refused by SaveRemark.
    UnitsAndRemarksTest() : SignedInTest({QStringLiteral("xmsz"), QStringLiteral("smsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    }
};

TEST_P(UnitsAndRemarksTest, UnitsAreNamedOnceAndNumberedByDay) {
    EXPECT_EQ(AddUnit(db(), session, QStringLiteral("  ")).message, QStringLiteral("名称不能为空！"));
    // Names are trimmed before saving, so the later plain "杯" collides with this one.
    ASSERT_TRUE(AddUnit(db(), session, QStringLiteral(" 杯 ")).ok);
    ASSERT_TRUE(AddUnit(db(), session, QStringLiteral("位")).ok);
    EXPECT_EQ(AddUnit(db(), session, QStringLiteral("杯")).message, QStringLiteral("名称已经存在！"));
    const auto units = LoadUnits(db());
    ASSERT_EQ(units.size(), 2u);
    // The day prefix 240305 followed by a four-digit count from 0000. The blank name refused
    // earlier used up no number.
    EXPECT_EQ(units[0].code, QStringLiteral("2403050000"));
    EXPECT_EQ(units[0].name, QStringLiteral("杯"));
    EXPECT_EQ(units[1].code, QStringLiteral("2403050001"));

    EXPECT_EQ(DeleteUnit(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可操作的信息！"));
    // The answer has to be scripted before the call, because DeleteUnit asks its question while it
    // runs.
    prompter.answer(false);
    EXPECT_FALSE(DeleteUnit(db(), session, prompter, units[0].code).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("删除可能会造成部分数据的丢失,真的要删除吗？"));
    prompter.answer(true);
    EXPECT_TRUE(DeleteUnit(db(), session, prompter, units[0].code).ok);
    EXPECT_EQ(LoadUnits(db()).size(), 1u);
    // A default-constructed Session holds no rights, so even a valid new name is refused.
    EXPECT_EQ(AddUnit(db(), Session(), QStringLiteral("盒")).message, QStringLiteral("没有可操作的权限！"));
}

TEST_P(UnitsAndRemarksTest, RemarkTextsAreFiledUnderAListAndNeverRepeated) {
    struct Case { const char* list; const char* text; const char* message; };
    // The first case has a valid text but no list, the second a list but only blanks as text, so
    // each message has a single cause.
    const Case cases[] = {
        {"", "客人不满意", "请选择说明类别！"},
        {"4", "  ", "请填写说明内容！"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveRemark(db(), session, RemarkFormMode::Add, QString(), QString::fromUtf8(c.list),
                             QString::fromUtf8(c.text))
                      .message,
                  QString::fromUtf8(c.message));
    ASSERT_TRUE(SaveRemark(db(), session, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("客人不满意")).ok);
    ASSERT_TRUE(SaveRemark(db(), session, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("点错项目")).ok);
    // Wording is unique across lists, not per list: the text stands under list 4 and is refused
    // under list 6.
    EXPECT_EQ(SaveRemark(db(), session, RemarkFormMode::Add, QString(), QStringLiteral("6"), QStringLiteral("客人不满意")).message,
              QStringLiteral("该说明已经存在！"));

    const auto texts = LoadRemarkTexts(db(), QStringLiteral("4"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].id, QStringLiteral("2403050000"));
    EXPECT_EQ(texts[1].id, QStringLiteral("2403050001"));
    // Editing may not take another text's wording, but may move the text to another list.
    EXPECT_EQ(SaveRemark(db(), session, RemarkFormMode::Modify, texts[1].id, QStringLiteral("4"), QStringLiteral("客人不满意"))
                  .message,
              QStringLiteral("该说明已经存在！"));
    // The text keeps its own wording while it moves from list 4 to 6, so the duplicate check must
    // leave out the row being edited.
    ASSERT_TRUE(SaveRemark(db(), session, RemarkFormMode::Modify, texts[1].id, QStringLiteral("6"), QStringLiteral("点错项目")).ok);
    EXPECT_EQ(LoadRemarkTexts(db(), QStringLiteral("6")).size(), 1u);

    prompter.answer(false);
    EXPECT_FALSE(DeleteRemark(db(), session, prompter, texts[0].id).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除吗？"));
    prompter.answer(true);
    EXPECT_TRUE(DeleteRemark(db(), session, prompter, texts[0].id).ok);
    // List 4 held two texts; one was moved to list 6 and the other has just been deleted.
    EXPECT_TRUE(LoadRemarkTexts(db(), QStringLiteral("4")).empty());

    Session clerk;
    clerk.permissions.grant(QStringLiteral("xmsz"));  // the item right does not cover remark texts
    EXPECT_EQ(SaveRemark(db(), clerk, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("x")).message,
              QStringLiteral("没有可操作的权限！"));
    // Both lists are still returned although list 4 has no texts left, so the lists do not depend
    // on the texts filed under them.
    EXPECT_EQ(LoadRemarkLists(db()).size(), 2u);
}

INSTANTIATE_ENGINES(UnitsAndRemarksTest);
