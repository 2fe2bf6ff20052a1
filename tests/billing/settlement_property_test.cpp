// Random bills through the desk's own operations: whatever the lines, returns, complimentary marks,
// discount, rounding and split of payments, a settlement's money adds up and its cancellation
// gives every table back as it was. List prices are whole yuan and rates have two decimals, so each
// line's amount is exact in cents and the bill's sums must agree to the cent.

#include "billing/settlement_cancellation.h"
#include "consumption/line_changes.h"
#include "members/card_ledger.h"
#include "settlement_fixture.h"
#include "support/business_snapshot.h"

#include <random>

using namespace qarvo;
using test::yuan;

namespace {

const QString kPropertyMember = QStringLiteral("2403050000");
constexpr int kDefaultBills = 1000;

// An unset variable or one that is not a number reads as 0 in Qt, so it falls back to
// kDefaultBills just as zero and negative values do.
int billsToRun() {
    const int configured = qEnvironmentVariableIntValue("QARVO_PROPERTY_BILLS");
    return configured > 0 ? configured : kDefaultBills;
}

// The sum arrives as a double, so it is scaled to cents and rounded before any comparison. No
// matching rows give a NULL sum, which counts as zero.
Money sumOf(Database& db, const QString& sql, const Params& params) {
    return Money::fromCents(std::llround(db.scalar(sql, params).toDouble() * 100));
}

}  // namespace

