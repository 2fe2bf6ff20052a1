/*
 * Runs the system initialisation with scripted answers and a fake backup, then compares what was
 * cleared, what was asked and what was logged. The fixture supplies both the operator's right and
 * the station flag, plus a few rows to lose, so a test takes away just the condition it is about.
 * Snapshots of the whole database show that nothing else changed, or that a failed run left no
 * trace.
 */
#include "data/database.h"
#include "maintenance/initialisation.h"
#include "support/db_snapshot.h"
#include "support/signed_in_test.h"

using namespace qarvo;

namespace {

class InitialisationTest : public test::SignedInTest {
protected:
    // The signed-in operator holds this right; the other condition, the station flag, is set in
    // SetUp.
    InitialisationTest() : SignedInTest({QStringLiteral("xtcsh")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        session.workstation.mayInitialise = true;
        session.workstation.stationCode = QStringLiteral("01");
        // The log text contains the time to the second, so the clock has to stand still for an
        // exact comparison.
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
        db().exec(QStringLiteral("INSERT INTO Users (user_bh) VALUES ('002'), ('003')"));
        db().exec(QStringLiteral("INSERT INTO UserQx (Usercode) VALUES ('002')"));
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh) VALUES ('P1', 'B1')"));
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('B1')"));
    }

    // A table name cannot be a bound parameter, so it goes into the statement text; callers pass
    // literals.
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt(); }
    QString lastLog() {
        return db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'SC'")).toString();
    }

    // |table| is a fixed identifier of the test.
    void refuseDeletes(const char* table) {
        const QString name = QString::fromUtf8(table);
        if (db().engine() == Engine::SQLite) {
            db().exec(QStringLiteral("CREATE TRIGGER test_keep_%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END").arg(name));
            return;
        }
        // PostgreSQL triggers call a function, which must exist before the trigger that names it;
        // SQLite takes the body inline.
        db().exec(QStringLiteral("CREATE FUNCTION test_keep_%1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$ "
                                 "LANGUAGE plpgsql").arg(name));
        db().exec(QStringLiteral("CREATE TRIGGER test_keep_%1 BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION test_keep_%1()")
                      .arg(name));
    }

    bool backedUp = false;
    bool backupWorks = true;
    // The routine reads backupWorks when it is called, so a test can change the outcome between
    // runs without building a new one.
    BackupRoutine backup = [this] {
        backedUp = true;
        return backupWorks;
    };
};

TEST_P(InitialisationTest, OperatorsGoExceptAdminAndTheLogNamesWhatWasCleared) {
    prompter.fallback = true;
    const OpResult result = InitialiseSystem(db(), session, {QStringLiteral("用户资料")}, prompter, backup);
    EXPECT_EQ(result.message, QStringLiteral("初始化成功！"));
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Users WHERE user_bh <> 'Admin'")).toInt(), 0);
    EXPECT_EQ(count("Users"), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Usercode FROM UserQx")).toString(), QStringLiteral("Admin"));
    // The bill line inserted in SetUp stays, because its box was not ticked.
    EXPECT_EQ(count("lbxf"), 1);
    EXPECT_EQ(lastLog(), QStringLiteral("001于2024-03-05 09:05:07;收银点01清理 用户资料"));
}

// Answers to the questions (and whether the backup works) → backup taken, questions asked, cleared.
TEST_P(InitialisationTest, TheQuestionsDecideWhetherToBackUpAndWhetherToGoOn) {
    // One run: the answers in the order the questions come, then what should follow from them.
    struct Case {
        std::vector<bool> answers;
        bool backupWorks;
        bool backedUp;
        bool askedAfterFailedBackup;
        bool askedLast;
        bool cleared;
    };
    // The first answer is whether to start, the second whether to back up. A failed backup adds a
    // question of its own before the last confirmation, so {true, true, true, true} with a failing
    // backup reaches the clearing, while {true, true, false} stops at that extra question. With a
    // working backup the same three answers stop at the last confirmation instead.
    for (const Case& c : {Case{{false}, true, false, false, false, false},
                          {{true, false, true}, true, false, false, true, true},  // no backup wanted
                          {{true, true, false}, false, true, true, false, false},
                          {{true, true, true, true}, false, true, true, true, true},
                          {{true, true, false}, true, true, false, true, false}}) {
        // An earlier case may have cleared the row or left it, so each starts from exactly one.
        db().exec(QStringLiteral("DELETE FROM lbxf"));
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh) VALUES ('P1', 'B1')"));
        test::ScriptedPrompter answers;
        for (bool yes : c.answers)
            answers.answer(yes);
        backupWorks = c.backupWorks;
        backedUp = false;
        InitialiseSystem(db(), session, {QStringLiteral("项目销售明细")}, answers, backup);
        EXPECT_EQ(backedUp, c.backedUp);
        EXPECT_EQ(answers.shown.contains(QStringLiteral("备份失败，是否继续")), c.askedAfterFailedBackup);
        EXPECT_EQ(answers.shown.contains(
                      QStringLiteral("本次确认后选择项的数据将会被清除，可能该数据清理后将无法恢复，是否继续？")),
                  c.askedLast);
        EXPECT_EQ(count("lbxf"), c.cleared ? 0 : 1);
    }
}

