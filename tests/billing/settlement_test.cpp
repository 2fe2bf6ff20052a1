/*
 * Settles bills built through the shared fixture and checks what ends up in the database. The
 * usual path is to check rooms in, book lines, open the bill as a CheckoutState, and pass it with
 * a SettlementRequest to Settle; the outcome and the tables are then compared with worked figures.
 * Beyond the plain case, the tests cover rooms kept open, technicians' turns, a bill that has gone
 * stale, two stations competing, and refused inserts. Settle works from a bill computed earlier,
 * so the order of opening, changing and settling is what several tests turn on.
 */
#include "billing/settlement.h"
#include "data/database.h"
#include "settlement_fixture.h"
#include "support/db_snapshot.h"
#include "support/refused_writes.h"
#include "support/stations_at_once.h"

using namespace qarvo;
using test::SettlementTest;
using test::yuan;

class SettleTest : public SettlementTest {
protected:
    // Member 8001 with 100.00 on the card, level ratio 1.2, one point per 10 yuan.
    void addMember() {
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1.2, 'VIP')"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status, czje, xfze, dqjf, Ktz, kjf) "
                                 "VALUES ('2403050000', '8001', '张伟', '0001', 'KY', 100, 0, 0, FALSE, TRUE)"));
        // The row is inserted only when the update touched none, so the points setting holds
        // whether or not the fixture already has it.
        if (db().exec(QStringLiteral("UPDATE xtcs SET BooValue = TRUE, Intvalue = 10 WHERE code = 'HYJFBZ'")) == 0)
            db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue, Intvalue) VALUES ('HYJFBZ', TRUE, 10)"));
    }
};

