/*
 * Runs the payment line search against three stored lines placed around a day's end, so that each
 * filter has something to find and something to leave out. A base filter covers one day, each case
 * alters it, and the methods of the lines found are compared in order. A second test checks the
 * fields of one line, the choice lists, and the refusal of a session that lacks the right.
 */
#include "billing/payment_lines_query.h"
#include "data/messages.h"
#include "support/signed_in_test.h"

#include <functional>

using namespace qarvo;

namespace {

// Text that does not fit the format gives an invalid QDateTime and no error, so the literals must
// match it to the second.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

// Signs in with the one right the query needs and stores lines A, B and C. Their times, operators
// and guests differ so that a filter that is ignored changes the result.
class PaymentLinesQueryTest : public test::SignedInTest {
protected:
    PaymentLinesQueryTest() : SignedInTest({kPaymentLinesRight}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // The card number 8001 is stored only here. Line B holds just the member's Id in Fkkhbh,
        // so a search by card number has to go through this row.
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm) VALUES ('2403050001', '8001', '张三')"));
        const char* insert = "INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, Users, syd, jbsj, jbbc, Fkfp, Fkkhbh, Fkkhxm, Fkxmjp) "
                             "VALUES (?, ?, ?, ?, ?, '0000', ?, ?, ?, ?, ?, ?)";
        db().exec(QString::fromLatin1(insert),
                  {QStringLiteral("A"), QStringLiteral("现金"), 50.0, at("2024-03-05 10:00:00"), QStringLiteral("001"),
                   at("2024-03-05 20:00:00"), QStringLiteral("001"), false, QStringLiteral("0000000000"),
                   QStringLiteral("普通宾客"), QStringLiteral("PTBK")});
        // Paid in the last second of 5 March but handed over on the 6th, so the payment time and
        // the handover time select it on different days.
        db().exec(QString::fromLatin1(insert),
                  {QStringLiteral("B"), QStringLiteral("储值卡"), 120.5, at("2024-03-05 23:59:59"), QStringLiteral("002"),
                   at("2024-03-06 08:00:00"), QStringLiteral("002"), true, QStringLiteral("2403050001"),
                   QStringLiteral("张三"), QStringLiteral("ZS")});
        // Paid in the first second of the next day, which puts it just outside the base range. It
        // has no handover time, so a search by that time must leave it out.
        db().exec(QString::fromLatin1(insert),
                  {QStringLiteral("C"), QStringLiteral("微信"), 30.0, at("2024-03-06 00:00:00"), QStringLiteral("001"),
                   QVariant(), QStringLiteral("*"), false, QStringLiteral("0000000000"), QStringLiteral("普通宾客"),
                   QStringLiteral("PTBK")});
    }

    // The bills found, in order, by their first payment line's method.
    QStringList found(const PaymentLinesFilter& filter) {
        const PaymentLinesResult result = QueryPaymentLines(db(), session, filter);
        EXPECT_TRUE(result.result.ok) << result.result.message.toStdString();
        QStringList methods;
        for (const PaymentLine& line : result.lines)
            methods << line.method;
        return methods;
    }
};

