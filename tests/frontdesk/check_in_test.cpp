/*
 * Tests opening a room through CheckIn, which works through the station's rules, the attendant,
 * the guest count and a possible reservation. Success changes the room in BFH, adds a record to
 * TBFXf and moves the number counter in Table_id; a refusal must leave these as they were.
 * Questions go to a scripted prompter, so each test decides the operator's answers beforehand. The
 * last test lets two workstations compete for the same rooms.
 */
#include "admin/session.h"
#include "frontdesk/check_in.h"
#include "frontdesk/room_board.h"
#include "support/scripted_prompter.h"
#include "support/stations_at_once.h"
#include "support/test_db.h"

using namespace qarvo;

namespace {
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 15, 0));
}

// Provides room 101 as free, 102 as under repair and 103 as waiting for cleaning, all in the area
// of the signed-in workstation. Employees 801 and 901 hold different posts, and only 801 counts as
// an attendant in the lookup.
class CheckInTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        if (IsSkipped())
            return;
        // With the clock pinned, the numbers built from the date and the stored start time can be
        // compared exactly.
        db().pinClock(kNow);
        session.operatorNo = QStringLiteral("Admin");
        session.permissions.grant(kCheckInRight);
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_Status, BF_syd) VALUES ('101', '001', 0, '0000'), "
                                 "('102', '001', 4, '0000'), ('103', '001', 5, '0000')"));
        db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw) VALUES ('801', '小王', 'FW01'), ('901', '小李', 'JS01')"));
    }
    // Sets the room and leaves the other fields at their defaults, which lead to a recorded guest
    // count of 1.
    CheckInRequest request(const QString& room) {
        CheckInRequest r;
        r.room = room;
        return r;
    }
    Session session;
    test::ScriptedPrompter prompter;
};

