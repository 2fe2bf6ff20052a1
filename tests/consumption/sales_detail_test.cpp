/*
 * Checks the sales detail query and the window built on it against a fixed evening: one settled
 * room and one still open. The query is driven by varying a filter that covers the whole day, and
 * its totals are recomputed from the lines it returns. The window is driven through child widgets
 * found by object name, followed by search(). Both need kSalesDetailRight, which the fixture
 * grants and one test takes away again.
 */
#include "billing/settlement_fixture.h"
#include "consumption/sales_detail.h"
#include "consumption/sales_detail_window.h"
#include "data/database.h"
#include "data/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <functional>

using namespace qarvo;
using test::SettlementTest;

namespace {

const QDateTime kDayStart(QDate(2024, 3, 5), QTime(0, 0, 0));
const QDateTime kDayEnd(QDate(2024, 3, 5), QTime(23, 59, 59));
// Later than the settlement at 20:15, so it also serves as the start of a span that must miss
// every settled line.
const QDateTime kPendingTime(QDate(2024, 3, 5), QTime(21, 30, 0));

// Keeps the result's order, so comparing with the expected list also checks how the lines are
// sorted.
QStringList items(const SalesDetailResult& found) {
    QStringList out;
    for (const ProblemBillLine& line : found.lines)
        out << line.item + QLatin1Char('@') + line.room;
    return out;
}

}  // namespace

class SalesDetailTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip in the base SetUp only ends that function, so it has to be checked here before
        // going on.
        if (IsSkipped())
            return;
        session.permissions.grant(kSalesDetailRight);
    }

    // Room 101 settled at 20:15 (foot bath by 201, two teas served by 801, fruit, cigarettes);
    // cigarettes handed over the next day; room 102 still open with two teas booked at 21:30.
    void settleAndBook() {
        bookFirstBill();
        // Must run before Settle: the lines are still in Tlbxf here and are looked up in lbxf
        // afterwards.
        db().exec(QStringLiteral("UPDATE Tlbxf SET fwygh = '801' WHERE xmbm = 'TEA'"));
        const CheckoutState first = openBill(QStringLiteral("101"));
        ASSERT_TRUE(Settle(db(), session, first, cash(first.totals.due)).result.ok);
        // One day after kDayEnd is exactly the upper bound of the shifted span in the hand-over
        // case, so finding the line shows that the bound is inclusive.
        db().exec(QStringLiteral("UPDATE lbxf SET jbsj = ? WHERE xmbm = 'CIG'"), {kDayEnd.addDays(1)});
        db().pinClock(kPendingTime);
        checkIn(QStringLiteral("102"));
        book(QStringLiteral("102"), QStringLiteral("TEA"), "2");
    }

    static SalesDetailFilter wholeDay() {
        // Bill kind and time kind keep their defaults, which select settled lines, as the case
        // with an empty tweak shows.
        SalesDetailFilter f;
        f.from = kDayStart;
        f.to = kDayEnd;
        return f;
    }
};

