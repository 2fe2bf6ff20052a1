/*
 * Checks the commission plans, which say what a position earns on an item for a class of
 * customers. The tests put plans straight into the table with addPlan, act through the save,
 * delete and grid calls, and compare the whole table as text with plans(), so a change to a
 * neighbouring row shows up too. A scope is one item or one category, and a category reaches down
 * to its sub-categories. Saving keeps to one position and one class, while deleting by scope takes
 * all classes of the position.
 */
#include "commission_fixture.h"
#include "data/messages.h"
#include "support/refused_writes.h"

using namespace qarvo;

class CommissionPlansTest : public test::CommissionTest {};

TEST_P(CommissionPlansTest, OpeningNeedsTheRightAndIsLogged) {
    Session nobody;
    nobody.operatorNo = QStringLiteral("002");
    EXPECT_EQ(OpenCommissionSettings(db(), nobody).message, kNoRightText);
    EXPECT_TRUE(OpenCommissionSettings(db(), session).ok);
    const auto log = db().query(QStringLiteral("SELECT * FROM xtrz"));
    // One row for two attempts: the refused opening is not logged.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("打开项目设置窗口"));
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_lb")), QStringLiteral("DK"));

    // Every write checks the right too, whatever reached it.
    addPlan("JS", "001", "0000", 5);
    // Loaded so that the deletes below have a real row to work on and can fail only for want of
    // the right.
    const auto grid = LoadPlanGrid(db(), "JS", "0000", {});
    EXPECT_EQ(SavePlan(db(), nobody, "JS", "0000", item("001"), rotationEntry("9")).result.message, kNoRightText);
    EXPECT_EQ(DeletePlanRow(db(), nobody, prompter, grid, 0).message, kNoRightText);
    EXPECT_EQ(DeletePlansOfScope(db(), nobody, prompter, grid, "JS", category(kFootCare)).message, kNoRightText);
    EXPECT_EQ(plans(), QStringList{"JS/001/0000=5"});
    // The right is checked before the user is asked anything.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_P(CommissionPlansTest, SavingAnItemReplacesOnlyThatPositionAndClass) {
    addPlan("JS", "001", "0000", 5);
    addPlan("JS", "001", kVip, 6);
    addPlan("FW", "001", "0000", 7);
    // Only the rotation value is set here; what the test leaves alone keeps the defaults of
    // PlanEntry.
    PlanEntry entry = rotationEntry("12.5");
    entry.type(PlanKind::Requested) = kCommissionPercent;
    entry.value(PlanKind::Requested) = "10";
    entry.value(PlanKind::Extra) = "";  // empty counts 0
    entry.boughtMinimum = "2.5";
    entry.surcharge = "3";
    entry.priceBase = 1;
    ASSERT_TRUE(SavePlan(db(), session, "JS", "0000", item("001"), entry).result.ok);
    // Only JS/001/0000 went from 5 to 12.5. The rows come sorted by position, item and class, so
    // FW stands first.
    EXPECT_EQ(plans(), (QStringList{"FW/001/0000=7", "JS/001/0000=12.5", "JS/001/0001=6"}));

    const auto plan = FindCommissionPlan(db(), "JS", "001", "0000");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->dztclx, QStringLiteral("%"));
    EXPECT_EQ(plan->dztc, 10);
    EXPECT_EQ(plan->lztclx, QStringLiteral("元"));
    // The extra kind kept the type 无, and its empty value was stored as 0 and not refused.
    EXPECT_EQ(plan->jztclx, QStringLiteral("无"));
    EXPECT_EQ(plan->jztc, 0);
    // The test did not enter this value, nor the one behind Dzbd below, so both show the default
    // of 1.
    EXPECT_EQ(plan->fwtc, 1);
    // Mills are thousandths of a yuan: 2.5 becomes 2500, and the surcharge of 3 becomes 3000.
    EXPECT_EQ(plan->mzbd.mills(), 2500);
    EXPECT_EQ(plan->Dzbd.mills(), 1000);
    EXPECT_EQ(plan->dzJs.mills(), 3000);
    EXPECT_EQ(plan->tcfl, 1);
}

