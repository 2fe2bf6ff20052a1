#include "admin/main_rights.h"
#include "admin/workstation.h"
#include "data/schema_version.h"
#include "data/settings_file.h"
#include "maintenance/exit_choice.h"
#include "support/test_db.h"

using namespace qarvo;

class StartupTest : public test::EngineTest {};

TEST_P(StartupTest, VersionIsComparedAsTrimmedText) {
    // Anything but 5.1 after trimming is refused, and the message says which side is behind. 5.10
    // shows that this is no number comparison: as a number it would equal 5.1, as text it is
    // longer and counts as newer, which asks for a software upgrade.
    struct Case { const char* stored; bool ok; const char* message; };
    const Case cases[] = {
        {"5.1", true, ""},
        {" 5.1 ", true, ""},
        {"5.0", false, "数据库版本5.0,请升级数据库！"},
        {"4.9", false, "数据库版本4.9,请升级数据库！"},
        {"5.10", false, "数据库版本5.10,请升级软件！"},
        {"5.2", false, "数据库版本5.2,请升级软件！"},
    };
    for (const Case& c : cases) {
        db().exec(QStringLiteral("UPDATE ver SET ver1 = ?"), {QString::fromUtf8(c.stored)});
        const OpResult result = CheckSchemaVersion(db());
        EXPECT_EQ(result.ok, c.ok) << c.stored;
        EXPECT_EQ(result.message, QString::fromUtf8(c.message)) << c.stored;
    }
}

TEST_P(StartupTest, WorkstationComesFromItsStationAndAreaRows) {
    SettingsFile ini(testDatabase().folder() + QStringLiteral("/System.ini"));
    ini.setText(QStringLiteral("sydbm"), QStringLiteral("sydbm"), QStringLiteral("0000"));
    ini.setText(QStringLiteral("syqx"), QStringLiteral("syqx"), QStringLiteral("0000"));
    // Only sy_jb is switched off, so hand-over must be refused while backup stays allowed; a
    // mix-up of the two flags would fail here.
    db().exec(QStringLiteral("UPDATE Syd SET sy_jb = FALSE WHERE Sydbm = '0000'"));
    const Workstation w = LoadWorkstation(db(), ini, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(StationPaneText(w), QStringLiteral("收银点:默认收银点"));
    EXPECT_EQ(AreaPaneText(w), QStringLiteral("收银区域:默认部门"));
    EXPECT_TRUE(w.mayBackUp);
    EXPECT_FALSE(w.mayHandOver);

    // A station number without a row is no error: the pane keeps its label with an empty name and
    // backup is refused.
    ini.setText(QStringLiteral("sydbm"), QStringLiteral("sydbm"), QStringLiteral("999"));
    const Workstation missing = LoadWorkstation(db(), ini, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(StationPaneText(missing), QStringLiteral("收银点:"));
    EXPECT_FALSE(missing.mayBackUp);
}

TEST_P(StartupTest, ExitChoicesAreLoggedAndOnlyLeavingEndsTheProgram) {
    ProgramFolder folder(testDatabase().folder());
    const QDateTime now(QDate(2024, 3, 5), QTime(22, 0));
    EXPECT_FALSE(RecordExit(db(), folder, QStringLiteral("001"), ExitChoice::Cancel, true, now).programEnds);
    EXPECT_TRUE(RecordExit(db(), folder, QStringLiteral("001"), ExitChoice::Direct, true, now).programEnds);
    EXPECT_FALSE(RecordExit(db(), folder, QStringLiteral("001"), ExitChoice::Backup, false, now).programEnds);
    QStringList texts;
    // All three calls share one time, so the rows are sorted by their text to get a fixed order.
    for (const Row& row : db().query(QStringLiteral("SELECT xtrz_nr, xtrz_lb FROM xtrz ORDER BY xtrz_nr"))) {
        EXPECT_EQ(row.text(QStringLiteral("xtrz_lb")), QStringLiteral("TC"));
        texts << row.text(QStringLiteral("xtrz_nr"));
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("001放弃退出"), QStringLiteral("001直接退出")}));
}

TEST(MainWindowRights, FollowPermissionsStationAndParameters) {
    Session session;
    MainWindowRights none = RightsFor(session);
    EXPECT_FALSE(none.consumption);
    EXPECT_FALSE(none.billHandling);
    session.permissions.grant(QStringLiteral("zjxf"));
    session.permissions.grant(QStringLiteral("BDQXD"));
    session.permissions.grant(QStringLiteral("czy_jb"));
    MainWindowRights some = RightsFor(session);
    EXPECT_TRUE(some.consumption);
    EXPECT_TRUE(some.billHandling);          // either of the two bill rights
    EXPECT_FALSE(some.shiftHandover);        // the station must allow it too
    // RightsFor returns a snapshot: some keeps its old values, so the rights are worked out again
    // after the session changes.
    session.workstation.mayHandOver = true;
    session.parameters.icCards = true;
    EXPECT_TRUE(RightsFor(session).shiftHandover);
    EXPECT_TRUE(RightsFor(session).icCardSetup);
}

INSTANTIATE_ENGINES(StartupTest);