TEST_P(CheckInTest, OpensTheRoomWithItsRecordAndNumbers) {
    const CheckInOutcome outcome = CheckIn(db(), session, prompter, request(QStringLiteral("101")));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // Both numbers begin with 240305, the pinned 5 March 2024, followed by four digits. In a fresh
    // database the consumption number ends in 0000 and the check-in id in 0001.
    EXPECT_EQ(outcome.consumptionNumber, QStringLiteral("2403050000"));
    EXPECT_EQ(outcome.checkInId, QStringLiteral("2403050001"));
    EXPECT_EQ(session.consumptionNumber, outcome.consumptionNumber);
    const auto room = db().queryOne(QStringLiteral("SELECT * FROM BFH WHERE BF_bm = '101'"));
    EXPECT_EQ(room->integer(QStringLiteral("BF_Status")), kRoomOccupied);
    EXPECT_EQ(room->text(QStringLiteral("BF_zsp")), QStringLiteral("101"));
    EXPECT_EQ(room->text(QStringLiteral("BF_ktr")), QStringLiteral("Admin"));
    EXPECT_EQ(room->dateTime(QStringLiteral("BF_Start")), kNow);
    const auto record = db().queryOne(QStringLiteral("SELECT * FROM TBFXf WHERE BFbm = '101'"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text(QStringLiteral("BFid")), QStringLiteral("2403050001"));
    EXPECT_EQ(record->text(QStringLiteral("Bfsph")), QStringLiteral("101"));
    EXPECT_EQ(record->text(QStringLiteral("Bflx")), QStringLiteral("001"));
    EXPECT_EQ(record->text(QStringLiteral("BFsyd")), QStringLiteral("0000"));
    // Fields left blank are not all stored alike: BfKH and BFjbbc get an asterisk, while djh is
    // empty text.
    EXPECT_EQ(record->text(QStringLiteral("BfKH")), QStringLiteral("*"));
    EXPECT_EQ(record->text(QStringLiteral("djh")), QString());
    EXPECT_EQ(record->integer(QStringLiteral("BFrs")), 1);
    EXPECT_EQ(record->text(QStringLiteral("BFjbbc")), QStringLiteral("*"));
    // The counter row keeps the last consumption number issued, not the next one, so after one
    // check-in it still ends in 0000.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString(), QStringLiteral("2403050000"));
}

TEST_P(CheckInTest, RefusesOccupiedAndRepairRoomsWithoutWritingAnything) {
    ASSERT_TRUE(CheckIn(db(), session, prompter, request(QStringLiteral("101"))).result.ok);
    // Room 101 is occupied by the check-in above and 102 is under repair; both get the same
    // message.
    for (const char* room : {"101", "102"}) {
        const CheckInOutcome again = CheckIn(db(), session, prompter, request(QString::fromLatin1(room)));
        EXPECT_FALSE(again.result.ok);
        EXPECT_EQ(again.result.message, QStringLiteral("开房失败！"));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM TBFXf")).toInt(), 1);
    // The counter still shows the number of the first check-in, so the two refused attempts used
    // up none.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString(), QStringLiteral("2403050000"));
    EXPECT_TRUE(CheckIn(db(), session, prompter, request(QStringLiteral("103"))).result.ok);  // cleaning rooms open
}

TEST_P(CheckInTest, StationRulesComeFirst) {
    // Makes the ticket and the attendant number mandatory for this station. The request is then
    // corrected one field at a time, which shows the order of the checks: ticket first, then a
    // missing attendant, then an unknown one.
    db().exec(QStringLiteral("UPDATE Syd SET sy_Bfdh = TRUE, sy_Bfgh = TRUE WHERE Sydbm = '0000'"));
    CheckInRequest r = request(QStringLiteral("101"));
    CheckInOutcome outcome = CheckIn(db(), session, prompter, r);
    EXPECT_EQ(outcome.result.message, QStringLiteral("单据编号不能为空,请输入！"));
    EXPECT_EQ(outcome.focus, CheckInField::Ticket);
    r.ticket = QStringLiteral("T1");
    EXPECT_EQ(CheckIn(db(), session, prompter, r).result.message, QStringLiteral("服务工号不能为空,请输入！"));
    r.attendantNo = QStringLiteral("777");
    outcome = CheckIn(db(), session, prompter, r);
    EXPECT_EQ(outcome.result.message, QStringLiteral("该工号不存在,请重新输入！"));
    EXPECT_TRUE(outcome.clearAttendant);
    r.attendantNo = QStringLiteral("901");  // any employee passes the confirm check
    EXPECT_TRUE(CheckIn(db(), session, prompter, r).result.ok);
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM TBFXf WHERE BFbm <> '101'")));
}

TEST_P(CheckInTest, AnUnknownAttendantOrAnAbsurdGuestCountOpensNoRoom) {
    // Whatever the window did (F7 straight from the attendant field): the logic checks again.
    db().exec(QStringLiteral("UPDATE BFH SET BF_Bed = '2' WHERE BF_bm = '101'"));
    // The station rules are off here, so the unknown number 999 gets a different wording from the
    // one given when an attendant is mandatory. The room has 2 beds: 3 guests only raise a
    // question, while 1000 is refused outright whatever the answer would be.
    struct Case { const char* attendant; int persons; bool answer; const char* message; };
    const Case cases[] = {
        {"999", 1, true, "工号不存在！"},
        {"801", 1000, true, "人数过多，最多999人！"},
        {"801", 3, false, ""},  // more than the beds: asked, and the operator said No
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attendant);
        CheckInRequest r = request(QStringLiteral("101"));
        r.attendantNo = QString::fromLatin1(c.attendant);
        r.persons = c.persons;
        // No answer is queued in this test, so the fallback decides each question.
        prompter.fallback = c.answer;
        EXPECT_EQ(CheckIn(db(), session, prompter, r).result.message, QString::fromUtf8(c.message));
    }
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM TBFXf")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '101'")).toInt(), 0);
    CheckInRequest r = request(QStringLiteral("101"));
    r.attendantNo = QStringLiteral("801");
    r.persons = 3;
    // The request that was just declined succeeds once the answer is Yes, so the guest count was
    // the only thing in its way.
    prompter.fallback = true;
    EXPECT_TRUE(CheckIn(db(), session, prompter, r).result.ok);
}

