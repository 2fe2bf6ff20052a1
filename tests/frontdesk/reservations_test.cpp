/*
 * Follows reservations through their life: saving, editing, cancelling, deleting, searching and
 * turning into a check-in. Each step has to keep three things in agreement: the reservation's
 * state in BFYD, its room rows in BFYDRoom and the state of the rooms themselves. The tests
 * therefore read rooms and reservation back after an operation, and the refusal test compares
 * whole database snapshots. An arrival takes two calls: StartArrival only asks and names the room,
 * and the CheckIn that carries the reservation id completes it.
 */
#include "data/messages.h"
#include "frontdesk/check_in.h"
#include "frontdesk/reservations.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_operations_fixture.h"
#include "support/db_snapshot.h"
#include "support/refused_writes.h"

using namespace qarvo;

namespace {

class ReservationTest : public test::RoomOperationsTest {
protected:
    // Builds a reservation that passes every entry check, so that a test can spoil a single field.
    // The arrival lies one hour after the pinned time because it has to be in the future.
    Reservation draft(const char* phone = "13800001111", const char* name = "王先生") {
        Reservation r;
        r.phone = QString::fromLatin1(phone);
        r.name = QString::fromUtf8(name);
        r.arrival = test::kSettlementTime.addSecs(3600);
        return r;
    }
    ReservationSaved save(const Reservation& r, const QStringList& rooms) { return SaveReservation(db(), session, prompter, r, rooms); }
    int stateOf(const char* room) { return test::RoomOperationsTest::stateOf(room); }
    int reservationState(const QString& id) {
        return db().scalar(QStringLiteral("SELECT YDStatus FROM BFYD WHERE YDid = ?"), {id}).toInt();
    }
};

TEST_P(ReservationTest, ProposedArrivalIsTheNextFullHour) {
    const QDate day(2024, 3, 5);
    // Minutes and seconds are dropped and one hour is added: 14:35:20 gives 15:00:00, and 23:35
    // rolls over to midnight of the next day.
    EXPECT_EQ(ProposedArrival(QDateTime(day, QTime(14, 35, 20))), QDateTime(day, QTime(15, 0, 0)));
    EXPECT_EQ(ProposedArrival(QDateTime(day, QTime(23, 35, 0))), QDateTime(day.addDays(1), QTime(0, 0, 0)));
}

TEST_P(ReservationTest, IdsStartAtTheDateAndCountOnWhateverTheDay) {
    const ReservationSaved first = save(draft(), {QStringLiteral("101")});
    ASSERT_TRUE(first.result.ok) << first.result.message.toStdString();
    EXPECT_EQ(first.id, QStringLiteral("240305"));
    // Forty days on, a date-based id would be 240414, but the expected one is 240306: the date
    // only seeds the first id, and later ones add 1 to the last.
    db().pinClock(test::kSettlementTime.addDays(40));
    Reservation later = draft();
    // The default arrival would now lie in the past and be refused, so it moves along with the
    // clock.
    later.arrival = test::kSettlementTime.addDays(41);
    EXPECT_EQ(save(later, {QStringLiteral("102")}).id, QStringLiteral("240306"));
    EXPECT_EQ(stateOf("101"), kRoomReserved);
    const auto saved = LoadReservation(db(), first.id);
    // The initials are derived from the name when saving: 王先生 gives WXS. The search relies on
    // them.
    EXPECT_EQ(saved->initials, QStringLiteral("WXS"));
    EXPECT_EQ(saved->state, kReservationActive);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YDUser FROM BFYD WHERE YDid = '240305'")).toString(), QStringLiteral("001"));
}

TEST_P(ReservationTest, EntryRefusalsChangeNothing) {
    struct Case {
        const char* name;
        Reservation r;
        QStringList rooms;
        QString message;
        ReservationField focus;
    };
    // Each of these drafts breaks one rule; an arrival equal to the current time is the boundary
    // that must still be refused.
    Reservation now = draft();
    now.arrival = test::kSettlementTime;
    Reservation crowd = draft();
    crowd.persons = 99999;
    Reservation aboveBeds = draft();
    aboveBeds.persons = 3;  // two beds, and the operator says No
    db().exec(QStringLiteral("UPDATE BFH SET BF_Bed = '2' WHERE BF_bm = '101'"));
    // Makes the operator decline the question about too few beds; that refusal carries no message,
    // only the focus.
    prompter.fallback = false;
    const Case cases[] = {
        {"too many guests", crowd, {"101"}, QStringLiteral("人数过多，最多999人！"), ReservationField::Persons},
        {"more guests than beds", aboveBeds, {"101"}, QString(), ReservationField::Persons},
        {"no mobile", draft(" "), {"101"}, QStringLiteral("预订手机不能为空！"), ReservationField::Phone},
        {"no name", draft("138", ""), {"101"}, QStringLiteral("预订人不能为空！"), ReservationField::Name},
        {"arrival is now", now, {"101"}, QStringLiteral("预抵时间无效！"), ReservationField::Arrival},
        {"no room", draft(), {}, QStringLiteral("请选择预订的房间！"), ReservationField::Rooms},
        {"room not free", draft(), {"101", "104"}, QStringLiteral("预订房间失败！"), ReservationField::None},
        {"database refuses", draft(), {"101", "105"}, QStringLiteral("预订房间失败！"), ReservationField::None},
    };
    checkIn(QStringLiteral("104"));
    // Room 105 itself is free, but the insert of its BFYDRoom row fails, so this case needs the
    // work already done for 101 to be undone.
    test::RefuseInserts(db(), QStringLiteral("BFYDRoom"), QStringLiteral("BFYDRbm"));
    test::Refuse(db(), QStringLiteral("105"));
    // Taken after all the preparation, so that any difference found in the loop comes from the
    // refused save.
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReservationSaved saved = save(c.r, c.rooms);
        EXPECT_FALSE(saved.result.ok);
        EXPECT_EQ(saved.result.message, c.message);
        EXPECT_EQ(saved.focus, c.focus);
        EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    }
    Reservation second = draft();
    // One second after the current time is already enough, which fixes the other side of the
    // arrival boundary.
    second.arrival = test::kSettlementTime.addSecs(1);
    EXPECT_TRUE(save(second, {QStringLiteral("101")}).result.ok);
}

