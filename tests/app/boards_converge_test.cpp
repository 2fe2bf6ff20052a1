// Two workstations on one database, each with its own connection, main window and station link on
// its own loopback address: what one desk does reaches the other desk's boards through the
// station messages alone, and a desk that missed a message is put right by its next Timer1 tick.
#include "admin/rights.h"
#include "admin/station_link.h"
#include "app/main_window.h"
#include "app/room_board_view.h"
#include "app/technician_board_view.h"
#include "billing/checkout.h"
#include "billing/settlement.h"
#include "consumption/consumption_booking.h"
#include "data/settings_file.h"
#include "frontdesk/check_in.h"
#include "maintenance/demo_shop.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUdpSocket>

using namespace qarvo;
using namespace qarvo::test;

namespace {

// Both desks use the same port, so the addresses are what tells them apart. Each desk binds its
// own and sends to the other's.
const QString kA = QStringLiteral("127.0.0.2");
const QString kB = QStringLiteral("127.0.0.3");
const QString kRoom = QStringLiteral("102");        // free in the demo shop
const QString kTechnician = QStringLiteral("101");  // idle foot technician, on the first tab
constexpr int kWithinMs = 1000;

// A port of its own per test case and engine: ctest runs the cases side by side, and two desks
// pairs on one port would hear each other's messages.
quint16 portFor(Engine engine) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    quint32 hash = 2166136261u;  // FNV-1a: the same port on every run
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 16777619u;
    const quint16 caseOffset = quint16(hash % 400) * 2;
    return quint16(47000 + caseOffset + (engine == Engine::SQLite ? 0 : 1));
}

bool canBind(const QString& address, quint16 port) {
    QUdpSocket probe;
    return probe.bind(QHostAddress(address), port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

// Handles events until |done| holds or |ms| have passed.
bool within(int ms, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // handling an event.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        // Both desks live in this thread, so a datagram is received only while events are handled
        // here. A plain sleep would wait in vain.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// One workstation: it borrows a database connection and owns its folder, session, link and window.
struct Desk {
    // The order matters: rights go into the session before the window is built, and the bind
    // address into the settings before the link's configuration is read from them. EXPECT is used
    // because the ASSERT macros return from the function, which a constructor doesn't allow.
    Desk(Database& db, const QString& own, const QString& other, quint16 port) : db(db) {
        session.operatorNo = QStringLiteral("Admin");
        session.loggedIn = true;
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
        EXPECT_TRUE(LoadRights(db, session, session.operatorNo).ok);
        folder = std::make_unique<ProgramFolder>(dir.path());
        folder->system().setText(kNetworkSection, kBindAddressKey, own);
        StationLinkConfig config = StationLinkConfigFor(folder->system());
        config.port = port;
        config.destinations = {QHostAddress(other)};  // loopback has no broadcast to reach the other desk
        link = std::make_unique<StationLink>(config);
        EXPECT_TRUE(link->start()) << link->listenFailure().toStdString();
        window = std::make_unique<TFmain>(db, *folder, session);
        window->applyRights();
        window->resize(1366, 768);
        // The window gets a plain pointer; the desk keeps the link and must let it outlive the
        // window.
        window->startBoards(link.get());
    }
    // Reads what the board shows, not what the database holds. The tile is used unchecked, so the
    // room has to be on the board.
    int roomState() const { return window->roomBoard()->tile(kRoom)->state; }
    QString technicianState() const { return window->technicianBoard()->tile(kTechnician)->state; }

    // Members are destroyed from the bottom up: the window goes first, then the link, folder and
    // session it works with, and the temporary directory after them.
    Database& db;
    QTemporaryDir dir;
    Session session;
    ScriptedPrompter prompter;
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<StationLink> link;
    std::unique_ptr<TFmain> window;
};

// Desk A works on the fixture's own connection and desk B on a second one to the same database, so
// B can learn of a change only by reading it again.
class BoardsConverge : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base class leaves only that function, so it has to be tested here before
        // going on.
        if (IsSkipped())
            return;
        const quint16 port = portFor(GetParam());
        // Tested before a desk is built; otherwise the failed start of a link would count as a
        // test failure and not as a skip.
        if (!canBind(kA, port) || !canBind(kB, port))
            GTEST_SKIP() << "127.0.0.2 and 127.0.0.3 cannot be bound here";
        // The demo data goes in first because the desks read rights and boards while they are
        // constructed.
        ASSERT_TRUE(LoadDemoShop(db()).ok);
        otherConnection = testDatabase().connectAnother();
        a = std::make_unique<Desk>(db(), kA, kB, port);
        b = std::make_unique<Desk>(*otherConnection, kB, kA, port);
        b->prompter.fallback = a->prompter.fallback = true;
    }
    // The desks hold references to their connections and so go first, then the second connection,
    // then the base class with its own. After a skipped SetUp the pointers are null and reset()
    // does nothing.
    void TearDown() override {
        a.reset();
        b.reset();
        otherConnection.reset();
        EngineTest::TearDown();
    }

    // Each operation as the desk's window runs it, followed by the notices its window sends.
    void checkIn() {
        CheckInRequest request;
        request.room = kRoom;
        // ASSERT leaves only this helper: after a failed check-in no notice is sent, but the
        // calling test goes on.
        ASSERT_TRUE(CheckIn(a->db, a->session, a->prompter, request).result.ok);
        a->window->roomsChanged({kRoom});
    }
    void bookTechnician() {
        BookingRequest request;
        request.room = kRoom;
        request.itemCode = QStringLiteral("0001");
        request.price = QStringLiteral("0");
        request.quantity = QStringLiteral("1");
        request.technicians = kTechnician;
        const BookingOutcome booked = BookConsumption(a->db, a->session, a->prompter, request);
        ASSERT_TRUE(booked.result.ok) << booked.result.message.toStdString();
        // Announces the technicians the booking reports, not the one requested.
        a->window->techniciansChanged(booked.technicians);
    }
    void settle() {
        CheckoutState bill = OpenCheckout(a->db, a->session, kRoom);
        // Has to run before the payment is made up, which takes the amount due from the recomputed
        // totals.
        RecomputeBill(a->db, a->session, bill, DiscountChoice::none());
        SettlementRequest request;
        request.payments = {{kCashMethod, bill.totals.due}};
        const SettlementOutcome settled = Settle(a->db, a->session, bill, request);
        ASSERT_TRUE(settled.result.ok) << settled.result.message.toStdString();
        a->window->roomsChanged({kRoom});
        // The list names no technician, yet desk B is expected to show the released one as idle
        // afterwards.
        a->window->techniciansChanged({});
    }
    int storedRoomState() { return db().scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {kRoom}).toInt(); }

    std::unique_ptr<Database> otherConnection;
    std::unique_ptr<Desk> a;
    std::unique_ptr<Desk> b;
};

}  // namespace