TEST_P(SettleTest, MemberPaysByCardAndCashAndEarnsPoints) {
    bookFirstBill();
    addMember();
    const CheckoutState bill = openBill(QStringLiteral("101"), firstScheme());
    ASSERT_EQ(bill.totals.due, yuan("130.24"));

    SettlementRequest request;
    request.memberId = QStringLiteral("2403050000");
    // The whole due amount is put on a card that holds 100.00, so the balance check refuses it.
    request.payments = {{kCardMethod, yuan("130.24")}};
    EXPECT_EQ(Settle(db(), session, bill, request).result.message, QStringLiteral("会员卡金额不足！"));
    // The card share is now covered, but 100.00 and 30.23 make 130.23, one cent short of the due
    // amount.
    request.payments = {{kCardMethod, yuan("100")}, {kCashMethod, yuan("30.23")}};
    EXPECT_EQ(Settle(db(), session, bill, request).result.message, QStringLiteral("付款金额不足！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 0);

    request.payments = {{kCardMethod, yuan("100")}, {kCashMethod, yuan("30.24")}};
    const SettlementOutcome outcome = Settle(db(), session, bill, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // The bill number and the member's Id happen to be the same text here. They are separate
    // values, so later checks on JZdh and khbh look alike but test different things.
    EXPECT_EQ(outcome.billNumber, QStringLiteral("2403050000"));
    // Points come from the whole bill, not just the card's part: 130.24 at one per 10 yuan gives
    // 13, whereas the 100.00 on the card would give 10.
    EXPECT_EQ(outcome.points, 13);

    const auto member = db().queryOne(QStringLiteral("SELECT czje, xfze, dqjf FROM hy WHERE Id = '2403050000'"));
    EXPECT_DOUBLE_EQ(member->number(QStringLiteral("czje")), 0.0);
    // Unlike the points, xfze grows only by what the card paid, 100.00 of the 130.24.
    EXPECT_DOUBLE_EQ(member->number(QStringLiteral("xfze")), 100.0);
    EXPECT_DOUBLE_EQ(member->number(QStringLiteral("dqjf")), 13.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JFmx WHERE zdjf = 13 AND jfbm = '结账积分'")), 1);

    // Ordering by row_key shows the order of insertion, which differs from the request, where the
    // card was listed first.
    const auto payments = db().query(QStringLiteral("SELECT fkmc, fkje, Fkzs, Fkkhxm FROM Fkmx ORDER BY row_key"));
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].text(QStringLiteral("fkmc")), QStringLiteral("现金"));  // cash first
    EXPECT_EQ(payments[0].money(QStringLiteral("fkje")), yuan("30.24"));
    EXPECT_EQ(payments[1].money(QStringLiteral("fkje")), yuan("100"));
    for (const Row& p : payments) {
        // Both rows carry the member's ratio from zkfs and the name from hy, the cash row
        // included, although the request gave only the member's Id.
        EXPECT_DOUBLE_EQ(p.number(QStringLiteral("Fkzs")), 1.2);
        EXPECT_EQ(p.text(QStringLiteral("Fkkhxm")), QStringLiteral("张伟"));
    }
    const auto header = db().queryOne(QStringLiteral("SELECT * FROM Jzzd"));
    EXPECT_EQ(header->money(QStringLiteral("xfje")), yuan("176"));
    EXPECT_EQ(header->money(QStringLiteral("yhje")), yuan("17.76"));
    EXPECT_EQ(header->money(QStringLiteral("zsje")), yuan("28"));
    EXPECT_EQ(header->money(QStringLiteral("ysje")), yuan("130.24"));
    EXPECT_EQ(header->text(QStringLiteral("zdkhbh")), QStringLiteral("2403050000"));
    EXPECT_EQ(header->text(QStringLiteral("lhsp")), QStringLiteral("|101|"));
    EXPECT_EQ(header->text(QStringLiteral("jbbc")), QStringLiteral("*"));

    // The lines went to the archive with the bill's prices; the technician turn too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lbxf WHERE JZdh = '2403050000' AND khbh = '2403050000'")), 4);
    // This is the price after the discount: 98.00 less 12 percent is 86.24.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT dqdj FROM lbxf WHERE xmbm = 'F'")).toDouble(), 86.24);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TJSxf")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JSxf WHERE zdh = '2403050000' AND jsgh = '201'")), 1);
    // The room is free, the technician back in the queue, behind everybody.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_bm = '101' AND BF_Status = 0 AND BF_Start IS NULL")), 1);
    const auto technician = db().queryOne(QStringLiteral("SELECT ygStatus, bfbm, ygsj FROM ygzl WHERE yggh = '201'"));
    EXPECT_EQ(technician->text(QStringLiteral("ygStatus")), QStringLiteral("闲"));
    EXPECT_EQ(technician->dateTime(QStringLiteral("ygsj")), QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
}

// Settling room 101 ends turns only for technicians who are both busy and marked on that room. A
// turn of kind 买 loses its place and takes the settlement time; one of kind 点 keeps its place and
// time.
TEST_P(SettleTest, TechniciansOfAReleasedRoomEndTheirTurnByItsKind) {
    checkIn(QStringLiteral("101"));
    checkIn(QStringLiteral("102"));
    book(QStringLiteral("101"), QStringLiteral("TEA"));
    // A bought turn, a busy one on no rotation item, one idle yet marked on the room, one elsewhere.
    db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, dqzt, ygStatus, Ygfwlb, bfbm, ygpxid, ygsj) VALUES "
                             "('301', 'A', '正常', '忙', '买', '101', 5, '2024-03-05 09:30:00'), "
                             "('302', 'B', '正常', '忙', '点', '101', 7, '2024-03-05 09:40:00'), "
                             "('303', 'C', '正常', '闲', '点', '101', 3, '2024-03-05 09:50:00'), "
                             "('304', 'D', '正常', '忙', '买', '102', 4, '2024-03-05 10:00:00')"));
    // The single TEA line makes the bill 15.00. Room 102 stays open and outside this bill, so
    // technician 304 must come through untouched.
    const SettlementOutcome outcome = Settle(db(), session, openBill(QStringLiteral("101")), cash(yuan("15")));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // The expected rows are built after Settle because technician 301's new time is the outcome's
    // own settledAt. Technician 303 keeps even the room mark, being idle already.
    struct Expected { const char* number; const char* status; const char* room; const char* kind; int place; QDateTime at; };
    const Expected expected[] = {
        {"301", "闲", "", "", 0, outcome.settledAt},
        {"302", "闲", "", "", 7, QDateTime(QDate(2024, 3, 5), QTime(9, 40))},
        {"303", "闲", "101", "点", 3, QDateTime(QDate(2024, 3, 5), QTime(9, 50))},
        {"304", "忙", "102", "买", 4, QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
    };
    for (const Expected& e : expected) {
        const auto row = db().queryOne(QStringLiteral("SELECT ygStatus, bfbm, Ygfwlb, ygpxid, ygsj FROM ygzl WHERE yggh = ?"),
                                       {QString::fromLatin1(e.number)});
        ASSERT_TRUE(row) << e.number;
        EXPECT_EQ(row->text(QStringLiteral("ygStatus")), QString::fromUtf8(e.status)) << e.number;
        EXPECT_EQ(row->text(QStringLiteral("bfbm")), QString::fromUtf8(e.room)) << e.number;
        EXPECT_EQ(row->text(QStringLiteral("Ygfwlb")), QString::fromUtf8(e.kind)) << e.number;
        EXPECT_EQ(row->integer(QStringLiteral("ygpxid")), e.place) << e.number;
        EXPECT_EQ(row->dateTime(QStringLiteral("ygsj")), e.at) << e.number;
    }
}

// Settles a group of three twice, with one room and then two kept open. The bill covers the kept
// rooms' lines as well; afterwards those rooms stay occupied under a new group named after the
// first of them.
TEST_P(SettleTest, AGroupOfThreeWithKeptRooms) {
    for (const char* room : {"101", "102", "103"}) {
        checkIn(QString::fromLatin1(room));
        book(QString::fromLatin1(room), QStringLiteral("TEA"));
    }
    for (const char* room : {"102", "103"})
        ASSERT_TRUE(AddRoomToCheckout(db(), session, prompter, QStringLiteral("101"), QString::fromLatin1(room)).ok);
    struct Case { std::vector<const char*> kept; const char* newGroup; };
    const Case cases[] = {{{"103"}, "103"}, {{"102", "103"}, "102"}};
    for (const Case& c : cases) {
        CheckoutState bill = openBill(QStringLiteral("101"));
        ASSERT_EQ(bill.rooms.size(), 3u);
        ASSERT_EQ(bill.totals.due, yuan("45"));
        // The occupation record of 103 is remembered because a kept room must continue under a new
        // one; 103 is kept in both cases.
        const QString keptRecord = db().scalar(QStringLiteral("SELECT BFid FROM TBFXf WHERE BFbm = '103'")).toString();
        // The flag is accumulated over the kept codes, so a match survives later comparisons: with
        // 102 and 103 kept, room 102 is set by the first code and stays set when compared with the
        // second.
        for (RelatedRoom& room : bill.rooms)
            for (const char* kept : c.kept)
                room.keep = room.keep || room.code == QLatin1String(kept);
        const SettlementOutcome outcome = Settle(db(), session, bill, cash(yuan("45")));
        ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        // Counts are restricted to this bill's number, since the first case's archived rows are
        // still there when the second case runs.
        const Params bill_{outcome.billNumber};
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE Zdh = ?"), bill_), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkZdh = ?"), bill_), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lbxf WHERE JZdh = ?"), bill_), 3);
        // All three rooms are archived with the bill, the kept ones too, although only the others
        // are released.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JzBFH WHERE Bf_zdh = ?"), bill_), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFXf WHERE BFzdh = ?"), bill_), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_bm = '101' AND BF_Status = 0 AND BF_zsp = '101' "
                                       "AND BF_Start IS NULL")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBFXf WHERE BFbm = '101'")), 0);
        const QString group = QString::fromLatin1(c.newGroup);
        for (const char* kept : c.kept) {
            const auto room = db().queryOne(QStringLiteral("SELECT BF_Status, BF_zsp FROM BFH WHERE BF_bm = ?"), {QString::fromLatin1(kept)});
            EXPECT_EQ(room->integer(QStringLiteral("BF_Status")), 1);
            EXPECT_EQ(room->text(QStringLiteral("BF_zsp")), group);
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT Bfsph FROM TBFXf WHERE BFbm = ?"), {QString::fromLatin1(kept)}).toString(), group);
        }
        EXPECT_NE(db().scalar(QStringLiteral("SELECT BFid FROM TBFXf WHERE BFbm = '103'")).toString(), keptRecord);
        // Room 103 is still open from the first case, so only 101 and 102 check in again. The
        // group code is then written back to 101 in both BFH and TBFXf, and a TEA line per room
        // brings the due amount to 45.00 again.
        if (c.kept.size() == 1) {
            // Open the three again for the second case.
            for (const char* room : {"101", "102"}) {
                db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = ?"), {QString::fromLatin1(room)});
                checkIn(QString::fromLatin1(room));
            }
            db().exec(QStringLiteral("UPDATE BFH SET BF_zsp = '101' WHERE BF_bm IN ('101', '102', '103')"));
            db().exec(QStringLiteral("UPDATE TBFXf SET Bfsph = '101'"));
            for (const char* room : {"101", "102", "103"})
                book(QString::fromLatin1(room), QStringLiteral("TEA"));
        }
    }
}