TEST_P(ReservationTest, EditingAndDeletingFreeTheRoomsTheyLet) {
    const ReservationSaved saved = save(draft(), {QStringLiteral("101")});
    ASSERT_TRUE(saved.result.ok);
    // Offers the rooms for editing this reservation; its own room 101 must be in the list although
    // it is no longer free, and be the only one ticked.
    const std::vector<ReservableRoom> offered = ReservableRooms(db(), saved.id);
    ASSERT_FALSE(offered.empty());
    int checked = 0;
    for (const ReservableRoom& room : offered)
        checked += room.checked ? 1 : 0;
    EXPECT_EQ(checked, 1);

    // The loaded copy carries its id, which makes the next save an edit instead of a new
    // reservation.
    Reservation edited = *LoadReservation(db(), saved.id);
    edited.remark = QStringLiteral("靠窗");
    const ReservationSaved moved = save(edited, {QStringLiteral("102")});
    ASSERT_TRUE(moved.result.ok) << moved.result.message.toStdString();
    EXPECT_EQ(stateOf("101"), kRoomFree);
    EXPECT_EQ(stateOf("102"), kRoomReserved);
    EXPECT_EQ(ReservationRooms(db(), saved.id), QStringList{QStringLiteral("102")});
    // The result names the rooms of both sides of the move, the released 101 and the newly taken
    // 102, since both changed state.
    EXPECT_EQ(moved.rooms, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));

    const ReservationChange removed = DeleteReservation(db(), session, prompter, saved.id);
    ASSERT_TRUE(removed.done);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除吗？"));
    EXPECT_EQ(stateOf("102"), kRoomFree);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFYDRoom")), 0);
    // The log entry is built from the operator number 001 and the customer's phone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'XGSC'")).toString(),
              QStringLiteral("001删除13800001111的预订信息！"));
}

TEST_P(ReservationTest, CancelledReservationsKeepTheirRoomsOutOfReach) {
    const ReservationSaved saved = save(draft(), {QStringLiteral("101"), QStringLiteral("102")});
    ASSERT_TRUE(CancelReservation(db(), session, prompter, saved.id).done);
    EXPECT_EQ(reservationState(saved.id), kReservationCancelled);
    EXPECT_EQ(stateOf("101"), kRoomFree);
    EXPECT_EQ(stateOf("102"), kRoomFree);
    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_bm = '101'"), {kRoomReserved});  // held by hand
    // Cancelling again still reports success, but it must not free rooms a second time: by now 101
    // could be held for somebody else.
    ASSERT_TRUE(CancelReservation(db(), session, prompter, saved.id).done);  // again: no room collected
    EXPECT_EQ(stateOf("101"), kRoomReserved);

    // A cancelled one saves its customer fields only.
    Reservation edited = *LoadReservation(db(), saved.id);
    edited.name = QStringLiteral("李女士");
    // Room 103 is passed in but must stay free, because a cancelled reservation may no longer take
    // rooms.
    ASSERT_TRUE(save(edited, {QStringLiteral("103")}).result.ok);
    EXPECT_EQ(stateOf("103"), kRoomFree);
    EXPECT_EQ(LoadReservation(db(), saved.id)->name, QStringLiteral("李女士"));
    EXPECT_EQ(reservationState(saved.id), kReservationCancelled);

    // With YDld set, deletion is refused with its own message, while the arrival gets the general
    // failure text.
    db().exec(QStringLiteral("UPDATE BFYD SET YDld = TRUE"));
    EXPECT_EQ(DeleteReservation(db(), session, prompter, saved.id).result.message, QStringLiteral("该单不允许删除！"));
    EXPECT_EQ(StartArrival(db(), session, prompter, saved.id).result.message, kOperationFailedText);
}