TEST_P(SalesDetailTest, FiltersPickTheLines) {
    settleAndBook();
    const QStringList settled{"足浴@101", "茶@101", "果盘(赠)@101", "香烟@101"};
    struct Case {
        const char* name;
        std::function<void(SalesDetailFilter&)> tweak;
        QStringList expected;
    };
    // Room "01" finds 101, so part of the number is enough, while "102" finds nothing because its
    // tea is still pending. Item text matches the code in either case ("tea" for TEA), part of the
    // name, or the mnemonic, and a typed "%" is an ordinary character, not a wildcard.
    const std::vector<Case> cases{
        {"whole day, settled", [](SalesDetailFilter&) {}, settled},
        {"pending", [](SalesDetailFilter& f) { f.billKind = SalesBillKind::Pending; }, {"茶@102"}},
        {"technician", [](SalesDetailFilter& f) { f.technician = QStringLiteral("201"); }, {"足浴@101"}},
        {"attendant", [](SalesDetailFilter& f) { f.attendant = QStringLiteral("801"); }, {"茶@101"}},
        {"operator", [](SalesDetailFilter& f) { f.operatorNo = QStringLiteral("001"); }, settled},
        {"other operator", [](SalesDetailFilter& f) { f.operatorNo = QStringLiteral("002"); }, {}},
        {"room", [](SalesDetailFilter& f) { f.room = QStringLiteral("01"); }, settled},
        {"other room", [](SalesDetailFilter& f) { f.room = QStringLiteral("102"); }, {}},
        {"item code", [](SalesDetailFilter& f) { f.item = QStringLiteral("tea"); }, {"茶@101"}},
        {"item name", [](SalesDetailFilter& f) { f.item = QStringLiteral("果"); }, {"果盘(赠)@101"}},
        {"mnemonic", [](SalesDetailFilter& f) { f.item = QStringLiteral("xy"); }, {"香烟@101"}},
        {"wildcard typed", [](SalesDetailFilter& f) { f.item = QStringLiteral("%"); }, {}},
        {"settled before the span",
         [](SalesDetailFilter& f) {
             f.timeKind = SalesTimeKind::Settled;
             f.from = kPendingTime;
         },
         {}},
        {"settled in the span", [](SalesDetailFilter& f) { f.timeKind = SalesTimeKind::Settled; }, settled},
        {"handed over next day",
         [](SalesDetailFilter& f) {
             // Both ends move to 6 March, where only the cigarettes have a hand-over time.
             f.timeKind = SalesTimeKind::HandedOver;
             f.from = f.from.addDays(1);
             f.to = f.to.addDays(1);
         },
         {"香烟@101"}},
        {"not closed", [](SalesDetailFilter& f) { f.timeKind = SalesTimeKind::DailyClose; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesDetailFilter f = wholeDay();
        c.tweak(f);
        const SalesDetailResult found = QuerySalesDetail(db(), session, f);
        ASSERT_TRUE(found.result.ok) << found.result.message.toStdString();
        EXPECT_EQ(items(found), c.expected);
        // Added up again from the lines, so the totals must cover exactly what was listed,
        // including zero for an empty result.
        double quantity = 0;
        Money amount;
        for (const ProblemBillLine& line : found.lines) {
            quantity += line.quantity;
            amount = amount + line.amount;
        }
        EXPECT_DOUBLE_EQ(found.quantity, quantity);
        EXPECT_EQ(found.amount, amount);
    }
}

TEST_P(SalesDetailTest, RefusedWithoutTheRight) {
    session.permissions.clear();
    const SalesDetailResult found = QuerySalesDetail(db(), session, wholeDay());
    EXPECT_FALSE(found.result.ok);
    EXPECT_EQ(found.result.message, kNoRightText);
    TFxfmxcx window(db(), session, prompter);
    // Without the right, exec() returns at once instead of waiting for input. The single message
    // comes from the window, since the query reports its refusal only in the result.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(prompter.shown, QStringList{kNoRightText});
}

TEST_P(SalesDetailTest, WindowListsTheChosenLines) {
    settleAndBook();
    TFxfmxcx window(db(), session, prompter);
    // Entry 0 stands for no restriction, so the staff numbers start at index 1.
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("technician"))->itemText(0), kAllTechniciansChoice);
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("technician"))->itemText(1), QStringLiteral("201"));
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("attendant"))->itemText(1), QStringLiteral("801"));
    auto* grid = window.findChild<QTableView*>(QStringLiteral("lines"));
    // The four settled lines are already listed before search() is called for the first time.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->columnCount(), 24);
    // Index 1 is the pending kind, which leaves only the two teas in room 102: quantity 2 at 15.00
    // each makes the 30.00 in the totals label.
    window.findChild<QComboBox*>(QStringLiteral("billKind"))->setCurrentIndex(1);
    window.findChild<QLineEdit*>(QStringLiteral("item"))->setText(QStringLiteral("茶"));
    window.search();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("102"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("totals"))->text(), QStringLiteral("数量: 2.00  金额: 30.00"));
}

INSTANTIATE_ENGINES(SalesDetailTest);
