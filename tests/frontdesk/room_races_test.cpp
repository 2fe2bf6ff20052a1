// Two workstations racing for the same rooms, in both orders.

#include "data/lock_pause.h"
#include "support/lock_race.h"
#include "frontdesk/reservations.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"
#include "frontdesk/room_operations_fixture.h"

#include <QThread>
#include <future>
#include <string>
#include <thread>

using namespace qarvo;

namespace {

// Each race test fills outcome variables from two lambdas that capture them by reference, then
// compares them with what the tables hold. Only locking the rooms can decide the winner, so the
// tests name the lock of whichever station should go first.
class RoomRaceTest : public test::RoomOperationsTest {
protected:
    // |first| takes its lock and holds it while |second| runs into it; each on its own connection.
    void race(const char* firstLock, const test::LockRace::Station& first, const test::LockRace::Station& second) {
        test::LockRace(testDatabase(), test::kSettlementTime).runInto(firstLock, first, second);
    }

    // Lets one test play both orders on the same database: the loops call it at the top of each
    // round. It empties the working tables but keeps the rooms and staff themselves, which are
    // only set back to their starting state.
    void reset() {
        for (const char* table : {"Tlbxf", "TJSxf", "TBFXf", "lbxf", "JSxf", "BFXf", "Jzzd", "Fkmx", "JzBFH", "BFYD", "BFYDRoom"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // The group key has to return to the room's own code as well. A merge in the first round
        // would otherwise leave 102 keyed to 101 when the second round starts.
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_Start = NULL, BF_zsp = BF_bm"));
        db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '闲', bfbm = NULL"));
    }
};

// Room 103 is merged into the group of 101 and 102 while that group's bill is being settled. Each
// room carries one TEA line. If the merge wins, all three lines stay pending; if the settlement
// wins, the lines of 101 and 102 are settled and the one of 103 stays pending.
TEST_P(RoomRaceTest, MergeAgainstSettlementNeverLosesOrDoublesALine) {
    for (const bool mergeFirst : {true, false}) {
        SCOPED_TRACE(mergeFirst ? "merge first" : "settlement first");
        reset();
        openGroup({"101", "102"});
        checkIn(QStringLiteral("103"));
        for (const char* room : {"101", "102", "103"})
            book(QString::fromLatin1(room), QStringLiteral("TEA"));
        // The bill and the merge tree are both prepared before the race, so whichever station
        // comes second acts on a picture of the rooms that the first has already changed.
        const CheckoutState bill = openBill(QStringLiteral("101"));
        MergeTree tree;
        AddToMergeTree(db(), session, prompter, tree, QStringLiteral("101"));
        AddToMergeTree(db(), session, prompter, tree, QStringLiteral("103"));
        MergeOutcome merged;
        SettlementOutcome settled;
        const auto merge = [&](Database& on) { merged = MergeRooms(on, session, prompter, tree); };
        const auto settle = [&](Database& on) { settled = Settle(on, session, bill, cash(bill.totals.due)); };
        if (mergeFirst)
            race("MergeRooms", merge, settle);
        else
            race("Settle", settle, merge);

        // Two unequal booleans mean exactly one station succeeded; both succeeding fails here just
        // as both failing does.
        EXPECT_NE(merged.done, settled.result.ok);
        EXPECT_EQ(mergeFirst ? settled.result.message : merged.result.message,
                  mergeFirst ? QStringLiteral("结账失败！") : QStringLiteral("操作失败！"));
        // Pending and settled lines are added up: fewer than 3 means a line was lost, more than 3
        // that one was doubled.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")) + count(QStringLiteral("SELECT COUNT(*) FROM lbxf")), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lbxf")), mergeFirst ? 0 : 2);
        test::ExpectGroupInvariants(db());
    }
}

// Room 101 starts with one CIG line and moves to 103 while a TEA is booked on 101. With the change
// first, the booking is refused and 103 ends with one line; with the booking first, the change
// carries both lines along and 103 ends with two.
TEST_P(RoomRaceTest, ABookingOnTheSourceEndsOnTheTargetOrIsRefused) {
    for (const bool changeFirst : {true, false}) {
        SCOPED_TRACE(changeFirst ? "change first" : "booking first");
        reset();
        checkIn(QStringLiteral("101"));
        book(QStringLiteral("101"), QStringLiteral("CIG"));
        RoomChangeOutcome changed;
        BookingOutcome booked;
        const auto change = [&](Database& on) { changed = ChangeRoom(on, session, QStringLiteral("101"), QStringLiteral("103")); };
        const auto booking = [&](Database& on) {
            // A private copy, so that anything the booking changes in its session stays away from
            // the one the room change reads.
            Session own = session;
            BookingRequest request;
            request.room = QStringLiteral("101");
            request.itemCode = QStringLiteral("TEA");
            request.price = QStringLiteral("0");
            request.quantity = QStringLiteral("1");
            booked = BookConsumption(on, own, prompter, request);
        };
        if (changeFirst)
            race("ChangeRoom", change, booking);
        else
            race("BookConsumption", booking, change);

        EXPECT_TRUE(changed.result.ok) << changed.result.message.toStdString();
        EXPECT_EQ(booked.result.ok, !changeFirst) << booked.result.message.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE fth = '103' AND xfhb = '103'")), changeFirst ? 1 : 2);
        // A line left on 101 would belong to a room that has been vacated, so no other room may
        // hold one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE fth <> '103'")), 0);
        test::ExpectGroupInvariants(db());
    }
}

// Three workstations: one books on room 103 and holds it, one moves 103 to the free room 102 and
// waits for 103 holding 102, one opens 102. The check-in takes the room before the numbering lock,
// so it never closes a circle with the booking that holds 103 and then wants a number.
TEST_P(RoomRaceTest, CheckInWaitingForItsRoomHoldsNoNumberingLock) {
    checkIn(QStringLiteral("103"));
    const bool server = GetParam() == Engine::PostgreSQL;
    auto bookingDb = testDatabase().connectAnother();
    auto changeDb = testDatabase().connectAnother();
    auto checkInDb = testDatabase().connectAnother();
    if (server) {
        // Slow deadlock checks: a booking caught in a circle runs out of its lock wait and fails.
        for (Database* on : {bookingDb.get(), changeDb.get(), checkInDb.get()})
            on->exec(QStringLiteral("SET deadlock_timeout = '10s'"));
        bookingDb->exec(QStringLiteral("SET lock_timeout = '3s'"));
    }
    // Until |on| waits for a lock (SQLite: a moment, its writers queue for the file).
    const auto waiting = [&](Database& on) {
        // The backend id is fetched now, while the connection is still idle. Later its own thread
        // is busy on it, so the polling asks through db() instead.
        const int backend = server ? on.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() : 0;
        return [this, server, backend] {
            // On the server this polls every 30 ms and gives up after 100 rounds, about 3 s. On
            // SQLite it returns at i == 5, after six sleeps or about 180 ms.
            for (int i = 0; i < 100; ++i) {
                QThread::msleep(30);
                if (!server ? i == 5 : db().exists(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ? AND "
                                                                  "wait_event_type = 'Lock'"), {backend}))
                    return;
            }
        };
    };
    // Both pollers are built before the threads start, because building one runs a query on the
    // connection it will watch.
    const auto changeWaits = waiting(*changeDb);
    const auto checkInWaits = waiting(*checkInDb);
    std::promise<void> roomHeld;
    std::promise<void> othersWaiting;
    // Other operations pass straight through the hook. The booking may pause here only once, since
    // a second set_value or get_future on the same promise throws.
    SetLockPauseHook([&](const char* operation) {
        if (std::string(operation) != "BookConsumption")
            return;
        roomHeld.set_value();
        othersWaiting.get_future().wait();
    });
    BookingOutcome booked;
    RoomChangeOutcome changed;
    CheckInOutcome opened;
    std::thread booking([&] {
        Session own = session;
        BookingRequest request;
        request.room = QStringLiteral("103");
        request.itemCode = QStringLiteral("TEA");
        request.price = QStringLiteral("0");
        request.quantity = QStringLiteral("1");
        booked = BookConsumption(*bookingDb, own, prompter, request);
    });
    // The room change must not start before the booking holds 103, or it could take that room
    // first and the intended queue would never form.
    roomHeld.get_future().wait();
    std::thread change([&] { changed = ChangeRoom(*changeDb, session, QStringLiteral("103"), QStringLiteral("102")); });
    changeWaits();
    std::thread openAgain([&] {
        Session own = session;
        CheckInRequest request;
        request.room = QStringLiteral("102");
        opened = CheckIn(*checkInDb, own, prompter, request);
    });
    checkInWaits();
    // The booking goes on only after the change and the check-in have had their time to queue up,
    // so it asks for its number while both are waiting.
    othersWaiting.set_value();
    booking.join();
    change.join();
    openAgain.join();
    // The hook refers to promises that live in this function, so it is removed before they go out
    // of scope, and only after the joins, when no thread can still be inside it.
    SetLockPauseHook({});

    EXPECT_TRUE(booked.result.ok) << booked.result.message.toStdString();
    // Both want 102, so exactly one may get it. Which one is fixed only on the server, where the
    // change queued first.
    EXPECT_NE(changed.result.ok, opened.result.ok);
    if (server)  // the move was first in line for 102
        EXPECT_EQ(opened.result.message, QStringLiteral("开房失败！"));
    test::ExpectGroupInvariants(db());
}

TEST_P(RoomRaceTest, TwoReservationsOfOneFreeRoomSaveOne) {
    Reservation reservation;
    reservation.phone = QStringLiteral("13800001111");
    reservation.name = QStringLiteral("王先生");
    reservation.arrival = test::kSettlementTime.addSecs(3600);
    // One slot per station, so neither writes over the other's outcome.
    ReservationSaved saved[2];
    race(
        "SaveReservation", [&](Database& on) { saved[0] = SaveReservation(on, session, prompter, reservation, {QStringLiteral("101")}); },
        [&](Database& on) { saved[1] = SaveReservation(on, session, prompter, reservation, {QStringLiteral("101")}); });
    EXPECT_TRUE(saved[0].result.ok);
    EXPECT_EQ(saved[1].result.message, QStringLiteral("预订房间失败！"));
    // The refused reservation must leave neither a header row nor a room row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFYD")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFYDRoom")), 1);
    EXPECT_EQ(stateOf("101"), kRoomReserved);
}

INSTANTIATE_ENGINES(RoomRaceTest);

}  // namespace