TEST_P(PaymentLinesQueryTest, FiltersByTimeMethodInvoiceOperatorAndGuest) {
    // Each case changes only what it is about; the rest of the filter keeps the base day.
    struct Case {
        const char* name;
        std::function<void(PaymentLinesFilter&)> change;
        QStringList expected;
    };
    const QString cash = QStringLiteral("现金"), card = QStringLiteral("储值卡"), wechat = QStringLiteral("微信");
    // The base day finds A and B. Operator 001 and guest 普通 match both A and C, but C lies outside
    // the day, so only the cash line is expected: the criteria are combined, not alternatives. The
    // number 800 is a part of 8001, and the blanks around zs are ignored.
    const Case cases[] = {
        {"the day, both ends included", [](PaymentLinesFilter&) {}, {cash, card}},
        {"a second later", [](PaymentLinesFilter& f) { f.to = at("2024-03-06 00:00:00"); }, {cash, card, wechat}},
        {"by handover time",
         [](PaymentLinesFilter& f) {
             // Handover times are 5 March 20:00 for A, 6 March 08:00 for B and none for C, so only
             // B falls into this range.
             f.timeKind = PaymentTimeKind::Handover;
             f.from = at("2024-03-06 00:00:00");
             f.to = at("2024-03-06 23:59:59");
         },
         {card}},
        {"by daily close: never stamped", [](PaymentLinesFilter& f) { f.timeKind = PaymentTimeKind::DailyClose; }, {}},
        {"method", [&](PaymentLinesFilter& f) { f.method = card; }, {card}},
        {"invoiced only", [](PaymentLinesFilter& f) { f.invoicedOnly = true; }, {card}},
        {"operator", [](PaymentLinesFilter& f) { f.operatorNo = QStringLiteral("001"); }, {cash}},
        {"initials in any case", [](PaymentLinesFilter& f) { f.guest = QStringLiteral(" zs "); }, {card}},
        {"guest name", [](PaymentLinesFilter& f) { f.guest = QStringLiteral("普通"); }, {cash}},
        {"member card number", [](PaymentLinesFilter& f) { f.guest = QStringLiteral("800"); }, {card}},
        {"a wildcard is typed text", [](PaymentLinesFilter& f) { f.guest = QStringLiteral("%"); }, {}},
    };
    for (const Case& c : cases) {
        PaymentLinesFilter filter;
        // The base range is filled in before change runs, because some cases overwrite it.
        filter.from = at("2024-03-05 00:00:00");
        filter.to = at("2024-03-05 23:59:59");
        c.change(filter);
        EXPECT_EQ(found(filter), c.expected) << c.name;
    }
}

TEST_P(PaymentLinesQueryTest, ShowsTheLineAndNeedsItsRight) {
    PaymentLinesFilter filter;
    // Starting at 23:00 leaves out line A of 10:00, so line B is the only one left.
    filter.from = at("2024-03-05 23:00:00");
    filter.to = at("2024-03-05 23:59:59");
    const PaymentLinesResult result = QueryPaymentLines(db(), session, filter);
    // Has to be an ASSERT, since front() on an empty result would be undefined.
    ASSERT_EQ(result.lines.size(), 1u);
    const PaymentLine& line = result.lines.front();
    EXPECT_EQ(line.amount, Money::fromCents(12050));
    EXPECT_EQ(line.paidAt, at("2024-03-05 23:59:59"));
    EXPECT_EQ(line.handedOverAt, at("2024-03-06 08:00:00"));
    EXPECT_EQ(line.operatorNo, QStringLiteral("002"));
    EXPECT_EQ(line.station, QStringLiteral("0000"));
    EXPECT_EQ(line.shift, QStringLiteral("002"));
    // The setup stores no daily close time, and this has to come through as an invalid time and
    // not as some default date.
    EXPECT_FALSE(line.closedAt.isValid());

    EXPECT_EQ(PaymentMethodChoices(db()).first(), QStringLiteral("所有付款方式"));
    // The entry for all methods plus the four built-in ones. 微信 appears on line C but is not among
    // them, so the choices do not come from the payment lines.
    EXPECT_EQ(PaymentMethodChoices(db()).size(), 5);
    // Likewise 001 and 002 took payments here and are still not offered.
    EXPECT_EQ(OperatorChoices(db()), (QStringList{QStringLiteral("所有操作员"), QStringLiteral("Admin")}));

    // A session without any rights. Opening and querying are checked separately, because the query
    // must refuse even when it is called directly.
    Session clerk;
    EXPECT_EQ(OpenPaymentLines(clerk).message, kNoRightText);
    const PaymentLinesResult refused = QueryPaymentLines(db(), clerk, filter);
    EXPECT_EQ(refused.result.message, kNoRightText);
    EXPECT_TRUE(refused.lines.empty());
}

INSTANTIATE_ENGINES(PaymentLinesQueryTest);
