/*
 * Runs member maintenance, the clearing of settled bills and the manual backup against a real test
 * database, then checks the rows, log entries and files they leave. The parameterised tests share
 * a signed-in session and a prompter from the fixture, and each inserts its own rows before
 * calling the operation. Rows that must survive are inserted beside those that must go, so a
 * delete that reaches too far fails as surely as one that stops short. The backup test at the end
 * stands apart from the fixture and uses its own SQLite database and session.
 */
#include "data/database.h"
#include "data/password_hash.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/data_maintenance.h"
#include "support/signed_in_test.h"

#include <QDir>

using namespace qarvo;

namespace {

// SetUp opens both station flags, so a test that expects a refusal has to close them itself.
class DataMaintenanceTest : public test::SignedInTest {
protected:
    DataMaintenanceTest() : SignedInTest({QStringLiteral("xtwh")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the lines below would still run.
        if (IsSkipped())
            return;
        session.workstation.mayInitialise = true;
        session.workstation.mayBackUp = true;
    }

    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }

    // Member M1 (card C1) paid bills B1 alone and B2 split with a walk-in payment; M2 paid B3.
    void twoMembers() {
        // M3 is a real row under the placeholder number NOCARD, so a lookup by card number alone
        // would find it; UnknownCardsAndThePlaceholderAreNeverFound relies on that.
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh) VALUES ('M1', 'C1'), ('M2', 'C2'), ('M3', 'NOCARD')"));
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('B1'), ('B2'), ('B3')"));
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh) VALUES ('P1', 'B1'), ('P2', 'B2'), ('P3', 'B3')"));
        // B2 carries two payments, one of them not M1's, which shows whether a deletion follows
        // the bill or just the member's own payment rows.
        db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, Fkkhbh) VALUES ('B1', 'M1'), ('B2', 'M1'), ('B2', '0000000000'), "
                                 "('B3', 'M2')"));
        db().exec(QStringLiteral("INSERT INTO hycz (CzHyId) VALUES ('M1'), ('M2')"));
        db().exec(QStringLiteral("INSERT INTO JFmx (Hyid) VALUES ('M1'), ('M2')"));
        db().exec(QStringLiteral("INSERT INTO HyFinger (Fingerid) VALUES ('M1'), ('M2')"));
    }
};

TEST_P(DataMaintenanceTest, DeletingAMemberTakesEveryBillItPaidOnWithAllTheirPayments) {
    twoMembers();
    prompter.fallback = true;
    // The request holds two pairs, a flag and a card number for the password reset, then the same
    // for the deletion. The spaces around C1 must be trimmed for the card to be found.
    const MemberMaintenanceOutcome outcome = MaintainMembers(db(), session, {false, {}, true, QStringLiteral(" C1 ")}, prompter);
    EXPECT_EQ(outcome.messages, QStringList{QStringLiteral("清除成功！")});
    // B1 and B2 go because M1 paid on both, which leaves B3 of the three bills.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM lbxf")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Fkmx")), 1);  // B3's only
    // Three members were inserted, so hy keeps two; the other tables held one row each for M1 and
    // M2 and keep M2's.
    for (const char* table : {"hy", "hycz", "JFmx", "HyFinger"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))), table == QLatin1String("hy") ? 2 : 1)
            << table;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr = ?"), {QStringLiteral("会员卡C1的所有信息记录被清除！")}), 1);
}