// SetUp prepares the member, the customer and the settings once for a whole run of bills;
// clearTheDay resets the tables between them. The helpers draw from one shared generator, so
// adding or reordering a draw changes every later bill.
class SettlementPropertyTest : public test::SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one must stop
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        session.permissions.grant(kCancelSettlementRight);
        prompter.fallback = true;
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1.2, 'VIP')"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status, czje, Kcsje, xfze, dqjf, Ktz, kjf) "
                                 "VALUES (?, '8001', '张伟', '0001', 'KY', 100000, 100000, 0, 0, FALSE, TRUE)"),
                  {kPropertyMember});
        db().exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C01', '某公司', '有效', 0)"));
        // Both codes are deleted first so that each ends up with a single row. setRandomRounding
        // only updates the JZYSJE row and would change nothing if it were absent.
        db().exec(QStringLiteral("DELETE FROM xtcs WHERE code IN ('HYJFBZ', 'JZYSJE')"));
        db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue, Intvalue) VALUES ('HYJFBZ', TRUE, 10)"));
        db().exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue, Zmvalue1) VALUES ('JZYSJE', '', '0.00')"));
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    // Both ends are included, so a share can be zero or all that is left. The distribution
    // requires low not above high, hence the separate answer for zero or negative amounts.
    Money upTo(Money most) { return Money::fromCents(most.cents() <= 0 ? 0 : std::uniform_int_distribution<qint64>(0, most.cents())(random)); }

    // Rooms, lines, returns and complimentary marks of one random bill; its checkout room.
    void bookRandomBill() {
        const bool twoRooms = chance(40);
        checkIn(QStringLiteral("101"));
        if (twoRooms) {
            checkIn(QStringLiteral("102"));
            ASSERT_TRUE(AddRoomToCheckout(db(), session, prompter, QStringLiteral("101"), QStringLiteral("102")).ok);
        }
        const QString items[] = {QStringLiteral("F"), QStringLiteral("TEA"), QStringLiteral("FRUIT"), QStringLiteral("CIG")};
        const int lines = pick(1, 4);
        for (int i = 0; i < lines; ++i) {
            const QString item = items[pick(0, 3)];
            const QString room = twoRooms && chance(50) ? QStringLiteral("102") : QStringLiteral("101");
            const int quantity = pick(1, 3);
            // The temporary QByteArray lives until the end of the full expression, so the pointer
            // stays valid while book runs.
            const QString number = book(room, item, QByteArray::number(quantity).constData(),
                                        item == QLatin1String("F") ? QStringLiteral("201") : QString());
            if (item == QLatin1String("FRUIT") && chance(50))
                giveAway(number);
            // Up to the full quantity can go back: a line of 3 may lose 1, 2 or all 3. ReturnLine
            // wants the row key, while book gave the Pkid, so the key is looked up first.
            if (quantity >= 2 && chance(30)) {
                const qint64 key = db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE Pkid = ?"), {number}).toLongLong();
                ASSERT_TRUE(ReturnLine(db(), session, {key, QString::number(pick(1, quantity)), QStringLiteral("不要了")}).result.ok);
            }
        }
    }

    DiscountChoice randomDiscount(const CheckoutState& bill) {
        switch (pick(0, 3)) {
        case 1: return firstScheme();
        // Steps of 0.05 keep the rate at two decimals: 10 to 20 give 0.50 to 1.00 here, and 12 to
        // 20 give 0.60 to 1.00 per item.
        case 2: return DiscountChoice::wholeBill(pick(10, 20) * 0.05);
        case 3: {
            std::vector<ItemRate> rates;
            // The rate is drawn per line and tied to its row key, so two lines of one item can
            // differ.
            for (const BillLine& line : bill.lines)
                rates.push_back({line.itemCode, pick(12, 20) * 0.05, line.rowKey});
            return DiscountChoice::perItem(rates);
        }
        default: return DiscountChoice::none();
        }
    }

    void setRandomRounding() {
        static const char* const forms[][2] = {{"0.00", ""}, {"0.0", "+"}, {"0.0", "-"}, {"0.0", "45"},
                                               {"0", "+"},    {"0", "-"},  {"0", "45"}};
        const auto& form = forms[pick(0, 6)];
        // The pair is stored crosswise: form[1] goes to Zmvalue and form[0] to Zmvalue1.
        db().exec(QStringLiteral("UPDATE xtcs SET Zmvalue = ?, Zmvalue1 = ? WHERE code = 'JZYSJE'"),
                  {QString::fromLatin1(form[1]), QString::fromLatin1(form[0])});
    }

    SettlementRequest randomPayments(Money due, bool member) {
        SettlementRequest request;
        Money left = due;
        // Each accepted method draws from what the earlier ones left, so the shares stay within
        // the due amount and the remainder falls to cash.
        const auto take = [&](const QString& method, bool allowed) {
            if (!allowed || !chance(50))
                return;
            const Money amount = upTo(left);
            left -= amount;
            request.payments.push_back({method, amount});
        };
        if (member) {
            request.memberId = kPropertyMember;
            request.memberName = QStringLiteral("张伟");
        }
        take(kCardMethod, member);
        const bool account = chance(30);
        if (account) {
            request.customerCode = QStringLiteral("C01");
            request.customerName = QStringLiteral("某公司");
        }
        take(kAccountMethod, account);
        take(kVoucherMethod, true);
        take(QStringLiteral("微信"), true);
        // Cash closes the gap and may overpay by up to 50 whole yuan. With 45.00 due and 20.00 on
        // the card, 25.00 is left; draws of 1 and 5 add 500 cents, so cash is 30.00 and 5.00 must
        // come back as change.
        request.payments.push_back({kCashMethod, left + Money::fromCents(100LL * pick(0, 1) * pick(0, 50))});
        return request;
    }

    // Every pending and archived row goes; the rooms are free and the member and customer start again.
    void clearTheDay() {
        for (const char* table : {"Tlbxf", "TJSxf", "TBFXf", "lbxf", "Fkmx", "Jzzd", "JSxf", "BFXf", "JzBFH", "Ygtcmx", "Cus_FKls",
                                  "JFmx"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_zsp = BF_bm, BF_Start = NULL, BF_ktr = '', Bf_Remark = ''"));
        db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '闲', bfbm = '', Ygfwlb = ''"));
        db().exec(QStringLiteral("UPDATE hy SET czje = 100000, Kcsje = 100000, xfze = 0, dqjf = 0"));
        db().exec(QStringLiteral("UPDATE Cus_Gz SET cusje = 0"));
    }

    // The fixed seed repeats the same sequence of draws on each run, so a failing index from the
    // trace can be reached again.
    std::mt19937 random{20261215};
};

TEST_P(SettlementPropertyTest, MoneyAddsUpAndCancellationRestoresEverything) {
    const int bills = billsToRun();
    for (int i = 0; i < bills && !HasFailure(); ++i) {
        SCOPED_TRACE(i);
        // The rounding form is set before the bill is opened, so opening, recomputing and settling
        // all work under the same one.
        setRandomRounding();
        bookRandomBill();
        CheckoutState bill = openBill(QStringLiteral("101"));
        ASSERT_TRUE(RecomputeBill(db(), session, bill, randomDiscount(bill)).ok);
        const bool member = chance(50);
        const SettlementRequest request = randomPayments(bill.totals.due, member);
        const QStringList before = test::BusinessSnapshot(db(), QStringLiteral("-"));

        const SettlementOutcome outcome = Settle(db(), session, bill, request);
        ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        const QString number = outcome.billNumber;
        const auto header = db().queryOne(QStringLiteral("SELECT xfje, yhje, zsje, ysje FROM Jzzd WHERE Zdh = ?"), {number});
        ASSERT_TRUE(header);
        const Money due = header->money(QStringLiteral("ysje"));
        EXPECT_EQ(due, bill.totals.due);
        Money paid;
        for (const PaymentAmount& p : request.payments)
            paid += p.amount;
        // Only the due amount is booked, not the cash handed over: 50.00 paid against 45.00 due
        // leaves 45.00 here and 5.00 in outcome.change.
        EXPECT_EQ(sumOf(db(), QStringLiteral("SELECT SUM(fkje) FROM Fkmx WHERE fkZdh = ?"), {number}), due);
        EXPECT_EQ(paid - outcome.change, due);
        // The archived lines are compared with the header before rounding, since ysje may have
        // been rounded away from their sum.
        EXPECT_EQ(sumOf(db(), QStringLiteral("SELECT SUM(xfje) FROM lbxf WHERE JZdh = ?"), {number}),
                  header->money(QStringLiteral("xfje")) - header->money(QStringLiteral("yhje")) - header->money(QStringLiteral("zsje")));
        EXPECT_EQ(db().queryOne(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {kPropertyMember})->money(QStringLiteral("czje")),
                  RebuiltBalance(db(), kPropertyMember));

        ASSERT_TRUE(CancelSettlement(db(), session, number).ok);
        const QStringList after = test::BusinessSnapshot(db(), number);
        for (qsizetype t = 0; t < before.size(); ++t)
            EXPECT_EQ(after[t].toStdString(), before[t].toStdString());
        // Rows that offset each other and rows that are gone both satisfy these two checks,
        // because an empty sum is zero.
        EXPECT_EQ(sumOf(db(), QStringLiteral("SELECT SUM(fkje) FROM Fkmx WHERE fkZdh = ?"), {number}), Money());
        EXPECT_EQ(sumOf(db(), QStringLiteral("SELECT SUM(xfje) FROM lbxf WHERE JZdh = ?"), {number}), Money());
        clearTheDay();
    }
}

INSTANTIATE_ENGINES(SettlementPropertyTest);