// The newest number of the day is a check-in's occupation number, which the numbering does not
// record: the room kept open still gets an occupation number of its own.
TEST_P(SettleTest, AKeptRoomGetsAnOccupationNumberNoOpenRoomHas) {
    for (const char* room : {"101", "102"}) {
        checkIn(QString::fromLatin1(room));
        book(QString::fromLatin1(room), QStringLiteral("TEA"));
    }
    ASSERT_TRUE(AddRoomToCheckout(db(), session, prompter, QStringLiteral("101"), QStringLiteral("102")).ok);
    // Room 103 checks in last and so holds the newest occupation number when settling has to give
    // 102 a fresh one.
    checkIn(QStringLiteral("103"));
    CheckoutState bill = openBill(QStringLiteral("101"));
    for (RelatedRoom& room : bill.rooms)
        room.keep = room.code == QLatin1String("102");
    ASSERT_TRUE(Settle(db(), session, bill, cash(bill.totals.due)).result.ok);
    // Room 101 has left, so 102 and 103 remain. Two rows with two distinct numbers show that the
    // kept room did not take over the number of 103.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBFXf")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT BFid) FROM TBFXf")), 2);
}

// A bill computed before another station's change must be refused with billChanged set, and the
// refusal must write nothing.
TEST_P(SettleTest, AChangedGroupIsNeverSettledAsShown) {
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"));
    const QStringList before = test::DatabaseSnapshot(db());
    // Another workstation books on the group after the bill was computed.
    auto other = testDatabase().connectAnother();
    other->pinClock(test::kSettlementTime);
    other->exec(QStringLiteral("UPDATE Tlbxf SET xssl = 3 WHERE xmbm = 'TEA'"));
    // This second snapshot is the one that must survive: it includes the other station's edit, so
    // a refusal that undid or overwrote that edit would show up.
    const QStringList changed = test::DatabaseSnapshot(db());
    const SettlementOutcome outcome = Settle(db(), session, bill, cash(bill.totals.due));
    EXPECT_FALSE(outcome.result.ok);
    // The message is the same as for a failed write, so this flag is what tells a stale bill
    // apart.
    EXPECT_TRUE(outcome.billChanged);
    EXPECT_EQ(outcome.result.message, QStringLiteral("结账失败！"));
    EXPECT_EQ(test::DatabaseSnapshot(db()), changed);
    // Guards the test itself: if the edit were not visible on this connection, the comparison
    // above would prove nothing.
    EXPECT_NE(changed, before);
}

