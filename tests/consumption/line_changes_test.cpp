/*
 * Checks how returning, repricing, transferring and counting down change a booked line, reading
 * the result back from Tlbxf, TJSxf, ygzl and the stock. A booking gets a number, stored as Pkid;
 * a return leaves that row's quantity alone and adds a negative row under the same number with a T
 * appended, so net quantity and room total are sums over both. The helpers book and change lines
 * in room 101 by that number. The later tests run the same operations from several database
 * connections, where a second operation must see what the first one committed.
 */
#include "consumption/consumption_lines.h"
#include "consumption/line_changes.h"
#include "consumption/line_transfer.h"
#include "consumption_fixture.h"
#include "data/database.h"
#include "support/lock_race.h"
#include "support/stations_at_once.h"

#include <functional>

using namespace qarvo;
using test::ConsumptionTest;
using test::kBookingTime;

class LineChangesTest : public ConsumptionTest {
protected:
    // A line at a typed price: 果盘 (0003) is sold at market price.
    QString bookAt(const QString& item, const QString& price, const QString& quantity, const QString& technicians = {},
                   TurnChoice turn = TurnChoice::Rotation) {
        BookingRequest request;
        request.room = QStringLiteral("101");
        request.itemCode = item;
        request.price = price;
        request.quantity = quantity;
        request.technicians = technicians;
        request.turn = turn;
        const BookingOutcome outcome = BookConsumption(db(), session, prompter, request);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a QString. A failed booking is therefore reported and the test
        // goes on with whatever number came back.
        EXPECT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        return outcome.consumptionNumber;
    }
    LineChangeOutcome giveBack(const QString& number, const QString& quantity,
                               const QString& reason = QStringLiteral("客人不要")) {
        // Looks up the row key on each call, so it needs the number of an existing row. A return
        // row can be passed as well, by adding T to the number.
        return ReturnLine(db(), session, {rowKeyOf(number), quantity, reason});
    }
    LineChangeOutcome reprice(const QString& number, const QString& price, const QString& technicians = {},
                              TurnChoice turn = TurnChoice::Rotation, const QString& attendant = {}) {
        return ModifyLine(db(), session, prompter, {rowKeyOf(number), price, technicians, turn, attendant});
    }
    // Returns carry negative amounts, so the sum is what the room owes: 3 x 20 booked and 1
    // returned gives 60 - 20 = 40.
    double roomTotal() { return db().scalar(QStringLiteral("SELECT SUM(xfje) FROM Tlbxf WHERE fth = '101'")).toDouble(); }
    double amountOf(const QString& pkid) {
        return db().scalar(QStringLiteral("SELECT SUM(xfje) FROM Tlbxf WHERE Pkid = ?"), {pkid}).toDouble();
    }
    double commissionOf(const QString& staffNo) {
        return db().scalar(QStringLiteral("SELECT Jstc FROM TJSxf WHERE jsgh = ?"), {staffNo}).toDouble();
    }
};

TEST_P(LineChangesTest, ReturnsTakeTheNetQuantityDownToZeroAndNoFurther) {
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("3"));
    ASSERT_DOUBLE_EQ(roomTotal(), 60.0);
    struct Case { const char* quantity; const char* message; double net; double total; };
    // The rows build on each other and must stay in this order: net 3 goes to 2, a return of 3 is
    // refused, a return of 2 reaches exactly 0, and after that even 1 is too much.
    const Case cases[] = {
        {"1", "", 2, 40},
        {"3", "可退的数量不足！", 2, 40},
        {"2", "", 0, 0},
        {"1", "可退的数量不足！", 0, 0},
    };
    for (const Case& c : cases) {
        const LineChangeOutcome outcome = giveBack(fruit, QString::fromLatin1(c.quantity));
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message)) << c.quantity;
        EXPECT_EQ(outcome.result.ok, QString::fromUtf8(c.message).isEmpty()) << c.quantity;
        EXPECT_DOUBLE_EQ(NetQuantity(db(), fruit), c.net) << c.quantity;
        EXPECT_DOUBLE_EQ(roomTotal(), c.total) << c.quantity;
    }
    // Two returns succeeded and share the number, so ordering by row_key picks the earlier one,
    // with quantity -1 and amount -20.00.
    const auto first = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ? ORDER BY row_key"),
                                     {fruit + QLatin1Char('T')});
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->number(QStringLiteral("xssl")), -1.0);
    EXPECT_EQ(first->money(QStringLiteral("xfje")), Money::fromCents(-2000));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT xssl FROM Tlbxf WHERE Pkid = ?"), {fruit}).toDouble(), 3.0);
    // A return line is never returned itself.
    EXPECT_EQ(giveBack(fruit + QLatin1Char('T'), QStringLiteral("1")).result.message, QStringLiteral("可退的数量不足！"));
}

