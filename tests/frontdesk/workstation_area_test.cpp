/*
 * Exercises two kinds of area settings against a test database: the area a workstation belongs to,
 * and the hand-tag areas kept as rows. A workstation's choice goes through a SettingsFile on
 * System.ini and into the shared session, so the tests read it back from both. Hand-tag areas pass
 * through one save function for adding and modifying, and each later step builds on rows left by
 * earlier ones, so the order of statements in that test matters. Expected messages are compared
 * word for word.
 */
#include "admin/workstation.h"
#include "data/settings_file.h"
#include "frontdesk/hand_tag_areas.h"
#include "frontdesk/workstation_area.h"
#include "support/signed_in_test.h"

#include <QFile>

using namespace qarvo;

class WorkstationAreaTest : public test::SignedInTest {
protected:
    WorkstationAreaTest() : SignedInTest({QStringLiteral("spsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp only leaves that base function, so control comes back here.
        // Without this return the insert below would run against a fixture that was not set up.
        if (IsSkipped())
            return;
        // With this single row added the choice list has two entries, and 0001 is the second of
        // them, at index 1.
        db().exec(QStringLiteral("INSERT INTO bmgl (PartCode, Partname) VALUES ('0001', '二楼')"));
    }
    QString iniPath() { return testDatabase().folder() + QStringLiteral("/System.ini"); }

};

TEST_P(WorkstationAreaTest, TheChoiceReachesSystemIniAndTheSessionAtOnce) {
    const auto choices = LoadAreaChoices(db());
    ASSERT_EQ(choices.size(), 2u);
    // The result is an index into the list: a known code gives its position, an unknown one falls
    // back to the first entry, and an empty list gives -1 because there is nothing to select.
    EXPECT_EQ(PreselectArea(choices, QStringLiteral("0001")), 1);
    EXPECT_EQ(PreselectArea(choices, QStringLiteral("7777")), 0);
    EXPECT_EQ(PreselectArea({}, QStringLiteral("0001")), -1);

    SettingsFile system(iniPath());
    session.workstation = LoadWorkstation(db(), system, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(session.workstation.areaCode, QStringLiteral("0000"));  // default when absent
    // The save gets both the settings file and the session, and the next lines check the session
    // without loading it again.
    ASSERT_TRUE(SaveWorkstationArea(system, session, choices[1]).ok);
    EXPECT_EQ(session.workstation.areaCode, QStringLiteral("0001"));
    EXPECT_EQ(AreaPaneText(session.workstation), QStringLiteral("收银区域:二楼"));

    // What the next start reads.
    SettingsFile reread(iniPath());
    // A second SettingsFile on the same path gets its value from disk, so this would fail if the
    // save had only changed the first object in memory.
    EXPECT_EQ(reread.text(QStringLiteral("syqx"), QStringLiteral("syqx")), QStringLiteral("0001"));
    EXPECT_EQ(LoadWorkstation(db(), reread, QString()).areaName, QStringLiteral("二楼"));
}

TEST_P(WorkstationAreaTest, AnUnwritableSettingsFileLeavesTheAreaAsItWas) {
    // An ordinary file takes the place of a folder, so no System.ini can be created beneath it and
    // the save has to fail.
    QFile blocker(testDatabase().folder() + QStringLiteral("/notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsFile system(blocker.fileName() + QStringLiteral("/System.ini"));
    // The session starts at 0000 and the save asks for 0001, so updating the session before a
    // failed write would show here.
    session.workstation.areaCode = QStringLiteral("0000");
    const OpResult result = SaveWorkstationArea(system, session, {QStringLiteral("0001"), QStringLiteral("二楼")});
    EXPECT_EQ(result.message, QStringLiteral("保存失败！"));
    EXPECT_EQ(session.workstation.areaCode, QStringLiteral("0000"));
}

TEST_P(WorkstationAreaTest, HandTagAreasAreNumberedEditedAndProtected) {
    EXPECT_EQ(SuggestHandTagAreaCode(db()), QStringLiteral("01"));  // after the built-in "00"
    // A code of one blank counts as empty. The name is valid in this call, so the message can only
    // be about the code.
    EXPECT_EQ(SaveHandTagArea(db(), session, RoomSetupMode::Add, QStringLiteral(" "), QStringLiteral("x"), true).outcome.message,
              QStringLiteral("区域编号不能为空！"));
    EXPECT_EQ(SaveHandTagArea(db(), session, RoomSetupMode::Add, QStringLiteral("01"), QString(), true).outcome.message,
              QStringLiteral("区域名称不能为空！"));
    EXPECT_EQ(SaveHandTagArea(db(), session, RoomSetupMode::Add, QStringLiteral("00"), QStringLiteral("x"), true).outcome.message,
              QStringLiteral("区域编号已存在！"));
    ASSERT_TRUE(SaveHandTagArea(db(), session, RoomSetupMode::Add, QStringLiteral("01"), QStringLiteral("贵宾区"), true).outcome.ok);
    ASSERT_TRUE(SaveHandTagArea(db(), session, RoomSetupMode::Add, QStringLiteral("02"), QStringLiteral("大厅"), true).outcome.ok);
    EXPECT_EQ(SuggestHandTagAreaCode(db()), QStringLiteral("03"));
    // The last argument marks an area as open; modifying 02 with false closes it but keeps its
    // row.
    ASSERT_TRUE(SaveHandTagArea(db(), session, RoomSetupMode::Modify, QStringLiteral("02"), QStringLiteral("大厅"), false).outcome.ok);

    // Areas 00, 01 and 02 make three. Passing true leaves out the closed 02, so index 0 is the
    // built-in area and index 1 is 01.
    EXPECT_EQ(LoadHandTagAreas(db(), false).size(), 3u);
    const auto open = LoadHandTagAreas(db(), true);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].name, QStringLiteral("贵宾区"));
    EXPECT_EQ(open[1].operatorNo, QStringLiteral("001"));

    // The built-in area may be modified, although the deletion further down is refused.
    EXPECT_TRUE(CheckModifyHandTagArea(db(), session, QStringLiteral("00")).ok);
    EXPECT_EQ(CheckModifyHandTagArea(db(), session, std::nullopt).message, QStringLiteral("没有可修改的区域信息！"));
    prompter.fallback = true;
    EXPECT_EQ(DeleteHandTagArea(db(), session, prompter, QStringLiteral("00")).message, QStringLiteral("系统默认区域不能删除！"));
    // Pointing the rows of Syd at 01 is what makes that area count as in use.
    db().exec(QStringLiteral("UPDATE Syd SET syqy = '01'"));
    EXPECT_EQ(DeleteHandTagArea(db(), session, prompter, QStringLiteral("01")).message,
              QStringLiteral("该区域正在被使用，不能删除！"));
    EXPECT_EQ(DeleteHandTagArea(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可删除的区域信息！"));
    // The three refusals came before the confirmation question, so nothing has been shown yet.
    // Only the deletion of 02, which passes the checks, asks.
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(DeleteHandTagArea(db(), session, prompter, QStringLiteral("02")).ok);
    EXPECT_EQ(prompter.shown, QStringList({QStringLiteral("真的要删除吗？")}));

    QStringList logs;
    for (const Row& row : db().query(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'SCXG' ORDER BY xtrz_sj, xtrz_nr")))
        logs << row.text(QStringLiteral("xtrz_nr"));
    QStringList expected{QStringLiteral("增加区域贵宾区"), QStringLiteral("增加区域大厅"), QStringLiteral("修改区域大厅"),
                         QStringLiteral("删除区域大厅")};
    // Both lists are sorted, so the comparison ignores the order of entries. It still counts them:
    // two additions, one change and one deletion, with no entry for a refused attempt.
    logs.sort();
    expected.sort();
    EXPECT_EQ(logs, expected);

    // A default Session has no sign-in behind it. Code 05 is free and the name is filled in, so
    // the refusal comes from the session alone.
    Session clerk;
    EXPECT_EQ(SaveHandTagArea(db(), clerk, RoomSetupMode::Add, QStringLiteral("05"), QStringLiteral("x"), true).outcome.message,
              QStringLiteral("没有可操作的权限！"));

    SettingsFile system(iniPath());
    // With nothing written yet the setting reads as false; after the write, a new SettingsFile
    // must find true on disk.
    EXPECT_FALSE(ReadHideClosedAreas(system));
    WriteHideClosedAreas(system, true);
    EXPECT_TRUE(ReadHideClosedAreas(SettingsFile(iniPath())));
}

INSTANTIATE_ENGINES(WorkstationAreaTest);