TEST_P(CommissionPlansTest, SavingACategoryCoversItsSubCategoriesForThatPositionAndClass) {
    for (const char* code : {"001", "002", "003"})
        addPlan("JS", code, "0000", 5);
    addPlan("JS", "002", kVip, 6);
    addPlan("FW", "002", "0000", 7);
    // Foot care holds 001 itself and 002 through its sub-category, so both become 9. Item 003 lies
    // in massage and keeps 5, and the rows for the VIP class and for FW stay as they were.
    ASSERT_TRUE(SavePlan(db(), session, "JS", "0000", category(kFootCare), rotationEntry("9")).result.ok);
    EXPECT_EQ(plans(), (QStringList{"FW/002/0000=7", "JS/001/0000=9", "JS/002/0000=9", "JS/002/0001=6",
                                    "JS/003/0000=5"}));

    // A fresh plan with every type "无" and the default minimums pays 1 per line for every kind.
    ASSERT_TRUE(SavePlan(db(), session, "JS", kVip, category(kMassage), PlanEntry()).result.ok);
    const auto plan = FindCommissionPlan(db(), "JS", "003", kVip);
    ASSERT_TRUE(plan);
    // One flag is set at a time, so each kind is tried alone. The quantity of 3 does not multiply
    // the minimum: the line pays 1000 mills, not 3000.
    for (const TurnFlags& flags : {TurnFlags{true, false, false, false}, TurnFlags{false, true, false, false},
                                   TurnFlags{false, false, true, false}, TurnFlags{false, false, false, true}})
        EXPECT_EQ(TechnicianCommission(*plan, flags, 3, Money::fromCents(12000), Money::fromCents(12000)).mills(), 1000);
}

TEST_P(CommissionPlansTest, EntryChecksNameTheFieldAndWriteNothing) {
    addPlan("JS", "001", "0000", 5);
    struct Case {
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*change)(PlanEntry&);
        const char* message;
        PlanField field;
    };
    // The message names the kind and its type: a percentage is called 比例, otherwise it is 金额. An
    // empty minimum is refused, unlike an empty value, which counts as 0.
    const Case cases[] = {
        {[](PlanEntry& e) { e.type(PlanKind::Rotation) = kCommissionPercent; e.value(PlanKind::Rotation) = "1.2.3"; },
         "轮钟比例不是一个合法的数字！", PlanField::Value},
        {[](PlanEntry& e) { e.value(PlanKind::Attendant) = "x"; }, "服务金额不是一个合法的数字！", PlanField::Value},
        {[](PlanEntry& e) { e.rotationMinimum = ""; }, "轮钟保底不是一个合法的数字！", PlanField::RotationMinimum},
        {[](PlanEntry& e) { e.extraMinimum = "."; }, "加钟保底不是一个合法的数字！", PlanField::ExtraMinimum},
        {[](PlanEntry& e) { e.requestedMinimum = "a"; }, "点钟保底不是一个合法的数字！", PlanField::RequestedMinimum},
        {[](PlanEntry& e) { e.boughtMinimum = "1..0"; }, "买钟保底不是一个合法的数字！", PlanField::BoughtMinimum},
        {[](PlanEntry& e) { e.surcharge = " "; }, "点钟加收不是一个合法的数字！", PlanField::Surcharge},
    };
    for (const Case& c : cases) {
        // Each case starts from a valid entry, so the one changed field must be the cause of the
        // refusal.
        PlanEntry entry = rotationEntry("9");
        c.change(entry);
        const PlanSaveResult r = SavePlan(db(), session, "JS", "0000", item("001"), entry);
        EXPECT_EQ(r.result.message.toStdString(), c.message);
        EXPECT_EQ(r.field, c.field) << c.message;
    }
    // An empty scope means that nothing is selected in the tree.
    EXPECT_EQ(SavePlan(db(), session, "JS", "0000", PlanScope{}, rotationEntry("9")).result.message,
              QStringLiteral("请在左边选择要设置的项目或类别！"));
    EXPECT_EQ(plans(), QStringList{"JS/001/0000=5"});
}

TEST_P(CommissionPlansTest, AFailedSaveKeepsThePreviousPlans) {
    addPlan("JS", "001", "0000", 5);
    addPlan("JS", "002", "0000", 5);
    // The category save has to write 001 and 002, and only 002 is refused. Both plans must still
    // be 5 afterwards; a save that was not undone as a whole could leave 001 at 9 or without a
    // plan.
    test::RefuseInserts(db(), "Ygtcfa", "tccode");
    test::Refuse(db(), "002");
    EXPECT_EQ(SavePlan(db(), session, "JS", "0000", category(kFootCare), rotationEntry("9")).result.message,
              QStringLiteral("保存失败！"));
    EXPECT_EQ(plans(), (QStringList{"JS/001/0000=5", "JS/002/0000=5"}));
}

