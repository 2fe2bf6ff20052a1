/*
 * Tests saving, deleting and listing operators together with their permission and discount rights.
 * An operator is spread over the tables users, UserQx and ZKQx, so most tests read the tables
 * directly after a call to see that they changed together or not at all. Failures are forced with
 * RefuseWrites, which makes one kind of write to one table fail. Deletions ask through the
 * scripted prompter, whose answer must be queued before the call. The acting operator is the super
 * user with the setup right.
 */
#include "admin/admin_fixture.h"
#include "admin/operators.h"
#include "admin/permission_catalog.h"
#include "admin/session.h"
#include "data/password_hash.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

using namespace qarvo;
using test::AddOperator;
using test::Count;

namespace {

class OperatorsTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Needed because a skip in the base SetUp does not stop this function, which would go on
        // to use the database.
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        admin.operatorNo = kSuperUser;
        admin.loggedIn = true;
        admin.permissions.grant(kOperatorSetupRight);
    }

    OperatorDraft draft(const QString& no, const QString& name, const QStringList& ticked) {
        OperatorDraft d{no, name, {}};
        // Every saved column gets an explicit true or false, so a right that is not ticked is
        // written as withdrawn and not simply left out.
        for (const QString& column : SavedPermissionColumns())
            d.flags.insert(column, ticked.contains(column));
        return d;
    }

    // Empty when there is no such row, so the result serves both as an existence check and as
    // access to the columns.
    std::optional<Row> user(const QString& no) {
        return db().queryOne(QStringLiteral("SELECT * FROM users WHERE user_bh = ?"), {no});
    }
    std::optional<Row> rights(const QString& no) {
        return db().queryOne(QStringLiteral("SELECT * FROM UserQx WHERE Usercode = ?"), {no});
    }
    int rows(const char* table, const char* keyColumn, const QString& key) {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // key is bound.
        return Count(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QString::fromUtf8(table), QString::fromUtf8(keyColumn)),
                     {key});
    }
    void addDiscountRight(const QString& no, const QString& scheme) {
        db().exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES (?, ?, ?)"), {no, scheme, QStringLiteral("方案") + scheme});
    }

    Session admin;
    test::ScriptedPrompter prompter;
};

TEST_P(OperatorsTest, ANewOperatorIsUsableWithoutPasswordAndHoldsTheTickedRights) {
    // The spaces around the number and the name are removed before storing, which is why the row
    // is then looked up as "010".
    const auto outcome = SaveOperator(db(), admin, draft(QStringLiteral(" 010 "), QStringLiteral(" 小明 "),
                                                  {QStringLiteral("sfjz"), QStringLiteral("xfcx"), QStringLiteral("gdfk")}),
                                      true);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    const auto u = user(QStringLiteral("010"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->text(QStringLiteral("user_mc")), QStringLiteral("小明"));
    EXPECT_EQ(u->text(QStringLiteral("user_ztmc")), QStringLiteral("可用"));
    // The stored text itself is empty here, not the hash of an empty password.
    EXPECT_TRUE(u->text(QStringLiteral("user_pass")).isEmpty());
    const auto r = rights(QStringLiteral("010"));
    ASSERT_TRUE(r);
    // Goes through the whole catalogue, so a right that was granted without being ticked is found
    // as well as a missing one.
    for (const PermissionDef& p : PermissionCatalog()) {
        const QString column = QString::fromUtf8(p.column);
        const bool expected = column == QStringLiteral("sfjz") || column == QStringLiteral("xfcx") || column == QStringLiteral("gdfk");
        EXPECT_EQ(r->flag(column), expected) << p.column;
    }
}

TEST_P(OperatorsTest, SavingAnExistingOperatorReEnablesHimAndReplacesHisRights) {
    // Begins disabled, with a password and two rights, so that one save shows what it resets and
    // what it leaves alone.
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"), QStringLiteral("pw"),
                {QStringLiteral("zjxf"), QStringLiteral("xtcsh")}, QStringLiteral("停用"));
    const auto outcome = SaveOperator(db(), admin, draft(QStringLiteral("010"), QStringLiteral("小明明"), {QStringLiteral("sptd")}), false);
    ASSERT_TRUE(outcome.result.ok);
    const auto u = user(QStringLiteral("010"));
    EXPECT_EQ(u->text(QStringLiteral("user_mc")), QStringLiteral("小明明"));
    EXPECT_EQ(u->text(QStringLiteral("user_ztmc")), QStringLiteral("可用"));
    EXPECT_TRUE(PasswordMatches(u->text(QStringLiteral("user_pass")), QStringLiteral("pw")));  // untouched
    const auto r = rights(QStringLiteral("010"));
    EXPECT_TRUE(r->flag(QStringLiteral("sptd")));
    // Neither old right was ticked in the draft, so both must be gone: the new set replaces the
    // old one and is not added to it.
    EXPECT_FALSE(r->flag(QStringLiteral("zjxf")));
    EXPECT_FALSE(r->flag(QStringLiteral("xtcsh")));
    // The rights were replaced without leaving a second permission row for the same operator.
    EXPECT_EQ(rows("UserQx", "Usercode", QStringLiteral("010")), 1);
}

