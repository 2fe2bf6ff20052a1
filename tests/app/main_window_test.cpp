/*
 * Checks the main window from outside: station messages, keys, clicks, timer ticks and changed
 * rights go in, and tiles, labels, actions and dialogs are read back. The fixture gives every test
 * its own SQLite demo shop, session, window and station link, so a booking made in one test is not
 * there in the next. Window and tests work on the same session and database objects, which is why
 * a test can change them after SetUp and see the window follow. Dialogs the window opens itself
 * hold up the call that opened them, so the code that answers them is queued beforehand.
 */
#include "admin/dictionary.h"
#include "admin/rights.h"
#include "admin/station_link.h"
#include "admin/station_message.h"
#include "admin/settings_hub_window.h"
#include "app/exit_window.h"
#include "app/main_window.h"
#include "frontdesk/check_in_window.h"
#include "support/screenshot_folder.h"
#include "ui/prompt_windows.h"
#include "app/room_board_view.h"
#include "app/running_turns_panel.h"
#include "app/technician_board_view.h"
#include "billing/checkout_window.h"
#include "consumption/consumption_booking.h"
#include "consumption/consumption_entry_window.h"
#include "consumption/technician_status_window.h"
#include "support/scripted_prompter.h"
#include "ui/board_tile.h"
#include "data/settings_file.h"
#include "data/storage_fault.h"
#include "maintenance/demo_shop.h"
#include "support/test_db.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <thread>

using namespace qarvo;

// The demo shop on the main window, as an operator sees it after logging in as Admin.
class MainWindowTest : public ::testing::Test {
protected:
    // The order matters: the shop must be loaded before LoadRights can read the operator's rights
    // from it, and applyRights needs the rights in the session. The link is never started here, so
    // no socket is opened and no real datagram can disturb a test.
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
        StationLinkConfig config;
        config.ownAddress = kOwnAddress;
        config.bindAddress = QHostAddress(kOwnAddress);
        config.port = 47791;  // loopback test port; datagrams are fed straight to receive()
        link = std::make_unique<StationLink>(config);
        window->startBoards(link.get());
        QApplication::processEvents();
    }

    static inline const QString kOwnAddress = QStringLiteral("127.0.0.2");
    // Plays a datagram from another desk. The sender goes into the message and is also given as
    // the network address, so both agree on who spoke. The tiles are checked right after the call
    // without running events, so receive() has to reach the board before it returns.
    void hear(const QString& sender, const QString& kind, const QString& text) {
        link->receive(EncodeStationMessage({sender, NetworkTextFor(sender), kind, text}), QHostAddress(sender));
    }
    // Dereferences the tile unchecked, so ask for rooms of the area shown on the board.
    int tileState(const QString& room) { return window->roomBoard()->tile(room)->state; }

    // Members are destroyed in reverse order: the window goes first, while the session, folder,
    // link and database it was given still exist. Keep the window last.
    test::TestDatabase database{Engine::SQLite};
    std::unique_ptr<StationLink> link;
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
    // A visible tab bar can still be squeezed flat by the layout, so its height is checked too.
    EXPECT_GT(tabs.front()->height(), 10);
    window->turnsPanel()->setOpen(true);
    QApplication::processEvents();
    EXPECT_EQ(window->turnsPanel()->rowCount(), 1);         // "5分钟内下钟的": the turn due in four minutes
    const QString shots = test::ScreenshotFolder();
    window->grab().save(shots + QStringLiteral("/main-window-demo.png"));
}

TEST_F(MainWindowTest, TilesFollowMessagesFromOtherWorkstationsOnly) {
    const QString other = QStringLiteral("127.0.0.3");
    // Written behind the window's back: the tile keeps 0 until a message makes the board read the
    // table. Message "01" carries room numbers and no state, so the 7 seen below can come from
    // this row alone. The extra 999 must not keep 102 from being refreshed.
    database.db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 7 WHERE BF_bm = '102'"));
    hear(kOwnAddress, QStringLiteral("01"), QStringLiteral("|102|"));  // our own: ignored
    EXPECT_EQ(tileState(QStringLiteral("102")), 0);
    hear(other, QStringLiteral("01"), QStringLiteral("|102||999|"));
    EXPECT_EQ(tileState(QStringLiteral("102")), 7);

    // Nothing is written for 105, so unlike "01" the state 3 comes from the message itself.
    hear(other, QStringLiteral("00"), QStringLiteral("|105|"));
    EXPECT_EQ(tileState(QStringLiteral("105")), 3);  // another desk works on it: not open here
    hear(kOwnAddress, QStringLiteral("00"), QStringLiteral("|107|"));
    EXPECT_EQ(tileState(QStringLiteral("107")), 0);
}