TEST_P(LineChangesTest, ReturnInputIsCheckedInOrder) {
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("3"));
    struct Case { const char* quantity; const char* reason; const char* message; LineChangeField focus; };
    // The first row lacks both quantity and reason and gets the quantity message, which shows that
    // quantity is checked first. 0.0004 is refused like 0, which it equals at three decimals, and
    // a reason of blanks counts as missing.
    const Case cases[] = {
        {"", "", "请填写退单数量！", LineChangeField::Quantity},
        {"1.2.3", "", "数量不是合法的数字！", LineChangeField::Quantity},
        {"0.0004", "", "退单数量不能小于0！", LineChangeField::Quantity},
        {"0", "原因", "退单数量不能小于0！", LineChangeField::Quantity},
        {"1", "  ", "请填写退单备注！", LineChangeField::Reason},
    };
    for (const Case& c : cases) {
        const LineChangeOutcome outcome = giveBack(fruit, QString::fromLatin1(c.quantity), QString::fromUtf8(c.reason));
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message)) << c.quantity;
        EXPECT_EQ(outcome.focus, c.focus) << c.quantity;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 1);
}

TEST_P(LineChangesTest, APartReturnCopiesTheLine) {
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("45"), QStringLiteral("1.5"));
    db().exec(QStringLiteral("UPDATE Tlbxf SET xfbz = '少冰', fwygh = '801'"));
    ASSERT_TRUE(giveBack(fruit, QStringLiteral("0.5")).result.ok);
    EXPECT_EQ(QString::number(NetQuantity(db(), fruit), 'f', 3), QStringLiteral("1.000"));
    const auto back = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {fruit + QLatin1Char('T')});
    ASSERT_TRUE(back);
    // 0.5 x 45.00 = 22.50, negative on the return, while dqdj stays the full positive unit price.
    EXPECT_EQ(back->money(QStringLiteral("xfje")), Money::fromCents(-2250));
    EXPECT_DOUBLE_EQ(back->number(QStringLiteral("xssl")), -0.5);
    EXPECT_EQ(back->money(QStringLiteral("dqdj")), Money::fromCents(4500));
    EXPECT_EQ(back->text(QStringLiteral("xfPk")), fruit);
    EXPECT_EQ(back->text(QStringLiteral("xfhb")), QStringLiteral("101"));
    EXPECT_EQ(back->text(QStringLiteral("xfbz")), QStringLiteral("少冰"));
    EXPECT_EQ(back->text(QStringLiteral("fwygh")), QStringLiteral("801"));
    EXPECT_EQ(back->text(QStringLiteral("Users")), session.operatorNo);
    EXPECT_EQ(back->dateTime(QStringLiteral("xfsj")), kBookingTime);
    EXPECT_EQ(back->text(QStringLiteral("xfzs")), QStringLiteral("否"));
}

TEST_P(LineChangesTest, StockComesBackOnlyWhenKept) {
    struct Case { bool kept; double stockAfter; };
    for (const Case& c : {Case{true, 9.0}, Case{false, 7.0}}) {
        // Stock is reset each round: 10 - 3 booked = 7, and the 2 returned give 9 when stock
        // keeping is on and leave 7 when it is off. The booking itself runs with it on both times,
        // so the switch affects only the return.
        db().exec(QStringLiteral("UPDATE kcmx SET kcxmsl = 10"));
        setStockKeeping(true);
        const QString cola = bookAt(QStringLiteral("0001"), QStringLiteral("0"), QStringLiteral("3"));
        setStockKeeping(c.kept);
        ASSERT_TRUE(giveBack(cola, QStringLiteral("2")).result.ok);
        EXPECT_DOUBLE_EQ(stock(), c.stockAfter) << c.kept;
    }
}