// Both stations submit the same computed bill, and exactly one may win. Which one is left open, so
// the checks look at the pair of outcomes and at the row counts.
TEST_P(SettleTest, TwoWorkstationsSettlingOneGroupMakeOneBill) {
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"));
    // The vector is sized beforehand and each station writes only its own slot, so the two calls
    // need no lock between them.
    std::vector<SettlementOutcome> outcomes(2);
    const auto errors = test::RunStationsAtOnce(testDatabase(), 2, test::kSettlementTime,
                                                [&](Database& station, int i) { outcomes[i] = Settle(station, session, bill, cash(bill.totals.due)); });
    // Two empty strings mean that neither station reported an error; the loser has to fail through
    // its outcome instead.
    EXPECT_EQ(errors, std::vector<std::string>(2));
    EXPECT_NE(outcomes[0].result.ok, outcomes[1].result.ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lbxf")), 4);
}

// Blocks one table at a time and expects the database to be exactly as before after each failed
// attempt. The same bill can be settled again each round only because the failures leave no change
// behind.
TEST_P(SettleTest, AFailureAtAnyStepLeavesEverythingAsItWas) {
    bookFirstBill();
    addMember();
    // The fixed 20 元 for item F makes the settlement write a Ygtcmx row; without it, blocking that
    // table would stop nothing.
    db().exec(QStringLiteral("INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB, lztc, lztclx, dztclx, jztclx, mztclx, fwtclx, tcfl) "
                             "VALUES ('JS01', 'F', '0000', 20, '元', '无', '无', '无', '无', 0)"));
    db().exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C01', '某公司', '有效', 0)"));
    const CheckoutState bill = openBill(QStringLiteral("101"), firstScheme());
    SettlementRequest request;
    request.memberId = QStringLiteral("2403050000");
    request.customerCode = QStringLiteral("C01");
    request.customerName = QStringLiteral("某公司");
    // The shares add up to 50.00 + 30.00 + 50.24 = 130.24. The account part is what produces a
    // Cus_FKls row, and the member brings the JFmx row, so those steps are reached too.
    request.payments = {{kCardMethod, yuan("50")}, {kAccountMethod, yuan("30")}, {kCashMethod, yuan("50.24")}};
    struct Step { const char* table; const char* column; };
    const Step steps[] = {{"JFmx", "jfzdh"}, {"Jzzd", "Zdh"},    {"Fkmx", "fkZdh"}, {"Cus_FKls", "FKlszdh"}, {"Ygtcmx", "tczdh"},
                          {"lbxf", "JZdh"},  {"JzBFH", "Bf_zdh"}, {"BFXf", "BFzdh"}, {"JSxf", "zdh"}};
    test::Refuse(db(), QStringLiteral("2403050000"));  // the bill number every step writes
    // Taken after Refuse, so anything that call leaves in the database is already part of the
    // comparison.
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Step& step : steps) {
        const QString table = QString::fromLatin1(step.table);
        test::RefuseInserts(db(), table, QString::fromLatin1(step.column));
        const SettlementOutcome outcome = Settle(db(), session, bill, request);
        EXPECT_EQ(outcome.result.message, QStringLiteral("结账失败！")) << step.table;
        EXPECT_EQ(test::DatabaseSnapshot(db()), before) << step.table;
        // The table is opened again before the next round, so each failure comes from a single
        // blocked table and the settlement after the loop can succeed.
        test::AllowInserts(db(), table);
    }
    const SettlementOutcome outcome = Settle(db(), session, bill, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ygtcmx WHERE tczdh = ? AND tcje = 20"), {outcome.billNumber}), 1);
    // Only the 30.00 put on account raises the customer's balance, which started at 0.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = 'C01'")).toDouble(), 30.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkmc = '挂账' AND gzxm = '某公司'")), 1);
}

// Settles once with the outbox refusing its rows and once with it open. The first bill must stand
// without any notice; the second must queue one notice for the payment and one for the points.
TEST_P(SettleTest, MemberNoticesAreQueuedAndNeverFailTheSettlement) {
    bookFirstBill();
    addMember();
    db().exec(QStringLiteral("UPDATE hy SET hydh = '13900001111', hyfl = 'CZ' WHERE Id = '2403050000'"));
    session.workstation.memberNotices = true;
    session.workstation.noticeSignature = QStringLiteral("足浴馆");
    SettlementRequest request;
    request.memberId = QStringLiteral("2403050000");
    request.payments = {{kCardMethod, yuan("100")}, {kCashMethod, yuan("30.24")}};

    // An outbox that refuses the notice: the bill is settled all the same.
    test::RefuseInserts(db(), QStringLiteral("TSendMes"), QStringLiteral("KInd"));
    test::Refuse(db(), QStringLiteral("等待"));
    CheckoutState bill = openBill(QStringLiteral("101"), firstScheme());
    ASSERT_TRUE(Settle(db(), session, bill, request).result.ok);
    // Nothing was queued for the first bill, so the two notices counted later belong to the
    // second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TSendMes")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 1);

    test::AllowInserts(db(), QStringLiteral("TSendMes"));
    // The first bill emptied the card, so the balance is put back to 100.00; otherwise the next
    // card payment would be refused.
    db().exec(QStringLiteral("UPDATE hy SET czje = 100 WHERE Id = '2403050000'"));
    checkIn(QStringLiteral("102"));
    // Two TEA at 15.00 make 30.00, paid wholly by card: the notices must then show 70.00 remaining
    // and 3 points.
    book(QStringLiteral("102"), QStringLiteral("TEA"), "2");
    bill = openBill(QStringLiteral("102"));
    request.payments = {{kCardMethod, yuan("30")}};
    ASSERT_TRUE(Settle(db(), session, bill, request).result.ok);
    const auto notices = db().query(QStringLiteral("SELECT SendTel, SendContent, KInd FROM TSendMes ORDER BY SendContent"));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].text(QStringLiteral("SendTel")), QStringLiteral("13900001111"));
    EXPECT_EQ(notices[0].text(QStringLiteral("KInd")), QStringLiteral("等待"));
    QStringList texts;
    // The texts are searched by content, so the checks do not depend on which notice sorts first.
    for (const Row& notice : notices)
        texts << notice.text(QStringLiteral("SendContent"));
    EXPECT_EQ(texts.filter(QStringLiteral("卡支付30.00元当前可用余额70.00")).size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("获带积分3")).size(), 1);
    EXPECT_EQ(texts.filter(QStringLiteral("同时获带积分")).size(), 0);  // the points notice stands alone
    EXPECT_EQ(texts.filter(QStringLiteral(";足浴馆")).size(), 2);
}

INSTANTIATE_ENGINES(SettleTest);