TEST_P(InitialisationTest, RightAndStationFlagAreBothNeeded) {
    prompter.fallback = true;
    session.workstation.mayInitialise = false;
    EXPECT_EQ(InitialiseSystem(db(), session, {QStringLiteral("项目销售明细")}, prompter, backup).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(count("lbxf"), 1);
    // The refusal comes before the first question, so the user is not asked about something that
    // cannot be done.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_P(InitialisationTest, StockBoxesClearNothingButStillSucceed) {
    prompter.fallback = true;
    const QStringList before = test::DatabaseSnapshot(db());
    const OpResult result = InitialiseSystem(db(), session, {QStringLiteral("进货单"), QStringLiteral("供货商资料")}, prompter, backup);
    EXPECT_EQ(result.message, QStringLiteral("初始化成功！"));
    QStringList after = test::DatabaseSnapshot(db());
    // The run writes a log entry even when no table is cleared, so the log is left out of both
    // sides of the comparison.
    after.removeIf([](const QString& table) { return table.startsWith(QStringLiteral("xtrz:")); });
    QStringList unchanged = before;
    unchanged.removeIf([](const QString& table) { return table.startsWith(QStringLiteral("xtrz:")); });
    EXPECT_EQ(after, unchanged);
    // The text ends right after the verb and its blank: boxes that clear nothing are not named in
    // the log.
    EXPECT_TRUE(lastLog().endsWith(QStringLiteral("清理 ")));
}

TEST_P(InitialisationTest, AFailureInTheLastStatementLeavesEveryTableAsBefore) {
    prompter.fallback = true;
    db().exec(QStringLiteral("INSERT INTO hy (Id, hybh) VALUES ('M1', 'C1')"));
    db().exec(QStringLiteral("INSERT INTO HyFinger (Fingerid) VALUES ('M1')"));
    refuseDeletes("HyFinger");  // the last statement of all
    // Taken after the trigger and the member rows are in place, so the comparison covers just the
    // run itself.
    const QStringList before = test::DatabaseSnapshot(db());
    // Every box is ticked, so many deletes have already succeeded when the last one fails.
    QSet<QString> all;
    for (const InitialisationGroup& group : InitialisationGroups())
        for (const QString& box : group.boxes)
            all.insert(box);
    const OpResult result = InitialiseSystem(db(), session, all, prompter, backup);
    EXPECT_EQ(result.message, QStringLiteral("初始化失败！"));
    // The log table is not filtered out here: a failed run must leave no entry there either.
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
}

INSTANTIATE_ENGINES(InitialisationTest);

}  // namespace