TEST_P(LineChangesTest, RepricingAPartlyReturnedLineRepricesItsReturns) {
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("3"));
    db().exec(QStringLiteral("UPDATE Tlbxf SET sjdh = 'A1', xfbz = '备注'"));
    ASSERT_TRUE(giveBack(fruit, QStringLiteral("1")).result.ok);
    db().pinClock(kBookingTime.addSecs(600));
    const LineChangeOutcome outcome = reprice(fruit, QStringLiteral("10"), {}, TurnChoice::Rotation, QStringLiteral("801"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // The line goes from 3 x 20 to 3 x 10 = 30 and its return from -20 to -10, so the room owes
    // 20. Leaving the return at the old price would give 30 - 20 = 10.
    EXPECT_DOUBLE_EQ(amountOf(fruit), 30.0);
    EXPECT_DOUBLE_EQ(amountOf(fruit + QLatin1Char('T')), -10.0);
    EXPECT_DOUBLE_EQ(roomTotal(), 20.0);
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {fruit});
    EXPECT_EQ(line->money(QStringLiteral("xsdj")), Money::fromCents(1000));
    EXPECT_EQ(line->text(QStringLiteral("sjdh")), QString());
    EXPECT_EQ(line->text(QStringLiteral("xfbz")), QString());
    EXPECT_EQ(line->dateTime(QStringLiteral("xfsj")), kBookingTime.addSecs(600));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE fwygh = '801' AND dqdj = 10")), 2);
    // A malformed price and an attempt on the return row itself are refused, and the total shows
    // that neither changed an amount.
    EXPECT_EQ(reprice(fruit, QStringLiteral("1.2.3")).result.message, QStringLiteral("项目单价不是一个合法的实数！"));
    EXPECT_EQ(reprice(fruit + QLatin1Char('T'), QStringLiteral("5")).result.message, QStringLiteral("没有可操作的项目！"));
    EXPECT_DOUBLE_EQ(roomTotal(), 20.0);
}

TEST_P(LineChangesTest, AComplimentaryLineAndItsReturnsStayFree) {
    const QString cola = bookAt(QStringLiteral("0001"), QStringLiteral("0"), QStringLiteral("3"));
    prompter.fallback = true;
    ASSERT_TRUE(MakeComplimentary(db(), session, prompter, rowKeyOf(cola), [] { return std::optional<QString>(); }).ok);
    ASSERT_TRUE(giveBack(cola, QStringLiteral("1")).result.ok);
    ASSERT_TRUE(reprice(cola, QStringLiteral("12")).result.ok);
    // The price 12 is kept in xsdj on both rows, while dqdj and xfje stay 0, so repricing does not
    // bring back a charge.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE dqdj = 0 AND xfje = 0 AND xsdj = 12")), 2);
    EXPECT_DOUBLE_EQ(roomTotal(), 0.0);
}

TEST_P(LineChangesTest, NewTechniciansTakeTheLineAndTheOldOneStaysBusy) {
    const QString bath = bookAt(QStringLiteral("0002"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("101"));
    // The clock is moved on so that the times written by the change differ from those of the
    // booking.
    db().pinClock(kBookingTime.addSecs(900));
    struct Case { const char* technicians; const char* attendant; const char* message; LineChangeField focus; };
    // Number 109 is unknown, whereas 101 exists as a technician and is still refused as attendant.
    // The expected focus names the field at fault in each case.
    const Case refusals[] = {
        {"109", "", "技师工号109不存在！", LineChangeField::Technicians},
        {"102", "101", "服务工号不存在！", LineChangeField::Attendant},
    };
    for (const Case& c : refusals) {
        const LineChangeOutcome outcome = reprice(bath, QStringLiteral("88"), QString::fromLatin1(c.technicians),
                                                  TurnChoice::Requested, QString::fromLatin1(c.attendant));
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.focus, c.focus);
    }
    prompter.fallback = true;
    const LineChangeOutcome outcome = reprice(bath, QStringLiteral("88"), QStringLiteral("102"), TurnChoice::Requested,
                                              QStringLiteral("801"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.technicians, QStringList{QStringLiteral("102")});
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {bath});
    EXPECT_EQ(line->text(QStringLiteral("jsgh")), QStringLiteral("102"));
    EXPECT_TRUE(line->flag(QStringLiteral("xfdz")));
    EXPECT_FALSE(line->flag(QStringLiteral("xflz")));
    const auto rows = db().query(QStringLiteral("SELECT * FROM TJSxf WHERE xfid = ?"), {bath});
    // A single row means the technician row was replaced and not added to, so 101 no longer has a
    // row for this line.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("jsgh")), QStringLiteral("102"));
    EXPECT_EQ(rows[0].dateTime(QStringLiteral("fwxfsj")), kBookingTime.addSecs(900));
    // The end is counted from the time of the change, not of the booking: 900 seconds plus one
    // hour.
    EXPECT_EQ(rows[0].dateTime(QStringLiteral("fwxzsj")), kBookingTime.addSecs(900 + 3600));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygStatus = '忙' AND bfbm = '101' AND yggh IN ('101', '102')")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ygfwlb FROM ygzl WHERE yggh = '102'")).toString(), QStringLiteral("点"));
    EXPECT_EQ(LineTurn(*LoadLine(db(), rowKeyOf(bath))), TurnChoice::Requested);
}