TEST_P(ReservationTest, SearchStaysWithinItsState) {
    Reservation a = draft("13811112222", "张三");
    Reservation b = draft("13911113333", "李四");
    // The remark contains 138 but the phone does not, so this reservation can be found only
    // through its remark.
    b.remark = QStringLiteral("熟客138");
    Reservation c = draft("13711114444", "Zhao");
    ASSERT_TRUE(save(a, {QStringLiteral("101")}).result.ok);
    const QString bId = save(b, {QStringLiteral("102")}).id;
    ASSERT_TRUE(save(c, {QStringLiteral("103")}).result.ok);
    ASSERT_TRUE(CancelReservation(db(), session, prompter, bId).done);
    struct Case {
        int state;
        const char* search;
        size_t found;
    };
    // The text may match in several columns, but the state always has to match as well: "138"
    // finds 张三 by phone among the active ones and 李四 by remark among the cancelled ones. " zs "
    // shows that blanks and case are ignored and that initials count.
    const Case cases[] = {{kReservationActive, "138", 1}, {kReservationCancelled, "138", 1}, {kReservationActive, "", 2},
                          {kReservationActive, " zs ", 1}, {kReservationActive, "zhao", 1}, {kReservationArrived, "", 0}};
    for (const Case& k : cases)
        EXPECT_EQ(SearchReservations(db(), k.state, QString::fromLatin1(k.search)).size(), k.found) << k.search << " " << k.state;
    EXPECT_EQ(ReservationPanelCaption(nullptr), QStringLiteral("无预订信息"));
    EXPECT_EQ(ReservationPanelCaption(&a), QStringLiteral("以下显示 [张三] 的预订房间"));
}

TEST_P(ReservationTest, ArrivalCompletesOnlyWithTheCheckIn) {
    // The rooms are passed in the order 102, 101, yet the arrival proposes 101, so the order of
    // entry does not decide.
    const ReservationSaved saved = save(draft(), {QStringLiteral("102"), QStringLiteral("101")});
    ArrivalStart start = StartArrival(db(), session, prompter, saved.id);
    ASSERT_TRUE(start.proceed);
    EXPECT_EQ(prompter.last(), QStringLiteral("确认达到了吗？"));
    EXPECT_EQ(start.room, QStringLiteral("101"));
    EXPECT_EQ(start.typeName, QStringLiteral("普通间"));

    // The operator abandons the check-in: nothing changes. A failed one changes nothing either.
    EXPECT_EQ(reservationState(saved.id), kReservationActive);
    // Lets the check-in fail at its own record, to show that the reservation and the room state
    // are not changed without it.
    test::RefuseInserts(db(), QStringLiteral("TBFXf"), QStringLiteral("BFbm"));
    test::Refuse(db(), QStringLiteral("101"));
    CheckInRequest request;
    request.room = start.room;
    request.reservation = saved.id;
    // Cleared before both attempts, so the later filter covers the failed and the successful one.
    prompter.shown.clear();
    EXPECT_EQ(CheckIn(db(), session, prompter, request).result.message, QStringLiteral("开房失败！"));
    EXPECT_EQ(reservationState(saved.id), kReservationActive);
    EXPECT_EQ(stateOf("101"), kRoomReserved);
    test::AllowInserts(db(), QStringLiteral("TBFXf"));

    ASSERT_TRUE(CheckIn(db(), session, prompter, request).result.ok);
    // The request already names its reservation, so CheckIn must not ask again whether the guest
    // has arrived.
    EXPECT_TRUE(prompter.shown.filter(QStringLiteral("是否登记为到达")).isEmpty());
    EXPECT_EQ(reservationState(saved.id), kReservationArrived);
    EXPECT_EQ(stateOf("101"), kRoomOccupied);
    // Only the opened room changes; the reservation's other room stays reserved for its own
    // check-in.
    EXPECT_EQ(stateOf("102"), kRoomReserved);
    // Exactly one entry: the failed attempt must not have left one behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = '001预订抵达13800001111的预订信息！'")), 1);
    test::ExpectGroupInvariants(db());
    EXPECT_EQ(StartArrival(db(), session, prompter, saved.id).result.message, kOperationFailedText);
}

INSTANTIATE_ENGINES(ReservationTest);

}  // namespace
