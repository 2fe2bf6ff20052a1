// Shops sharing one member database: the member rows of every operation reach it, each shop's
// shift counts only its own, and a write to both databases lands whole or not at all, wherever
// it fails, once the resolver has run.

#include "billing/checkout.h"
#include "billing/settlement.h"
#include "billing/settlement_cancellation.h"
#include "consumption/consumption_booking.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "frontdesk/check_in.h"
#include "members/recharge.h"
#include "shifts/handover.h"
#include "support/recording_report.h"
#include "support/scripted_prompter.h"
#include "support/shop_invariants.h"
#include "support/test_db.h"

#include <QRegularExpression>

using namespace qarvo;

namespace {

const QString kLinkedMember = QStringLiteral("2403010001");
// Pinned in each database, because the expected numbers are built from this date: the recharge
// CZ2403050000 and the shift 2024030000.
const QDateTime kAt(QDate(2024, 3, 5), QTime(20, 15, 0));

// The text must be a valid amount: the result of the parse is used without a check.
Money linkYuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Owns the shop's database, while the session only points to the shared member database. Until
// openShop has filled it in, database is null and db() must not be called.
struct Shop {
    std::unique_ptr<test::TestDatabase> database;
    Session session;
    Database& db() { return database->db(); }
};

// Two shops on the engine under test share one member database, which is PostgreSQL in each run
// because the protocol relies on its prepared transactions. Both shops have the same operator
// number, rooms and items, so their bill and shift numbers coincide, and only the shop itself can
// tell their rows apart in the member database.
class MemberLinkTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (!test::engineAvailable(Engine::PostgreSQL))
            GTEST_SKIP() << "QARVO_TEST_PG is not set";
        memberDatabase_ = std::make_unique<test::TestDatabase>(Engine::PostgreSQL);
        // A test server started before it allowed prepared transactions (tools/pg-test-server.sh).
        if (!MemberServerProblem(members()).isEmpty())
            GTEST_SKIP() << "the test server has max_prepared_transactions = 0";
        members().pinClock(kAt);
        members().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1, 'VIP')"));
        members().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hydj, hyfl, hyflms, Status, czje, Kcsje, xfze, dqjf, "
                                      "Ktz, kjf) VALUES (?, 'C8001', 'S8001', '张伟', '0001', 'CZ', '储值卡', 'KY', 100, 100, 0, 0, "
                                      "FALSE, FALSE)"),
                       {kLinkedMember});
        // The shops come after the member database, since openShop stores its address in their
        // sessions.
        a_ = openShop(QStringLiteral("A1"), QStringLiteral("A0"));
        b_ = openShop(QStringLiteral("B1"), QStringLiteral("B0"));
        prompter_.fallback = true;
    }

    void TearDown() override {
        // The hook outlives the fixture and may refer to a test's locals, so it is removed before
        // the resolver runs. TearDown also runs after a skipped SetUp, when the shops have no
        // database yet; the check in the loop is for that case.
        SetTwoPhaseFaultHook({});
        // A prepared transaction left behind would keep the member schema from being dropped.
        for (Shop* shop : {&a_, &b_})
            if (shop->database)
                ResolveMemberCommits(shop->db(), members());
    }

    Database& members() { return memberDatabase_->db(); }

    // Fills a shop with one station, one area, two free rooms and two items: F at 98 and TEA at
    // 15. The database sits behind a pointer, so it stays where it is when the shop is returned
    // and assigned to a_ or b_.
    Shop openShop(const QString& station, const QString& area) {
        Shop shop;
        shop.database = std::make_unique<test::TestDatabase>(GetParam());
        Database& db = shop.db();
        db.pinClock(kAt);
        db.exec(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sy_jb) VALUES (?, ?, TRUE)"), {station, station});
        db.exec(QStringLiteral("INSERT INTO bmgl (PartCode, Partname) VALUES (?, ?)"), {area, area});
        db.exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1, 'VIP')"));
        db.exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_Status, BF_syd) VALUES ('101', '101', '001', 0, ?), "
                               "('102', '102', '001', 0, ?)"),
                {area, area});
        db.exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('01', '足疗', 'XMFL')"));
        db.exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, xmlb, Xmdw, xmxsj, xmStop, xmxs, xmzs, xmzk, xmxyfw, Xmlong, Xmlz, "
                               "NOtVisible) VALUES ('F', '足浴', 'ZY', '01', '钟', 98, FALSE, TRUE, FALSE, TRUE, FALSE, 60, FALSE, '0'), "
                               "('TEA', '茶', 'C', '01', '壶', 15, FALSE, TRUE, FALSE, TRUE, FALSE, 0, FALSE, '0')"));
        Session& s = shop.session;
        s.operatorNo = QStringLiteral("001");  // the same number at both shops
        s.loggedIn = true;
        s.workstation.stationCode = station;
        s.workstation.areaCode = area;
        s.workstation.areaName = area;
        s.workstation.mayHandOver = true;
        s.workstation.memberServerLink = true;
        // The fixture keeps the member database; the session only borrows it.
        s.memberDb = &members();
        for (const QString& right : {kCheckInRight, kCheckoutRight, kCancelSettlementRight, kRechargeRight, QStringLiteral("czy_jb")})
            s.permissions.grant(right);
        return shop;
    }

    // The credit equals the cash, so nothing is given on top: a recharge of 200 takes the member's
    // opening balance from 100 to 300.
    OpResult recharge(Shop& shop, const char* amount) {
        RechargeRequest request;
        request.memberId = kLinkedMember;
        request.cashText = QString::fromLatin1(amount);
        request.creditText = request.cashText;
        request.method = kCashMethod;
        return Recharge(shop.db(), shop.session, prompter_, request).result;
    }

    // Takes a room from check-in to a bill that is ready to settle, so the room must be free. The
    // booking passes the price as 0, yet the bill comes to the item's list price, as the tests'
    // payments of 98 and 15 show. The checks are EXPECT because ASSERT returns without a value and
    // cannot be used in a function that returns one.
    CheckoutState openBill(Shop& shop, const QString& room, const QString& item) {
        CheckInRequest checkIn;
        checkIn.room = room;
        EXPECT_TRUE(CheckIn(shop.db(), shop.session, prompter_, checkIn).result.ok);
        BookingRequest booking;
        booking.room = room;
        booking.itemCode = item;
        booking.price = QStringLiteral("0");
        booking.quantity = QStringLiteral("1");
        EXPECT_TRUE(BookConsumption(shop.db(), shop.session, prompter_, booking).result.ok);
        CheckoutState bill = OpenCheckout(shop.db(), shop.session, room);
        RecomputeBill(shop.db(), shop.session, bill, DiscountChoice::none());
        return bill;
    }

    // Pays the whole amount from the member's balance. The card number is in lower case although
    // the member's row holds C8001, and the settlement is expected to go through all the same.
    static SettlementRequest byCard(Money amount) {
        SettlementRequest request;
        request.memberId = kLinkedMember;
        request.memberCardNo = QStringLiteral("c8001");
        request.memberName = QStringLiteral("张伟");
        request.payments = {{kCardMethod, amount}};
        return request;
    }

    // Closes the shop's open shift and returns the data of the report printed last, so the tests
    // compare the figures that reach the paper and not those of the outcome. Only the data of the
    // returned report is filled in.
    HandoverReport handOver(Shop& shop) {
        const HandoverOpening opening = OpenHandover(shop.db(), shop.session);
        EXPECT_TRUE(opening.result.ok);
        const HandoverOutcome outcome = HandOver(shop.db(), shop.session, prompter_, opening.period, QString(), {});
        EXPECT_TRUE(outcome.handedOver) << outcome.result.message.toStdString();
        EXPECT_FALSE(reports_.jobs.empty());
        HandoverReport report;
        report.data = reports_.jobs.back().data;
        return report;
    }

    Money balance() { return members().queryOne(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {kLinkedMember})->money(QStringLiteral("czje")); }

    // PostgreSQL lists prepared transactions for the whole server, not just the current database.
    // The filter on shop B's identity keeps out those of other shops and of tests running at the
    // same time.
    int preparedLeft() {
        return members().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_xacts WHERE gid LIKE 'qarvo:%' AND gid LIKE ?"),
                                {QStringLiteral("qarvo:") + ShopIdentity(b_.db()) + QStringLiteral(":%")})
            .toInt();
    }

    // Joins each row's values with a bar in the order of the columns, so a failed comparison shows
    // the whole row.
    static QStringList rows(const ReportDataset& set) {
        QStringList out;
        for (const QVariantList& row : set.rows) {
            QStringList values;
            for (const QVariant& value : row)
                values << value.toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // Declared before the shops and so destroyed after them, because their sessions hold a plain
    // pointer to this database.
    std::unique_ptr<test::TestDatabase> memberDatabase_;
    Shop a_, b_;
    test::ScriptedPrompter prompter_;
    test::RecordingReportOutput reports_;
};

TEST_P(MemberLinkTest, RechargeAtOneShopPaysAtTheOtherAndEachShiftCountsItsOwn) {
    members().exec(QStringLiteral("UPDATE hy SET kjf = TRUE, hydh = '13900001111' WHERE Id = ?"), {kLinkedMember});
    b_.session.workstation.memberNotices = true;
    for (Shop* shop : {&a_, &b_})
        shop->db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue, Intvalue) VALUES ('HYJFBZ', TRUE, 10)"));
    ASSERT_TRUE(recharge(a_, "200").ok);
    const SettlementOutcome atA = Settle(a_.db(), a_.session, openBill(a_, QStringLiteral("101"), QStringLiteral("F")),
                                         byCard(linkYuan("98")));
    ASSERT_TRUE(atA.result.ok) << atA.result.message.toStdString();
    // This bill will be cancelled. It must carry the same number as A's, or the cancellation would
    // not show that B leaves A's rows alone; hence the ASSERT on the numbers below.
    const SettlementOutcome cancelled = Settle(b_.db(), b_.session, openBill(b_, QStringLiteral("101"), QStringLiteral("F")),
                                               byCard(linkYuan("98")));
    ASSERT_TRUE(cancelled.result.ok);
    ASSERT_EQ(cancelled.billNumber, atA.billNumber);  // each shop numbers its own bills
    const SettlementOutcome kept = Settle(b_.db(), b_.session, openBill(b_, QStringLiteral("102"), QStringLiteral("TEA")),
                                          byCard(linkYuan("15")));
    ASSERT_TRUE(kept.result.ok);
    // 100 at the start, 200 recharged at A, then 98 paid at A and 98 and 15 at B: 300 - 98 - 98 -
    // 15 = 89. Cancelling B's bill of 98 brings it to 187.
    EXPECT_EQ(balance(), linkYuan("89"));
    ASSERT_TRUE(CancelSettlement(b_.db(), b_.session, cancelled.billNumber).ok);
    // B's refund and points go back; A's bill of the same number keeps its points line.
    EXPECT_EQ(balance(), linkYuan("187"));
    // The 10 points fit one point for each full 10 yuan: 9 for the 98 paid at A and 1 for the 15
    // paid at B. The points of the cancelled bill are gone again.
    EXPECT_EQ(members().scalar(QStringLiteral("SELECT dqjf FROM hy WHERE Id = ?"), {kLinkedMember}).toInt(), 10);
    EXPECT_EQ(members().scalar(QStringLiteral("SELECT COUNT(*) FROM JFmx WHERE jfzdh = ? AND jfsyd = 'A1'"), {atA.billNumber}).toInt(),
              1);
    // The texts to the member wait in the outbox of the shop that sends them.
    EXPECT_EQ(b_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM TSendMes")).toInt(), 4);  // two payments, two points lines
    EXPECT_EQ(members().scalar(QStringLiteral("SELECT COUNT(*) FROM TSendMes")).toInt(), 0);
    // Neither shop keeps member rows of its own.
    for (Shop* shop : {&a_, &b_})
        EXPECT_EQ(shop->db().scalar(QStringLiteral("SELECT COUNT(*) FROM hy")).toInt() +
                      shop->db().scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")).toInt() +
                      shop->db().scalar(QStringLiteral("SELECT COUNT(*) FROM JFmx")).toInt(),
                  0);

    // Both shops' first shift has the same number; each counts its own recharges and payments.
    const HandoverReport shiftA = handOver(a_);
    // Only the recharge was paid in cash; the 98 from the card adds nothing to the cash due. B
    // took no cash, so its figure is 0.00 although the recharge is in the database that both shops
    // read.
    EXPECT_EQ(shiftA.data.variables.at(QStringLiteral("应交现金")), QStringLiteral("200.00"));
    EXPECT_EQ(rows(shiftA.data.datasets.at(QStringLiteral("recharges"))), QStringList{"0001|银卡|现金|200.00|0.00|200.00"});
    EXPECT_EQ(rows(shiftA.data.datasets.at(QStringLiteral("payments"))), QStringList{QStringLiteral("储值卡|98.00")});
    const HandoverReport shiftB = handOver(b_);
    EXPECT_EQ(shiftB.data.variables.at(QStringLiteral("应交现金")), QStringLiteral("0.00"));
    EXPECT_TRUE(shiftB.data.datasets.at(QStringLiteral("recharges")).rows.empty());
    // The cancelled 98 no longer counts among B's payments.
    EXPECT_EQ(rows(shiftB.data.datasets.at(QStringLiteral("payments"))), QStringList{QStringLiteral("储值卡|15.00")});
    EXPECT_EQ(members().scalar(QStringLiteral("SELECT Czjbbc FROM hycz")).toString(), QStringLiteral("2024030000"));

    // The shared check needs both shops at once, because the member's balance is made up of rows
    // from each; the other two look at one shop with the member database.
    EXPECT_EQ(SharedMemberViolations(members(), {&a_.db(), &b_.db()}), QStringList());
    EXPECT_EQ(ShopInvariantViolations(a_.db(), &members()), QStringList());
    EXPECT_EQ(ShopInvariantViolations(b_.db(), &members()), QStringList());
}

// A crash at each step of the protocol, then the resolver: the bill and its debit both stand (the
// shop had committed) or neither does.
TEST_P(MemberLinkTest, ACrashAtAnyStepEndsWithBothSidesOrNeither) {
    ASSERT_TRUE(recharge(b_, "500").ok);
    // The shop's commit is the decision. A crash before it ends with nothing done, even if the
    // member side is already prepared; a crash after it ends with the bill paid.
    const struct {
        TwoPhaseStep step;
        bool settled;
    } cases[] = {{TwoPhaseStep::BeforePrepare, false}, {TwoPhaseStep::MemberPrepared, false}, {TwoPhaseStep::ShopCommitted, true}};
    // 600 at first, from the opening 100 and the recharge of 500. The first two rounds each take
    // 98 only through the retry at their end, the third through the resolver: 502, 404, 306.
    Money expected = balance();
    QString room = QStringLiteral("101");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        const CheckoutState bill = openBill(b_, room, QStringLiteral("F"));
        SetTwoPhaseFaultHook([&c](TwoPhaseStep step) {
            if (step == c.step)
                throw SimulatedCrash();
        });
        // Not ok in all three rounds, including the one where the shop has committed: the crash
        // cuts the call off before it can report success, so only the state after the resolver
        // tells what happened.
        EXPECT_FALSE(Settle(b_.db(), b_.session, bill, byCard(linkYuan("98"))).result.ok);
        SetTwoPhaseFaultHook({});
        // The program starts again on new connections and resolves what was left.
        const std::unique_ptr<Database> shop = b_.database->connectAnother();
        // A prepared transaction belongs to no connection, so the resolver can finish it from a
        // new one.
        const std::unique_ptr<Database> member = memberDatabase_->connectAnother();
        EXPECT_EQ(ResolveMemberCommits(*shop, *member).undecided, 0);
        EXPECT_EQ(preparedLeft(), 0);
        if (c.settled)
            expected -= linkYuan("98");
        EXPECT_EQ(balance(), expected);
        // A settled group has no open consumption left under its room; one that was not settled
        // keeps its single line.
        EXPECT_EQ(shop->scalar(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE fth = ?"), {room}).toInt(), c.settled ? 0 : 1);
        EXPECT_EQ(SharedMemberViolations(members(), {&b_.db()}), QStringList());
        EXPECT_EQ(ShopInvariantViolations(b_.db(), &members()), QStringList());
        if (!c.settled) {  // the group stands as it was and settles now
            ASSERT_TRUE(Settle(b_.db(), b_.session, bill, byCard(linkYuan("98"))).result.ok);
        }
        // Read again because the retry has taken its own 98, which the next round must start from.
        expected = balance();
        room = room == QStringLiteral("101") ? QStringLiteral("102") : QStringLiteral("101");
    }
    EXPECT_EQ(SharedMemberViolations(members(), {&b_.db()}), QStringList());
}

// Failures the program lives through are settled at once: an error after the prepare rolls both
// sides back ("结账失败！", nothing done); a member commit that fails after the shop committed
// leaves a paid bill whose debit the resolver commits.
TEST_P(MemberLinkTest, AFailureItLivesThroughIsSettledAtOnceOrByTheResolver) {
    ASSERT_TRUE(recharge(b_, "100").ok);
    const Money before = balance();
    const CheckoutState bill = openBill(b_, QStringLiteral("101"), QStringLiteral("F"));
    // A DbError is a failure the program can handle, so Settle cleans up itself. A SimulatedCrash
    // stands for a program that is gone and leaves the prepared transaction to the resolver.
    SetTwoPhaseFaultHook([](TwoPhaseStep step) {
        if (step == TwoPhaseStep::MemberPrepared)
            throw DbError(QStringLiteral("the shop's disk is full"));
    });
    EXPECT_EQ(Settle(b_.db(), b_.session, bill, byCard(linkYuan("98"))).result.message, kSettlementFailedText);
    EXPECT_EQ(preparedLeft(), 0);
    EXPECT_EQ(balance(), before);

    SetTwoPhaseFaultHook([](TwoPhaseStep step) {
        if (step == TwoPhaseStep::ShopCommitted)
            throw DbError(QStringLiteral("the member server went away"));
    });
    // The same bill can be used again since the failed attempt changed nothing. This time the
    // result is ok although the member commit fails: the shop has committed, so the bill is paid
    // and the debit is only late.
    EXPECT_TRUE(Settle(b_.db(), b_.session, bill, byCard(linkYuan("98"))).result.ok);
    SetTwoPhaseFaultHook({});
    // Until the resolver commits it, the debit is held in the prepared transaction and does not
    // show in the balance, which then goes from 200 to 102.
    EXPECT_EQ(preparedLeft(), 1);
    const ResolverReport resolved = ResolveMemberCommits(b_.db(), members());
    EXPECT_EQ(resolved.committed, 1);
    EXPECT_EQ(preparedLeft(), 0);
    EXPECT_EQ(balance(), before - linkYuan("98"));
    EXPECT_EQ(SharedMemberViolations(members(), {&b_.db()}), QStringList());
}

// The shop's connection dies between the prepare and its commit: the shop's connection is opened
// again at once and shows no decision, so both sides are rolled back on the spot, the operator is
// told nothing was done and may settle again, and the group settles once.
TEST_P(MemberLinkTest, AShopConnectionLostBeforeItsCommitRollsBothSidesBackAndSaysSo) {
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an embedded file has no connection to lose";
    ASSERT_TRUE(recharge(b_, "100").ok);
    const Money before = balance();
    const CheckoutState bill = openBill(b_, QStringLiteral("101"), QStringLiteral("F"));
    // The settlement gets a connection of its own, so that b_.db() stays alive to end it and to
    // check the result afterwards. The clock is pinned per connection and has to be set here too.
    std::unique_ptr<Database> station = b_.database->connectAnother();
    station->pinClock(kAt);
    const int backend = station->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    // Ends the station's server process once the member side is prepared, which is before the
    // shop's commit. The station finds out only when it next uses its connection.
    SetTwoPhaseFaultHook([&](TwoPhaseStep step) {
        if (step == TwoPhaseStep::MemberPrepared)
            b_.db().query(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});
    });
    const SettlementOutcome lost = Settle(*station, b_.session, bill, byCard(linkYuan("98")));
    SetTwoPhaseFaultHook({});
    EXPECT_FALSE(lost.result.ok);
    // The outcome is known because the new connection finds no decision by the shop; without that
    // look the operator could not be told whether to settle again.
    EXPECT_FALSE(lost.outcomeUnknown);
    EXPECT_TRUE(lost.result.message.contains(kNotLandedNote)) << lost.result.message.toStdString();
    EXPECT_EQ(preparedLeft(), 0);
    EXPECT_EQ(balance(), before);

    const SettlementOutcome again = Settle(b_.db(), b_.session, bill, byCard(linkYuan("98")));
    ASSERT_TRUE(again.result.ok) << again.result.message.toStdString();
    EXPECT_EQ(preparedLeft(), 0);
    EXPECT_EQ(balance(), before - linkYuan("98"));
    EXPECT_EQ(SharedMemberViolations(members(), {&b_.db()}), QStringList());
}

// The global id names shop, station, kind and ledger row in letters, digits and "_:" only, so a
// station code with a quote or Chinese characters can neither break nor inject into the statement.
TEST_P(MemberLinkTest, TheGlobalIdNamesShopStationAndRowInSafeCharacters) {
    // Characters other than letters and digits are written as an underscore and their UTF-8 bytes
    // in hex: 前 becomes _E5898D, 台 becomes _E58FB0 and the quote _27. The 1 stays as it is, which
    // gives the _271 at the end of the expected station part.
    b_.session.workstation.stationCode = QStringLiteral("前台'1");
    // The crash after the prepare leaves the transaction on the server, where its id can be read.
    SetTwoPhaseFaultHook([](TwoPhaseStep step) {
        if (step == TwoPhaseStep::MemberPrepared)
            throw SimulatedCrash();
    });
    EXPECT_FALSE(recharge(b_, "100").ok);
    SetTwoPhaseFaultHook({});
    const QString gid = members().scalar(QStringLiteral("SELECT gid FROM pg_prepared_xacts WHERE gid LIKE ?"),
                                         {QStringLiteral("qarvo:") + ShopIdentity(b_.db()) + QStringLiteral(":%")})
                            .toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^qarvo:[0-9a-f]{16}:_E5898D_E58FB0_271:recharge:CZ2403050000:[0-9a-f]{8}$"))
                    .match(gid)
                    .hasMatch())
        << gid.toStdString();
    // The shop never committed the recharge, so the resolver rolls the member side back and the
    // balance stays at the opening 100.
    EXPECT_EQ(ResolveMemberCommits(b_.db(), members()).rolledBack, 1);
    EXPECT_EQ(balance(), linkYuan("100"));
}

// Only the engine of the shops varies here; SetUp skips each of these runs when there is no
// PostgreSQL server for the members.
INSTANTIATE_TEST_SUITE_P(ShopEngines, MemberLinkTest, ::testing::ValuesIn(test::testEngines()), test::engineName);

}  // namespace