// Cards typed → messages; an unknown card in the first field also skips the deletion.
TEST_P(DataMaintenanceTest, UnknownCardsAndThePlaceholderAreNeverFound) {
    twoMembers();
    prompter.fallback = true;
    struct Case {
        MemberMaintenance request;
        QStringList messages;
        int field;
    };
    // The first element spells out Case so that the type of the braced list can be deduced; the
    // others convert to it. Field 1 is the reset's card number and field 2 the deletion's.
    for (const Case& c : {Case{{true, QStringLiteral("X9"), true, QStringLiteral("C1")}, {QStringLiteral("会员卡不存在！")}, 1},
                          {{false, {}, true, QStringLiteral("NOCARD")}, {QStringLiteral("会员卡不存在！")}, 2},
                          {{true, QStringLiteral("nocard"), false, {}}, {QStringLiteral("会员卡不存在！")}, 1}}) {
        const MemberMaintenanceOutcome outcome = MaintainMembers(db(), session, c.request, prompter);
        EXPECT_EQ(outcome.messages, c.messages);
        EXPECT_EQ(outcome.clearField, c.field);
        // The first case also asks to delete C1, which exists, so a deletion that ran despite the
        // unknown X9 would leave 2 here.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hy")), 3);
    }
}

TEST_P(DataMaintenanceTest, APasswordResetStoresTheDefaultAsCardPasswordsAreStored) {
    twoMembers();
    prompter.fallback = true;
    const MemberMaintenanceOutcome outcome = MaintainMembers(db(), session, {true, QStringLiteral("C2"), false, {}}, prompter);
    EXPECT_EQ(outcome.messages, QStringList{QStringLiteral("密码初始化成功！")});
    const QString stored = db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = 'M2'")).toString();
    EXPECT_NE(stored, QStringLiteral("204817"));  // never in clear
    EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("204817")));
    // twoMembers sets no password, so a NULL for M1 shows that the reset stayed with the card it
    // was given.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = 'M1'")).isNull());
}

// A card number typed in another letter case names the same card, as at every other lookup.
TEST_P(DataMaintenanceTest, CardNumbersAreFoundWithoutRegardToLetterCase) {
    twoMembers();
    prompter.fallback = true;
    // Spaces and letter case are varied together, so the number must be both trimmed and matched
    // without case.
    const MemberMaintenanceOutcome reset = MaintainMembers(db(), session, {true, QStringLiteral(" c2 "), false, {}}, prompter);
    EXPECT_EQ(reset.messages, QStringList{QStringLiteral("密码初始化成功！")});
    EXPECT_TRUE(PasswordMatches(db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = 'M2'")).toString(), QStringLiteral("204817")));
    const MemberMaintenanceOutcome deleted = MaintainMembers(db(), session, {false, {}, true, QStringLiteral("c1")}, prompter);
    EXPECT_EQ(deleted.messages, QStringList{QStringLiteral("清除成功！")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hy WHERE Id = 'M1'")), 0);
}

TEST_P(DataMaintenanceTest, ClearingTakesTheBillsOfTheRangeWithBothEndsIncluded) {
    const QDate day(2024, 3, 5);
    struct Bill {
        const char* zdh;
        QDateTime at;
        bool cleared;
    };
    // B0 and B3 lie one second outside the range and B1 and B2 exactly on its ends, so an end
    // wrongly left out or a range widened by a second changes one of the counts.
    const std::vector<Bill> bills = {{"B0", QDateTime(day.addDays(-1), QTime(23, 59, 59)), false},
                                     {"B1", QDateTime(day, QTime(0, 0, 0)), true},
                                     {"B2", QDateTime(day, QTime(23, 59, 59)), true},
                                     {"B3", QDateTime(day.addDays(1), QTime(0, 0, 0)), false}};
    for (const Bill& bill : bills) {
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, jzsj) VALUES (?, ?)"), {QString::fromUtf8(bill.zdh), bill.at});
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh) VALUES ('P', ?)"), {QString::fromUtf8(bill.zdh)});
        db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh) VALUES (?)"), {QString::fromUtf8(bill.zdh)});
        // Each bill gets an archived service too, so the count of 4 further down covers the
        // cleared bills as well as the kept ones.
        db().exec(QStringLiteral("INSERT INTO JSxf (zdh) VALUES (?)"), {QString::fromUtf8(bill.zdh)});
    }
    prompter.fallback = true;
    const OpResult result = ClearSettledBills(db(), session, QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59)), prompter);
    EXPECT_EQ(result.message, QStringLiteral("操作成功！"));
    for (const Bill& bill : bills)
        for (const char* sql : {"SELECT count(*) FROM Jzzd WHERE Zdh = ?", "SELECT count(*) FROM lbxf WHERE JZdh = ?",
                                "SELECT count(*) FROM Fkmx WHERE fkZdh = ?"})
            EXPECT_EQ(count(QString::fromUtf8(sql), {QString::fromUtf8(bill.zdh)}), bill.cleared ? 0 : 1) << bill.zdh << sql;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM JSxf")), 4);  // the archived services stay
    // The log text carries both ends of the range to the second, so the entry must match the times
    // passed in above.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr = ?"),
                    {QStringLiteral("001清除2024-03-05 00:00:00至2024-03-05 23:59:59的营业数据！")}),
              1);
}

