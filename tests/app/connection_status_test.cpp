// The main window on a server connection that is cut and stays down for a while: the status bar
// says so, the timers keep running, and once the server answers again the window shows the time
// of recovery and a board read afresh, without a restart.
#include "admin/rights.h"
#include "app/main_window.h"
#include "app/room_board_view.h"
#include "data/connection_watch.h"
#include "data/settings_file.h"
#include "frontdesk/check_in.h"
#include "frontdesk/room_board.h"
#include "maintenance/demo_shop.h"
#include "support/pg_cut_proxy.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QTest>

using namespace qarvo;

TEST(ConnectionStatusTest, TheMainWindowShowsALostServerAndRecoversWithoutRestart) {
    if (!test::engineAvailable(Engine::PostgreSQL))
        GTEST_SKIP() << "QARVO_TEST_PG is not set";
    test::TestDatabase database(Engine::PostgreSQL);
    Database& direct = database.db();
    ASSERT_TRUE(LoadDemoShop(direct).ok);
    test::PgCutProxy proxy(test::TestServerSocket());
    ConnectionSettings throughProxy = database.settings();
    throughProxy.host = QStringLiteral("127.0.0.1");
    throughProxy.port = proxy.port();
    const std::unique_ptr<Database> db = Database::open(throughProxy);

    Session session;
    session.operatorNo = QStringLiteral("Admin");
    session.workstation.areaCode = QStringLiteral("0000");
    session.workstation.areaName = QStringLiteral("一楼大厅");
    ASSERT_TRUE(LoadRights(*db, session, session.operatorNo).ok);
    session.loggedIn = true;
    ProgramFolder folder(database.folder());
    TFmain window(*db, folder, session);
    window.applyRights();
    window.show();
    window.startBoards(nullptr);
    QApplication::processEvents();
    const auto freeRoom = [&] {
        for (const Row& row : direct.query(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '0000' AND BF_Status = 0 ORDER BY BF_bm")))
            return row.text(QStringLiteral("BF_bm"));
        return QString();
    }();
    ASSERT_FALSE(freeRoom.isEmpty());
    ASSERT_EQ(window.roomBoard()->tile(freeRoom)->state, kRoomFree);

    // The server goes away: the next board read finds it, the status bar says so.
    proxy.refuseNewConnections(true);
    ASSERT_EQ(proxy.cutAll(), 1);
    EXPECT_THROW(window.cleaningTick(), ConnectionLost);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusMessage() == kConnectionLostText; }, 5000));
    EXPECT_TRUE(db->connectionLost());

    // Meanwhile another workstation checks a room in; then the server answers again.
    test::ScriptedPrompter yes;
    yes.fallback = true;
    CheckInRequest request;
    request.room = freeRoom;
    ASSERT_TRUE(CheckIn(direct, session, yes, request).result.ok);
    proxy.refuseNewConnections(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusMessage().startsWith(QStringLiteral("数据库连接已于")); }, 10000))
        << window.statusMessage().toStdString();
    EXPECT_EQ(window.roomBoard()->tile(freeRoom)->state, kRoomOccupied);  // read again at once
    EXPECT_NO_THROW(window.cleaningTick());
}
