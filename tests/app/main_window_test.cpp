#include "admin/rights.h"
#include "app/main_window.h"
#include "app/room_board_view.h"
#include "app/running_turns_panel.h"
#include "app/technician_board_view.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "support/test_db.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTest>

using namespace qarvo;

// The demo shop on the main window, as an operator sees it after logging in as Admin.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadDemoShop(database.db()).ok);
        session.operatorNo = QStringLiteral("Admin");
        session.workstation.areaCode = QStringLiteral("0000");
        session.workstation.areaName = QStringLiteral("一楼大厅");
        ASSERT_TRUE(LoadRights(database.db(), session, session.operatorNo).ok);
        session.loggedIn = true;
        window = std::make_unique<TFmain>(database.db(), folder, session);
        window->applyRights();
        window->resize(1366, 768);
        window->show();
        window->startBoards(nullptr);
        QApplication::processEvents();
    }

    test::TestDatabase database{Engine::SQLite};
    ProgramFolder folder{database.folder()};
    Session session;
    std::unique_ptr<TFmain> window;
};

TEST_F(MainWindowTest, ShowsTheAreasRoomsTechniciansAndCounts) {
    EXPECT_EQ(window->roomBoard()->tileCount(), 20);        // the second floor is another area
    EXPECT_EQ(window->technicianBoard()->tileCount(), 6);   // first kind tab: foot technicians
    const auto tabs = window->roomBoard()->findChildren<QTabBar*>();
    ASSERT_FALSE(tabs.isEmpty());
    EXPECT_EQ(tabs.front()->count(), 4);
    EXPECT_TRUE(tabs.front()->isVisible());
    EXPECT_GT(tabs.front()->height(), 10);
    window->turnsPanel()->setOpen(true);
    QApplication::processEvents();
    EXPECT_EQ(window->turnsPanel()->rowCount(), 1);         // "5分钟内下钟的": the turn due in four minutes
    const QString shots = QDir(QStringLiteral(QARVO_TEST_DATA_DIR)).filePath(QStringLiteral("../../build/screenshots"));
    QDir().mkpath(shots);
    window->grab().save(shots + QStringLiteral("/main-window-demo.png"));
}