TEST_F(MainWindowTest, AStationPortThatCannotBeUsedIsShownInTheStatusBar) {
    QUdpSocket holder;
    // Held exclusively and kept open until the test ends, so start() below is bound to fail. The
    // port differs from the fixture's 47791.
    ASSERT_TRUE(holder.bind(QHostAddress(kOwnAddress), 47792, QUdpSocket::DontShareAddress));
    StationLinkConfig config;
    config.ownAddress = kOwnAddress;
    config.bindAddress = QHostAddress(kOwnAddress);
    config.port = 47792;
    StationLink refused(config);
    ASSERT_FALSE(refused.start());
    TFmain second(database.db(), folder, session);
    second.applyRights();
    // The refused link is handed over all the same, as the window takes the reason from it.
    second.startBoards(&refused);
    QStringList shown;
    // The list is searched for an equal entry, so one label must show the failure text and nothing
    // else. The storage fault test below looks for the reason inside a longer text instead.
    for (const QLabel* label : second.statusBar()->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(refused.listenFailure())) << shown.join(QLatin1Char(',')).toStdString();
}

// A write the database file refuses, on a thread of its own: the status bar names the reason.
TEST_F(MainWindowTest, AFaultOfTheDatabaseFileIsShownInTheStatusBar) {
    // A Qt SQL connection belongs to the thread that created it, so the writer opens its own from
    // a copy of the settings.
    std::thread writer([settings = database.settings()] {
        const auto readOnly = Database::open(settings);
        // Connect options take effect when a connection opens, so it is closed, made read-only and
        // opened again.
        readOnly->close();
        readOnly->handle().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        readOnly->reopen();
        EXPECT_FALSE(AddDictionaryEntry(*readOnly, kEducationKind, QStringLiteral("硕士")).ok);
    });
    // After the join the write has already failed, and the wait below has just the notice to the
    // window left to cover.
    writer.join();
    const QString reason = StorageFaultReason(StorageFault::ReadOnly);
    const auto shown = [&] {
        for (const QLabel* label : window->statusBar()->findChildren<QLabel*>())
            if (label->text().contains(reason))
                return true;
        return false;
    };
    // The wait runs the event loop, so a notice sent across from the writer's thread can still be
    // delivered.
    EXPECT_TRUE(QTest::qWaitFor(shown, 2000));
}

TEST_F(MainWindowTest, CleaningRoomsTurnFreeOnTheTimer) {
    // With a limit of 5 minutes and the clock 6 minutes ahead, a room whose cleaning has begun by
    // now is at least 6 minutes in and therefore due. The tick is called directly, so the test
    // need not wait for the timer.
    session.parameters.cleaningMinutes = 5;
    database.db().pinClock(QDateTime::currentDateTime().addSecs(6 * 60));  // the demo's cleaning rooms began 10 minutes ago
    window->cleaningTick();
    EXPECT_EQ(tileState(QStringLiteral("103")), 0);
    EXPECT_EQ(tileState(QStringLiteral("115")), 0);
}

TEST_F(MainWindowTest, KeysNeverBypassTheOperatorsRights) {
    session.permissions.clear();
    // Changed permissions reach the actions through applyRights, so it has to run again after the
    // session changes.
    window->applyRights();
    QAction* consumption = window->action(MainAction::Consumption);
    EXPECT_FALSE(consumption->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Plus);  // nothing opens: no modal window blocks the test
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, TheHelpMenuLeavesWhenTheStationLinksTheMemberDatabase) {
    // Looked up afresh each time. The last check dereferences the result, so applyRights must hide
    // the entry and leave it in the menu bar.
    auto helpMenu = [this]() -> QAction* {
        for (QAction* a : window->menuBar()->actions())
            if (a->text() == QStringLiteral("帮助"))
                return a;
        return nullptr;
    };
    ASSERT_TRUE(helpMenu());
    EXPECT_TRUE(helpMenu()->isVisible());
    session.workstation.memberServerLink = true;
    window->applyRights();
    EXPECT_FALSE(helpMenu()->isVisible());
}

TEST_F(MainWindowTest, DialogsRenderTheirCaptionsInFull) {
    const QString shots = test::ScreenshotFolder();
    WidgetPrompter prompter(window.get());
    // Shown with show() and not run modally, so the test goes on to measure and picture each
    // dialog.
    TFkfdj checkIn(database.db(), session, prompter, QStringLiteral("102"), QStringLiteral("足浴房"), window.get());
    checkIn.show();
    QApplication::processEvents();
    // A window narrower than its size hint would cut its captions.
    EXPECT_GE(checkIn.width(), checkIn.sizeHint().width());
    checkIn.grab().save(shots + QStringLiteral("/check-in.png"));
    TFxtsz hub(session, {}, window.get());
    hub.show();
    QApplication::processEvents();
    hub.grab().save(shots + QStringLiteral("/settings-hub.png"));
    TFxttc exit(QStringLiteral("/shop/autobak"), true, window.get());
    exit.show();
    QApplication::processEvents();
    exit.grab().save(shots + QStringLiteral("/exit.png"));
}