TEST_P(OperatorsTest, SaveRefusals) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"), {}, {QStringLiteral("zjxf")});
    struct Case { const char* no; bool isNew; const char* message; OperatorField focus; };
    // The same number can be refused for different reasons: "Admin" as a new operator is a
    // duplicate, while as an existing one it is protected. The last three rows hold a separator, a
    // character outside the basic Unicode plane and 49 digits; they get the same message as an
    // empty number.
    const Case cases[] = {
        {"  ", true, "操作员工号不能为空！", OperatorField::StaffNo},
        {"", false, "操作员工号不能为空！", OperatorField::StaffNo},
        {"010", true, "该工号已经存在！", OperatorField::StaffNo},
        {"Admin", true, "该工号已经存在！", OperatorField::StaffNo},
        {"Admin", false, "系统默认不能进行修改！", OperatorField::None},
        // The duplicate-login check could not carry these unchanged.
        {"0|1", true, "操作员工号不能为空！", OperatorField::StaffNo},
        {"A\xF0\x9F\x98\x80", true, "操作员工号不能为空！", OperatorField::StaffNo},
        {"0123456789012345678901234567890123456789012345678", true, "操作员工号不能为空！", OperatorField::StaffNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        const auto outcome = SaveOperator(db(), admin, draft(QString::fromUtf8(c.no), QStringLiteral("新名"), {}), c.isNew);
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.focus, c.focus);
    }
    // The refused saves all carried another name and no rights, so the old name and rights prove
    // that nothing was written to 010 or Admin.
    EXPECT_EQ(user(QStringLiteral("010"))->text(QStringLiteral("user_mc")), QStringLiteral("小明"));
    EXPECT_TRUE(rights(QStringLiteral("010"))->flag(QStringLiteral("zjxf")));
    EXPECT_EQ(user(QStringLiteral("Admin"))->text(QStringLiteral("user_mc")), QStringLiteral("超级用户"));
    EXPECT_TRUE(rights(QStringLiteral("Admin"))->flag(QStringLiteral("sfjz")));
}

TEST_P(OperatorsTest, AFailedSaveLeavesNothingHalfDone) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"), {}, {QStringLiteral("zjxf")}, QStringLiteral("停用"));
    // Has to come after AddOperator, which inserts into UserQx itself. Writes to users still
    // succeed, so only a rollback can take them back.
    test::RefuseWrites(db(), QStringLiteral("UserQx"), QStringLiteral("INSERT"));

    auto outcome = SaveOperator(db(), admin, draft(QStringLiteral("011"), QStringLiteral("新人"), {}), true);
    EXPECT_EQ(outcome.result.message, QStringLiteral("操作失败！"));
    // The new user row must not remain without its permission row.
    EXPECT_FALSE(user(QStringLiteral("011")));

    outcome = SaveOperator(db(), admin, draft(QStringLiteral("010"), QStringLiteral("改名"), {}), false);
    EXPECT_EQ(outcome.result.message, QStringLiteral("操作失败！"));
    // For an existing operator the rollback has to restore three things: the name, the disabled
    // status and the old rights.
    EXPECT_EQ(user(QStringLiteral("010"))->text(QStringLiteral("user_mc")), QStringLiteral("小明"));
    EXPECT_EQ(user(QStringLiteral("010"))->text(QStringLiteral("user_ztmc")), QStringLiteral("停用"));
    EXPECT_TRUE(rights(QStringLiteral("010"))->flag(QStringLiteral("zjxf")));
}

TEST_P(OperatorsTest, OnlyTheExactSuperUserIsProtected) {
    EXPECT_EQ(MayModifyOperator(QStringLiteral("Admin")).message, QStringLiteral("系统默认不能进行修改！"));
    // The protection compares the exact spelling, so "admin" and "ADMIN" are ordinary staff
    // numbers.
    EXPECT_TRUE(MayModifyOperator(QStringLiteral("admin")).ok);
    EXPECT_TRUE(MayModifyOperator(QStringLiteral("ADMIN")).ok);

    const OpResult refused = DeleteOperator(db(), admin, prompter, QStringLiteral("Admin"));
    EXPECT_EQ(refused.message, QStringLiteral("系统默认不能进行删除！"));
    EXPECT_TRUE(prompter.shown.isEmpty());  // refused before any question
    EXPECT_TRUE(user(QStringLiteral("Admin")));

    // Both spellings exist side by side in users, so the deletion below must match case as well,
    // or it would take Admin along.
    AddOperator(db(), QStringLiteral("admin"), QStringLiteral("小写"));
    prompter.answer(true);
    EXPECT_TRUE(DeleteOperator(db(), admin, prompter, QStringLiteral("admin")).ok);
    EXPECT_FALSE(user(QStringLiteral("admin")));
    EXPECT_TRUE(user(QStringLiteral("Admin")));
}