TEST_P(DataMaintenanceTest, StationFlagsGuardClearingAndBackup) {
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B1', ?)"), {QDateTime(QDate(2024, 3, 5), QTime(10, 0))});
    // Prompts would be agreed to here, so a refusal has to come from the station flags and not
    // from a declined question.
    prompter.fallback = true;
    session.workstation.mayInitialise = false;
    session.workstation.mayBackUp = false;
    ProgramFolder folder(testDatabase().folder());
    // The bill at 10:00 lies inside the range of 00:00 to 23:00, so it would be cleared if the
    // flag were ignored; the count of 1 below depends on that.
    EXPECT_EQ(ClearSettledBills(db(), session, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 0)), prompter)
                  .message,
              QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(ManualBackup(db(), folder, session, QDateTime::currentDateTime()).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Jzzd")), 1);
    // The refusal comes before any prompt, so nobody is asked to confirm something that is then
    // denied.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_ENGINES(DataMaintenanceTest);

// A plain TEST, since the copy is a single database file that InspectSqliteCopy opens. The session
// is built by hand with just the backup flag set, which is enough for ManualBackup.
TEST(ManualBackup, GoesToAStampedFolderWithoutPrefixAsACheckedCopy) {
    test::TestDatabase database(Engine::SQLite);
    database.db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('B1')"));
    ProgramFolder folder(database.folder());
    Session session;
    session.workstation.mayBackUp = true;
    const OpResult result = ManualBackup(database.db(), folder, session, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    EXPECT_EQ(result.message, QStringLiteral("数据库备份成功！"));
    // The folder name comes from the time passed in: 9:05:07 on 5 March 2024 gives "2024_03_05
    // 09_05_07", with each part padded to two digits and no colons, which Windows does not allow
    // in file names.
    const QString copy = QDir(BackupFolder(folder)).filePath(QStringLiteral("2024_03_05 09_05_07/Qar.dat"));
    const CopyCheck check = InspectSqliteCopy(copy);
    // An empty problem means that the copy passed inspection, and the version is read from the
    // copy itself, so a file that merely exists would not be enough.
    EXPECT_FALSE(check.problem.has_value());
    EXPECT_EQ(check.version, QStringLiteral("5.1"));

    // A folder that cannot be made is reported, nothing claimed.
    const QString blocker = database.folder() + QStringLiteral("/file");
    // A plain file stands where a parent folder is needed, so creating "below" under it fails
    // whatever rights the test runs with. The temporary QFile closes at the end of the statement
    // and leaves the empty file behind.
    QFile(blocker).open(QIODevice::WriteOnly);
    // The setting is saved through the same ProgramFolder that ManualBackup receives, so the next
    // call takes the blocked path instead of the one used above.
    SaveBackupFolder(folder, blocker + QStringLiteral("/below"));
    EXPECT_EQ(ManualBackup(database.db(), folder, session, QDateTime::currentDateTime()).message, QStringLiteral("不能创建备份路径！"));
}

}  // namespace