TEST_P(CommissionPlansTest, GridFollowsPositionClassAndTreeNode) {
    for (const char* code : {"001", "002", "003"})
        addPlan("JS", code, "0000", 5);
    addPlan("JS", "003", kVip, 6);
    addPlan("FW", "001", "0000", 7);
    // Gives each grid row as item code, item name and category name. The category is the one the
    // item hangs in directly, so 002 shows 足疗加项 even when the grid was opened on foot care.
    auto items = [&](const QString& position, const QString& cls, const PlanScope& scope) {
        QStringList out;
        for (const PlanGridRow& r : LoadPlanGrid(db(), position, cls, scope))
            out << r.plan.tccode + ":" + r.itemName + ":" + r.categoryName;
        return out;
    };
    EXPECT_EQ(items("JS", "0000", {}), (QStringList{"001:足疗:足疗", "002:修脚:足疗加项", "003:推拿:按摩"}));
    EXPECT_EQ(items("JS", "0000", category(kFootCare)), (QStringList{"001:足疗:足疗", "002:修脚:足疗加项"}));
    EXPECT_EQ(items("JS", "0000", item("003")), QStringList{"003:推拿:按摩"});
    EXPECT_EQ(items("JS", kVip, {}), QStringList{"003:推拿:按摩"});
    // FW has a plan for 001 only, which is not in massage, so the grid is empty.
    EXPECT_EQ(items("FW", "0000", category(kMassage)), QStringList());

    const auto classes = CustomerClasses(db());
    // The fixture adds 金卡 as VIP and 八折 as NORMAL, and only the first is listed, after the
    // ordinary class 0000.
    ASSERT_EQ(classes.size(), 2u);  // discount schemes are no customer class
    EXPECT_EQ(classes[0].code + classes[0].name, QStringLiteral("0000普通客户"));
    EXPECT_EQ(classes[1].code + classes[1].name, QStringLiteral("0001金卡"));
}

TEST_P(CommissionPlansTest, DeletingOneRowAsksFirst) {
    addPlan("JS", "001", "0000", 5);
    addPlan("JS", "002", "0000", 5);
    // With an empty grid even index 0 points to no row.
    EXPECT_EQ(DeletePlanRow(db(), session, prompter, {}, 0).message, QStringLiteral("没有可删除的信息！"));
    const auto grid = LoadPlanGrid(db(), "JS", "0000", {});
    // No answer was prepared, and the prompter then says No. Row 1 is item 002, so the question
    // names 修脚. Nothing changed, so the same grid serves for the second try.
    EXPECT_FALSE(DeletePlanRow(db(), session, prompter, grid, 1).ok);  // answered No
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除 修脚 的提成信息吗？"));
    EXPECT_EQ(plans().size(), 2);
    prompter.answer(true);
    EXPECT_TRUE(DeletePlanRow(db(), session, prompter, grid, 1).ok);
    EXPECT_EQ(plans(), QStringList{"JS/001/0000=5"});
}

TEST_P(CommissionPlansTest, DeletingAllRemovesThePositionsPlansOfEveryClassBelowTheNode) {
    for (const char* code : {"001", "002", "003"})
        addPlan("JS", code, "0000", 5);
    addPlan("JS", "002", kVip, 6);
    addPlan("FW", "002", "0000", 7);
    // The grid shows class 0000 only, yet the delete below also removes the VIP plan of 002: the
    // class on view does not limit it.
    const auto grid = LoadPlanGrid(db(), "JS", "0000", {});
    // Refused because the grid is empty, although the table does hold plans in this category.
    EXPECT_EQ(DeletePlansOfScope(db(), session, prompter, {}, "JS", category(kFootCare)).message,
              QStringLiteral("没有可删除的信息！"));
    EXPECT_EQ(DeletePlansOfScope(db(), session, prompter, grid, "JS", PlanScope{}).message,
              QStringLiteral("清在左边选择删除的项目信息后再执行此操作！"));
    prompter.fallback = true;
    // The third member is the name used in the question; the code decides what is deleted.
    EXPECT_TRUE(DeletePlansOfScope(db(), session, prompter, grid, "JS", {true, kFootCare, "足疗"}).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除类别 足疗 的提成信息吗？"));
    EXPECT_EQ(plans(), (QStringList{"FW/002/0000=7", "JS/003/0000=5"}));
    // An item node removes that item's plans.
    EXPECT_TRUE(DeletePlansOfScope(db(), session, prompter, grid, "JS", item("003")).ok);
    EXPECT_EQ(plans(), QStringList{"FW/002/0000=7"});
}

INSTANTIATE_ENGINES(CommissionPlansTest);