TEST_P(OperatorsTest, DeleteAsksThenRemovesUserAndRightsTogether) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"));
    prompter.answer(false);
    const OpResult declined = DeleteOperator(db(), admin, prompter, QStringLiteral("010"));
    EXPECT_FALSE(declined.ok);
    // Declining gives a result that is not ok but has no message, so a caller can tell it from an
    // error that has to be shown.
    EXPECT_TRUE(declined.message.isEmpty());
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("真的要删除吗？")});
    EXPECT_TRUE(user(QStringLiteral("010")));

    prompter.answer(true);
    EXPECT_TRUE(DeleteOperator(db(), admin, prompter, QStringLiteral("010")).ok);
    EXPECT_FALSE(user(QStringLiteral("010")));
    // The permission row goes with the user, although the question was asked just once for both.
    EXPECT_FALSE(rights(QStringLiteral("010")));
}

TEST_P(OperatorsTest, AFailedDeleteKeepsThePermissionRow) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"));
    // The trigger fires for each row about to be deleted, so it needs the operator added above.
    // The permission row must still be there afterwards, whichever table is handled first.
    test::RefuseWrites(db(), QStringLiteral("users"), QStringLiteral("DELETE"));
    prompter.answer(true);
    EXPECT_EQ(DeleteOperator(db(), admin, prompter, QStringLiteral("010")).message, QStringLiteral("操作失败！"));
    EXPECT_TRUE(user(QStringLiteral("010")));
    EXPECT_TRUE(rights(QStringLiteral("010")));
}

TEST_P(OperatorsTest, DeletingDiscountRightsRemovesAllOfThatOperatorOnly) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"));
    AddOperator(db(), QStringLiteral("011"), QStringLiteral("小红"));
    for (const char* scheme : {"0001", "0002", "0003"})
        addDiscountRight(QStringLiteral("010"), QString::fromUtf8(scheme));
    // The same scheme is given to a second operator, which would expose a deletion that goes by
    // scheme and not by operator.
    addDiscountRight(QStringLiteral("011"), QStringLiteral("0001"));
    EXPECT_EQ(ListDiscountRights(db(), QStringLiteral("010")).size(), 3u);

    prompter.answer(false);
    EXPECT_FALSE(DeleteDiscountRights(db(), admin, prompter, QStringLiteral("010")).ok);
    // After a "no" all three rights are still in place.
    EXPECT_EQ(rows("ZKQx", "ZKgh", QStringLiteral("010")), 3);

    prompter.answer(true);
    EXPECT_TRUE(DeleteDiscountRights(db(), admin, prompter, QStringLiteral("010")).ok);
    EXPECT_EQ(prompter.shown.last(), QStringLiteral("真的要删除吗？"));
    EXPECT_EQ(rows("ZKQx", "ZKgh", QStringLiteral("010")), 0);
    EXPECT_EQ(rows("ZKQx", "ZKgh", QStringLiteral("011")), 1);
    const auto log = db().query(QStringLiteral("SELECT xtrz_Czy, xtrz_nr, xtrz_lb FROM xtrz"));
    // One log row from two calls: the declined deletion wrote none.
    ASSERT_EQ(log.size(), 1u);
    // The log names the operator who carried out the deletion, while its text also names the one
    // who lost the rights.
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_Czy")), QStringLiteral("Admin"));
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("Admin删除操作员010的折扣权限"));
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_lb")), QStringLiteral("XGSC"));
}

TEST_P(OperatorsTest, AFailedDiscountRightsDeleteWritesNoLog) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"));
    // At least one right is needed, because the trigger below runs per row and a deletion that
    // finds nothing would not fail.
    addDiscountRight(QStringLiteral("010"), QStringLiteral("0001"));
    test::RefuseWrites(db(), QStringLiteral("ZKQx"), QStringLiteral("DELETE"));
    prompter.answer(true);
    EXPECT_EQ(DeleteDiscountRights(db(), admin, prompter, QStringLiteral("010")).message,
              QStringLiteral("操作失败！"));
    EXPECT_EQ(rows("ZKQx", "ZKgh", QStringLiteral("010")), 1);
    // A log row here would report a deletion that did not take place.
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtrz")), 0);
}

TEST_P(OperatorsTest, TheListShowsOnlyOperatorsWithAPermissionRow) {
    AddOperator(db(), QStringLiteral("010"), QStringLiteral("小明"), {}, {QStringLiteral("hy_cz")});
    AddOperator(db(), QStringLiteral("011"), QStringLiteral("无权"), {}, {}, QStringLiteral("可用"), false);
    const auto list = ListOperators(db());
    // Operator 010 and the built-in Admin remain; 011 is in users but has no permission row. The
    // login list differs in this, as it includes such operators.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].staffNo, QStringLiteral("010"));
    EXPECT_TRUE(list[0].flags.value(QStringLiteral("hy_cz")));
    EXPECT_FALSE(list[0].flags.value(QStringLiteral("sfjz")));
    EXPECT_EQ(list[1].staffNo, QStringLiteral("Admin"));
    EXPECT_TRUE(list[1].flags.value(QStringLiteral("sfjz")));
}

// The TEST_P bodies above are only patterns; they run once they are instantiated with an engine.
INSTANTIATE_ENGINES(OperatorsTest);

}  // namespace
