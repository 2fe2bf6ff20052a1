/*
 * Operates the station window and the entry dialog as real widgets over a demo shop in SQLite.
 * Each test builds its own DemoDesk, acts through fields, keys and save calls, and then looks at
 * the widgets, the prompter's last message or the table. The last test also writes one picture per
 * page.
 */
#include "admin/rights.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "devices/station_entry_window.h"
#include "devices/stations_window.h"
#include "maintenance/demo_shop.h"
#include "support/screenshot_folder.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace qarvo;

namespace {

// Holds what the windows borrow, so it is created before them and outlives them. The demo shop is
// loaded before the rights because these are read for Admin from that same database. Station code
// 001 in the session decides which row the window selects at the start.
struct DemoDesk {
    test::TestDatabase database{Engine::SQLite};
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    SecretStore secrets{dir.filePath(QStringLiteral("secret.key"))};
    Session session;
    test::ScriptedPrompter prompter;

    DemoDesk() {
        EXPECT_TRUE(LoadDemoShop(database.db()).ok);
        session.operatorNo = QStringLiteral("Admin");
        session.workstation.stationCode = QStringLiteral("001");
        EXPECT_TRUE(LoadRights(database.db(), session, session.operatorNo).ok);
        session.loggedIn = true;
    }
};

}  // namespace

TEST(StationsWindow, PagesFollowTheSelectedStationAndEachSavesItsOwn) {
    DemoDesk desk;
    TFsydsz window(desk.database.db(), desk.session, desk.folder, desk.secrets, desk.prompter,
                   {QStringLiteral("前台热敏"), QStringLiteral("后厨")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.currentCode(), QStringLiteral("001"));
    EXPECT_EQ(window.pages()->count(), 5);

    // The cast gives null if the field is missing or is not a check box, so the test stops here
    // before using it.
    auto* ticket = qobject_cast<QCheckBox*>(window.field(QStringLiteral("sy_xdh")));
    ASSERT_NE(ticket, nullptr);
    ticket->setChecked(true);
    window.savePage(StationPage::FrontDesk);
    EXPECT_EQ(desk.prompter.last(), QStringLiteral("保存成功！"));
    EXPECT_TRUE(desk.database.db().scalar(QStringLiteral("SELECT sy_xdh FROM Syd WHERE Sydbm = '001'")).toBool());

    // Up selects the built-in station, whose settings the pages then show.
    auto* grid = window.findChild<QTableView*>(QStringLiteral("stations"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(window.currentCode(), QStringLiteral("0000"));
    // The same check box now shows station 0000, whose flag is off; the tick just saved for 001
    // must not carry over.
    EXPECT_FALSE(ticket->isChecked());

    // A spy records only signals emitted after it is created, so it is set up before the save.
    QSignalSpy restart(&window, &TFsydsz::restartNeeded);
    window.savePage(StationPage::Common);
    EXPECT_EQ(desk.prompter.last(), QStringLiteral("保存成功，重启后生效！"));
    EXPECT_EQ(restart.count(), 1);
}

TEST(StationsWindow, EntryAddsAndStaysOpenForTheNext) {
    DemoDesk desk;
    TFsydxx entry(desk.database.db(), desk.session, desk.prompter, true, QStringLiteral("002"), QString());
    entry.nameField()->setText(QStringLiteral("三楼"));
    entry.confirm();
    // After adding 002 the dialog stays usable, proposes the next code and clears the name.
    // Confirming again without a name must therefore be refused.
    EXPECT_EQ(entry.codeField()->text(), QStringLiteral("003"));
    EXPECT_TRUE(entry.nameField()->text().isEmpty());
    entry.confirm();
    EXPECT_EQ(desk.prompter.last(), QStringLiteral("收银点名称不能为空！"));
}

// Every page of the station window on the demo shop, for a person to look at.
TEST(StationsWindow, Screenshot) {
    DemoDesk desk;
    TFsydsz window(desk.database.db(), desk.session, desk.folder, desk.secrets, desk.prompter,
                   {QStringLiteral("前台热敏"), QStringLiteral("后厨")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString shots = test::ScreenshotFolder();
    for (int page = 0; page < window.pages()->count(); ++page) {
        window.pages()->setCurrentIndex(page);
        // Lets the page change be laid out and painted before the picture is taken and the button
        // widths are measured.
        QApplication::processEvents();
        window.grab().save(shots + QStringLiteral("/stations-%1.png").arg(page + 1));
        // A button narrower than its size hint would cut off its caption.
        for (QPushButton* button : window.pages()->currentWidget()->findChildren<QPushButton*>())
            EXPECT_TRUE(button->isVisible() && button->width() >= button->sizeHint().width()) << button->text().toStdString();
    }
}