TEST_P(CheckInTest, AttendantLookupAcceptsOnlyAttendants) {
    QString name;
    EXPECT_TRUE(LookupAttendant(db(), QStringLiteral("801"), &name).ok);
    EXPECT_EQ(name, QStringLiteral("小王"));
    EXPECT_EQ(LookupAttendant(db(), QStringLiteral("901"), &name).message, QStringLiteral("工号不存在！"));
}

TEST_P(CheckInTest, ReservationIsTakenOverOnlyWithTheCheckIn) {
    // Reservations A and B are both pending for room 101, and A also covers 102. The same
    // reservation can thus be tried first with a room that cannot be opened and then with one that
    // can.
    db().exec(QStringLiteral("INSERT INTO BFYD (YDid, YDStatus) VALUES ('A', 0), ('B', 0)"));
    db().exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES ('A', '101'), ('B', '101'), ('A', '102')"));
    prompter.answer(true);
    // Under repair: the check-in fails, and the reservation stays pending.
    EXPECT_FALSE(CheckIn(db(), session, prompter, request(QStringLiteral("102"))).result.ok);
    // Marking the arrival belongs to the check-in: if the room is not opened, the Yes must have no
    // effect on the reservation.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YDStatus FROM BFYD WHERE YDid = 'A'")).toInt(), 0);

    // Queued again because the failed attempt may have used up the first answer; in either case
    // the next one is Yes.
    prompter.answer(true);
    ASSERT_TRUE(CheckIn(db(), session, prompter, request(QStringLiteral("101"))).result.ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("该房间号有预订的信息，是否登记为到达？"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YDStatus FROM BFYD WHERE YDid = 'A'")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YDStatus FROM BFYD WHERE YDid = 'B'")).toInt(), 0);  // only the first
}

TEST_P(CheckInTest, DecliningTheReservationStillChecksIn) {
    db().exec(QStringLiteral("INSERT INTO BFYD (YDid, YDStatus) VALUES ('A', 0)"));
    db().exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES ('A', '101')"));
    prompter.answer(false);
    EXPECT_TRUE(CheckIn(db(), session, prompter, request(QStringLiteral("101"))).result.ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YDStatus FROM BFYD WHERE YDid = 'A'")).toInt(), 0);
}

// Two workstations open the same free room at the same moment: exactly one succeeds.
TEST_P(CheckInTest, TwoWorkstationsNeverBothOpenARoom) {
    // One race is rarely tight enough to show a fault, so the two stations compete for ten rooms,
    // R0 to R9, in the same order.
    constexpr int kRounds = 10;
    for (int i = 0; i < kRounds; ++i)
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_Status, BF_syd) VALUES (?, '001', 0, '0000')"),
                  {QStringLiteral("R%1").arg(i)});
    // Each station counts in its own slot, so the counters need no lock.
    int wins[2] = {0, 0};
    const auto errors = test::RunStationsAtOnce(testDatabase(), 2, kNow, [&](Database& station, int s) {
        // CheckIn writes the consumption number into the session it is given, so each station
        // works on its own copy and has its own prompter.
        Session own = session;
        test::ScriptedPrompter quiet;
        for (int i = 0; i < kRounds; ++i) {
            CheckInRequest r;
            r.room = QStringLiteral("R%1").arg(i);
            if (CheckIn(station, own, quiet, r).result.ok)
                ++wins[s];
        }
    });
    // Losing a room is an ordinary refusal and no error, so both texts must be empty even though
    // each station may lose some rounds.
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    // Who wins which room depends on timing, so only the sum is fixed: 10 rooms give 10 wins,
    // whether split 5 and 5 or 10 and 0.
    EXPECT_EQ(wins[0] + wins[1], kRounds);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM TBFXf WHERE BFbm LIKE 'R%'")).toInt(), kRounds);
    // If both stations drew the same number from the counter, there would be fewer than 10
    // distinct ids.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT BFid) FROM TBFXf")).toInt(), kRounds);
}

INSTANTIATE_ENGINES(CheckInTest);