TEST_P(BoardsConverge, CheckInBookingAndSettlementReachTheOtherBoardWithinASecond) {
    // Without these starting states the waits below could be met by an old tile and prove nothing.
    ASSERT_EQ(b->roomState(), kRoomFree);
    ASSERT_EQ(b->technicianState(), QStringLiteral("闲"));

    checkIn();
    EXPECT_TRUE(within(kWithinMs, [&] { return b->roomState() == kRoomOccupied; }));

    bookTechnician();
    EXPECT_TRUE(within(kWithinMs, [&] { return b->technicianState() == QStringLiteral("忙"); }));
    // Needs no wait of its own: state and room are expected to change in the same update of the
    // tile.
    EXPECT_EQ(b->window->technicianBoard()->tile(kTechnician)->room, kRoom);

    settle();
    // The state after checkout is read from the database, not assumed. It must differ from
    // occupied, or the room's half of the wait below would already hold before a message came.
    const int afterCheckout = storedRoomState();
    ASSERT_NE(afterCheckout, kRoomOccupied);
    EXPECT_TRUE(within(kWithinMs, [&] { return b->roomState() == afterCheckout && b->technicianState() == QStringLiteral("闲"); }))
        << "room " << b->roomState() << ", technician " << b->technicianState().toStdString();
}

TEST_P(BoardsConverge, ADeskThatMissedTheMessagesIsRightAfterItsNextTimer1Tick) {
    int dropped = 0;
    // Returning true discards the datagram at desk B, so desk A sends as usual and the counter
    // shows that something was really lost.
    b->link->setIncomingDrop([&](const QByteArray&) {
        ++dropped;
        return true;
    });
    checkIn();
    bookTechnician();
    ASSERT_TRUE(within(5000, [&] { return dropped >= 2; }));  // "01" and "02" both lost on the way
    EXPECT_EQ(b->roomState(), kRoomFree);
    EXPECT_EQ(b->technicianState(), QStringLiteral("闲"));

    // Called directly in place of waiting for the timer. The checks follow at once, so the tick
    // must have updated both boards by the time it returns.
    b->window->cleaningTick();
    EXPECT_EQ(b->roomState(), kRoomOccupied);
    EXPECT_EQ(b->technicianState(), QStringLiteral("忙"));
}

TEST_P(BoardsConverge, ABusyMarkWhoseReleaseWasLostEndsAtTheNextTimer1Tick) {
    // Sends the busy mark alone and stores nothing, so the database still has the room free and
    // the mark exists only on desk B's board.
    a->link->sendRoomsBusy(QStringLiteral("|") + kRoom + QStringLiteral("|"));  // the other desk opened the room
    ASSERT_TRUE(within(kWithinMs, [&] { return b->roomState() == kRoomReserved; }));
    // Set after the wait, so that the busy mark gets through and only its release is lost.
    b->link->setIncomingDrop([](const QByteArray&) { return true; });
    a->window->roomsChanged({kRoom});  // closed it again untouched; "01" lost
    b->window->cleaningTick();
    EXPECT_EQ(b->roomState(), kRoomFree);
}

INSTANTIATE_ENGINES(BoardsConverge);