// Closes the modal dialog of type T once it shows, after |look| has seen it.
template <class T>
static void closeWhenShown(std::function<void(T*)> look) {
    // The zero timer fires in the next event loop that runs, which is the dialog's own. Call this
    // directly before the line that opens the dialog: if events are processed in between, it fires
    // too early and reports a failure. The callback is copied because it outlives this call.
    QTimer::singleShot(0, [look] {
        QWidget* modal = QApplication::activeModalWidget();
        // The cast also yields null for a null widget, so no dialog at all and a dialog of another
        // type take the same branch.
        auto* dialog = qobject_cast<T*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "the dialog did not open";
            if (modal)
                modal->close();  // a message box instead: never hang the test
            return;
        }
        look(dialog);
        // Ends the modal loop, and the call that opened the dialog returns.
        dialog->reject();
    });
}

TEST_F(MainWindowTest, AnOccupiedRoomOpensConsumptionEntryAndATileTheStatusDialog) {
    test::ScriptedPrompter prompter;
    // A failed ASSERT leaves this lambda but not the test, so a refused booking also shows up
    // later as a wrong line count.
    const auto book = [&](const char* item, const char* quantity, const char* technicians) {
        BookingRequest request;
        request.room = QStringLiteral("101");
        request.itemCode = QString::fromLatin1(item);
        request.price = QStringLiteral("0");
        request.quantity = QString::fromLatin1(quantity);
        request.technicians = QString::fromLatin1(technicians);
        request.turn = TurnChoice::Requested;
        ASSERT_TRUE(BookConsumption(database.db(), session, prompter, request).result.ok) << prompter.last().toStdString();
    };
    book("0021", "2", "");
    book("0009", "1", "202");
    // The negative quantity becomes a line of its own and is not taken off an earlier one: 2 + 3 =
    // 5 lines.
    book("0029", "-1", "");
    const QString shots = test::ScreenshotFolder();
    closeWhenShown<TFzjxf>([shots](TFzjxf* entry) {
        EXPECT_EQ(entry->room(), QStringLiteral("101"));
        auto* lines = entry->findChild<QTableView*>(QStringLiteral("lineGrid"));
        EXPECT_EQ(lines->model()->rowCount(), 5);  // the demo afternoon's two lines and these three
        entry->grab().save(shots + QStringLiteral("/consumption-window.png"));
    });
    window->openRoom(QStringLiteral("101"));
    EXPECT_EQ(session.currentRoom, QStringLiteral("101"));

    BoardTile* tile = nullptr;
    // Searched on the technician board, because 101 is a room number as well.
    for (BoardTile* t : window->technicianBoard()->findChildren<BoardTile*>())
        if (t->key() == QStringLiteral("101"))
            tile = t;
    ASSERT_TRUE(tile);
    closeWhenShown<TFjsztgl>([](TFjsztgl* status) { EXPECT_EQ(status->windowTitle(), QStringLiteral("技师状态管理")); });
    QTest::mouseDClick(tile, Qt::LeftButton);
}

TEST_F(MainWindowTest, CheckoutOpensFromTheRoomBarKeyAndFromConsumptionEntry) {
    window->roomBoard()->select(QStringLiteral("101"));
    closeWhenShown<TFsfjz>([](TFsfjz* checkout) {
        EXPECT_EQ(checkout->bill().room, QStringLiteral("101"));
        // Two lines, as the bookings of the previous test went into another database.
        EXPECT_EQ(checkout->billGrid()->model()->rowCount(), 2);  // the demo afternoon's lines
    });
    QTest::keyClick(window.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(session.currentRoom, QStringLiteral("101"));

    // "结账[F6]" of consumption entry: the checkout opens over it, then both are closed.
    QTimer::singleShot(0, [] {
        auto* entry = qobject_cast<TFzjxf*>(QApplication::activeModalWidget());
        ASSERT_TRUE(entry);
        // Queued before F6, since that key press does not return until the checkout has closed.
        closeWhenShown<TFsfjz>([](TFsfjz* checkout) { EXPECT_EQ(checkout->bill().room, QStringLiteral("101")); });
        QTest::keyClick(entry, Qt::Key_F6);
        // Rejecting the checkout must close the entry too: nothing else here ends the wait in
        // openRoom.
        EXPECT_FALSE(entry->isVisible());
    });
    window->openRoom(QStringLiteral("101"));
}