TEST_P(LineChangesTest, ReturnsRecomputeTheTechnicianCommission) {
    // Set before the booking so that the amounts can be traced: the only nonzero rate below is
    // lztc, 10 with %, so 2 x 98 gives 19.6, and each return of 1 takes away 9.8. The 0 passed as
    // the typed price does not enter the sum.
    db().exec(QStringLiteral("UPDATE Xfxm SET xmxsj = 98 WHERE Xmbm = '0002'"));
    db().exec(QStringLiteral("INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB, dztc, dztclx, lztc, lztclx, jztc, jztclx, mztc, "
                             "mztclx, fwtc, fwtclx, dzJs, Dzbd, LzBd, jzbd, mzbd, tcfl) VALUES "
                             "('JS01', '0002', '0000', 0, '无', 10, '%', 0, '无', 0, '无', 0, '无', 0, 0, 5, 0, 0, 0)"));
    const QString bath = bookAt(QStringLiteral("0002"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("101"));
    EXPECT_DOUBLE_EQ(commissionOf(QStringLiteral("101")), 19.6);
    for (const double expected : {9.8, 0.0}) {
        ASSERT_TRUE(giveBack(bath, QStringLiteral("1")).result.ok);
        EXPECT_DOUBLE_EQ(commissionOf(QStringLiteral("101")), expected);
    }
}

TEST_P(LineChangesTest, ALineNoLongerPendingIsNeverChangedWithSuccess) {
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("3"));
    // Another workstation settles the room after this one read the line.
    auto other = testDatabase().connectAnother();
    other->exec(QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '101'"));
    // The line still exists, but the room is no longer open, so the change is refused under each
    // operation's own message and neither rows nor total move.
    EXPECT_EQ(giveBack(fruit, QStringLiteral("1")).result.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(reprice(fruit, QStringLiteral("10")).result.message, QStringLiteral("加单失败！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 1);
    EXPECT_DOUBLE_EQ(roomTotal(), 60.0);

    // The room is still closed here, yet the message is now about permission, so that check comes
    // first.
    session.permissions.clear();
    EXPECT_EQ(giveBack(fruit, QStringLiteral("1")).result.message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(reprice(fruit, QStringLiteral("10")).result.message, QStringLiteral("没有可操作的权限！"));
}

TEST_P(LineChangesTest, ConcurrentReturnsNeverTakeTheNetQuantityBelowZero) {
    constexpr int kStations = 3;
    constexpr int kAttempts = 3;
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("5"));
    const qint64 rowKey = rowKeyOf(fruit);
    std::vector<int> returned(kStations, 0);
    // Nine attempts compete for a quantity of 5, so five must succeed and four be refused,
    // whichever station gets them. Each station writes its own element of returned, so the counter
    // needs no lock.
    const auto errors = test::RunStationsAtOnce(testDatabase(), kStations, {}, [&](Database& station, int s) {
        for (int i = 0; i < kAttempts; ++i) {
            const LineChangeOutcome outcome = ReturnLine(station, session, {rowKey, QStringLiteral("1"), QStringLiteral("原因")});
            if (outcome.result.ok)
                ++returned[s];
            else if (outcome.result.message != QStringLiteral("可退的数量不足！"))
                throw std::runtime_error(outcome.result.message.toStdString());
        }
    });
    int total = 0;
    for (int s = 0; s < kStations; ++s) {
        EXPECT_EQ(errors[s], "") << "station " << s;
        total += returned[s];
    }
    EXPECT_EQ(total, 5);
    EXPECT_DOUBLE_EQ(NetQuantity(db(), fruit), 0.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE Pkid = ?"), {fruit + QLatin1Char('T')}), 5);
}

// The second return reads the net quantity only after the first has committed.
TEST_P(LineChangesTest, AReturnWaitingOnAnotherSeesItsQuantity) {
    const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("3"));
    const qint64 rowKey = rowKeyOf(fruit);
    LineChangeOutcome first, second;
    auto giveBackOn = [&](LineChangeOutcome& outcome, const char* quantity) {
        // quantity is copied because the parameter is gone once giveBackOn returns, while outcome
        // refers to first or second, which outlive the race.
        return [&, quantity](Database& station) {
            outcome = ReturnLine(station, session, {rowKey, QString::fromLatin1(quantity), QStringLiteral("原因")});
        };
    };
    // Each asks for 2 of 3. The first leaves 1, so the second must be refused; working from a net
    // read before the first commit, it would pass and leave -1.
    test::LockRace(testDatabase()).runInto("ReturnLine", giveBackOn(first, "2"), giveBackOn(second, "2"));
    EXPECT_TRUE(first.result.ok);
    EXPECT_EQ(second.result.message, QStringLiteral("可退的数量不足！"));
    EXPECT_DOUBLE_EQ(NetQuantity(db(), fruit), 1.0);
}

// "-", a transfer and a return racing on one line of quantity 2, in both orders: whichever comes
// second sees the first's result under the room lock, so the net quantity never falls below 0.
TEST_P(LineChangesTest, OperationsRacingAReturnNeverTakeTheNetBelowZero) {
    using Station = std::function<bool(Database&, qint64)>;
    // Takes 1 from 2, which is enough for a full return of 2 to fail afterwards; after such a
    // return the net is 0 and this fails instead.
    const Station minus = [&](Database& on, qint64 key) { return ChangeQuantity(on, session, key, -1).ok; };
    const Station transfer = [&](Database& on, qint64 key) {
        return TransferLine(on, session, {key, QStringLiteral("2"), QStringLiteral("104")}).result.ok;
    };
    const Station giveBackAll = [&](Database& on, qint64 key) {
        return ReturnLine(on, session, {key, QStringLiteral("2"), QStringLiteral("原因")}).result.ok;
    };
    // pauseAt has to name the operation that runs as first, since that is where the race holds it
    // while second starts.
    struct Case { const char* name; const char* pauseAt; Station first; Station second; bool secondRefused; };
    const Case cases[] = {
        {"minus, then return", "ChangeQuantity", minus, giveBackAll, true},
        {"return, then minus", "ReturnLine", giveBackAll, minus, true},
        {"transfer, then return", "TransferLine", transfer, giveBackAll, true},
        {"return, then transfer", "ReturnLine", giveBackAll, transfer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fruit = bookAt(QStringLiteral("0003"), QStringLiteral("20"), QStringLiteral("2"));
        const qint64 key = rowKeyOf(fruit);
        bool first = false, second = false;
        test::LockRace(testDatabase()).runInto(c.pauseAt, [&](Database& station) { first = c.first(station, key); },
                                               [&](Database& station) { second = c.second(station, key); });
        EXPECT_TRUE(first);
        EXPECT_EQ(second, !c.secondRefused);
        // Wherever the line went, it and its returns never owe less than nothing.
        EXPECT_GE(db().scalar(QStringLiteral("SELECT COALESCE(SUM(xssl), 0) FROM Tlbxf WHERE Pkid = ? OR Pkid = ?"),
                              {fruit, fruit + QLatin1Char('T')}).toDouble(), -0.0005);
        // Grouped by room because the transfer moves amounts to 104; one overall sum could hide a
        // negative room behind a positive one.
        EXPECT_GE(db().scalar(QStringLiteral("SELECT MIN(s) FROM (SELECT fth, SUM(xfje) AS s FROM Tlbxf GROUP BY fth) t")).toDouble(),
                  0.0);
    }
}

INSTANTIATE_ENGINES(LineChangesTest);
