/*
 * Checks how settled bills are found, inspected, reprinted and cancelled, first through the logic
 * functions and then through the window on top of them. The tests share two bills settled at
 * different times, whose numbers are kept in the fixture for later lookups. Rights are varied by
 * copying the session and replacing its permissions, so a refusal can be put down to the missing
 * right. Cancelling is followed from the question to the reversing payment lines and the signal
 * sent to listeners.
 */
#include "billing/problem_bills.h"
#include "billing/problem_bills_window.h"
#include "billing/receipts.h"
#include "billing/settlement_cancellation.h"
#include "data/database.h"
#include "data/messages.h"
#include "settlement_fixture.h"
#include "support/screenshot_folder.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace qarvo;
using test::SettlementTest;
using test::yuan;

namespace {

// Both the settlement time of the second bill and the upper bound of one search case, which is how
// that case tests an inclusive limit to the second.
const QDateTime kLateTime(QDate(2024, 3, 5), QTime(21, 30, 0));

// Keeps the order of the result, so comparing the lists checks sorting as well as content.
QStringList numbers(const ProblemBillsResult& found) {
    QStringList out;
    for (const ProblemBill& bill : found.bills)
        out << bill.number;
    return out;
}

}  // namespace

// Holds the reprint and cancel rights by default. A test calls settleTwoBills before it uses early
// or late, which are empty until then.
class ProblemBillsTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        session.permissions.grant(kReprintBillRight);
        session.permissions.grant(kCancelSettlementRight);
    }

    // 101 settled in cash at 20:15; 102 (two teas, 30.00) at 21:30 with a voucher and cash.
    void settleTwoBills() {
        bookFirstBill();
        const CheckoutState first = openBill(QStringLiteral("101"));
        const SettlementOutcome one = Settle(db(), session, first, cash(first.totals.due));
        ASSERT_TRUE(one.result.ok) << one.result.message.toStdString();
        early = one.billNumber;
        // The clock moves before room 102 is checked in, so its whole stay is stamped 21:30 and
        // not just the settlement.
        db().pinClock(kLateTime);
        checkIn(QStringLiteral("102"));
        book(QStringLiteral("102"), QStringLiteral("TEA"), "2");
        const CheckoutState second = openBill(QStringLiteral("102"));
        ASSERT_EQ(second.totals.due, yuan("30"));
        SettlementRequest request;
        // 10 + 20 meets the due of 30 exactly, so there is no change and the bill has two payment
        // lines of known size for the later tests to count.
        request.payments = {{kVoucherMethod, yuan("10")}, {kCashMethod, yuan("20")}};
        const SettlementOutcome two = Settle(db(), session, second, request);
        ASSERT_TRUE(two.result.ok) << two.result.message.toStdString();
        late = two.billNumber;
    }

    // Covers the day from its first to its last second. The two empty fields leave bill number and
    // room unrestricted.
    ProblemBillFilter wholeDay() const {
        return {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)), {}, {}};
    }

    QString early;
    QString late;
};

TEST_P(ProblemBillsTest, SearchFiltersBySettlementTimeBillRoomAndShift) {
    settleTwoBills();
    EXPECT_EQ(numbers(SearchProblemBills(db(), session, wholeDay())), (QStringList{early, late}));

    struct Case {
        const char* name;
        std::function<void(ProblemBillFilter&)> change;
        QStringList expected;
    };
    // With bills at 20:15 and 21:30, a start of 21:00 drops the first, and an end of 21:30:00
    // still keeps the second. The room is given with spaces around it and must match all the same.
    // The bill number matches on a part, here its last two characters, in which the two bills
    // differ.
    const std::vector<Case> cases = {
        {"after 21:00", [](ProblemBillFilter& f) { f.from.setTime(QTime(21, 0)); }, {late}},
        {"up to 21:30:00 inclusive", [](ProblemBillFilter& f) { f.to = kLateTime; }, {early, late}},
        {"room", [](ProblemBillFilter& f) { f.room = QStringLiteral(" 102 "); }, {late}},
        {"bill number part", [&](ProblemBillFilter& f) { f.billNumber = late.right(2); }, {late}},
        {"no such room", [](ProblemBillFilter& f) { f.room = QStringLiteral("9"); }, {}},
        {"the day before", [](ProblemBillFilter& f) { f.from = f.from.addDays(-1); f.to = f.to.addDays(-1); }, {}},
    };
    for (const Case& c : cases) {
        // Each case changes a copy of the whole-day filter, so the conditions do not pile up from
        // one case to the next.
        ProblemBillFilter filter = wholeDay();
        c.change(filter);
        EXPECT_EQ(numbers(SearchProblemBills(db(), session, filter)), c.expected) << c.name;
    }

    // Once jbbc holds a value the first bill drops out of the search, although its time still fits
    // the filter. This comes after the cases because they expect to find both bills.
    db().exec(QStringLiteral("UPDATE Jzzd SET jbbc = '0001' WHERE Zdh = ?"), {early});
    EXPECT_EQ(numbers(SearchProblemBills(db(), session, wholeDay())), QStringList{late});

    const ProblemBillDetail detail = LoadProblemBill(db(), session, late);
    ASSERT_EQ(detail.lines.size(), 1u);
    EXPECT_EQ(detail.lines[0].item, QStringLiteral("茶"));
    EXPECT_EQ(detail.lines[0].amount, yuan("30"));
    ASSERT_EQ(detail.payments.size(), 2u);
    // Adding the two amounts avoids relying on the order in which the payment lines are loaded.
    EXPECT_EQ(detail.payments[0].amount + detail.payments[1].amount, yuan("30"));
}

TEST_P(ProblemBillsTest, RightsRefuseBeforeAnything) {
    settleTwoBills();
    EXPECT_TRUE(ReprintSettledBill(db(), session, late).ok);  // this station prints no receipts

    // A copy that differs from the signed-in session only in its permissions, so these refusals
    // come from the missing rights and nothing else.
    Session none = session;
    none.permissions = Permissions();
    EXPECT_EQ(OpenProblemBills(none).message, kNoRightText);
    EXPECT_EQ(SearchProblemBills(db(), none, wholeDay()).result.message, kNoRightText);
    EXPECT_EQ(LoadProblemBill(db(), none, late).result.message, kNoRightText);
    EXPECT_EQ(ReprintSettledBill(db(), none, late).message, kNoRightText);
    const ProblemBillCancellation refused = CancelProblemBill(db(), none, prompter, late);
    EXPECT_EQ(refused.result.message, kNoRightText);
    // The right is checked before the question, so an operator without it is never asked to
    // confirm.
    EXPECT_FALSE(refused.asked);

    // This right opens the window but does not include reprinting, which needs its own grant.
    Session handlingOnly = none;
    handlingOnly.permissions.grant(kBillHandlingRight);
    EXPECT_TRUE(OpenProblemBills(handlingOnly).ok);
    EXPECT_EQ(ReprintSettledBill(db(), handlingOnly, late).message, kNoRightText);

    // Earlier prompts are cleared so that the list holds just the question asked here.
    prompter.shown.clear();
    prompter.answer(false);
    const ProblemBillCancellation declined = CancelProblemBill(db(), session, prompter, late);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("真的要撤销账单") + late + QStringLiteral("吗？")});
    EXPECT_FALSE(declined.result.ok);
    // Declining is no success but carries no message either, so a caller can tell it from a
    // refusal, which has a text to show.
    EXPECT_TRUE(declined.result.message.isEmpty());
    // Still the two original payment lines; a cancellation would have added two reversing ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkZdh = ?"), {late}), 2);
    EXPECT_EQ(CancelProblemBill(db(), session, prompter, QString()).result.message, kNoBillToCancelText);
}

TEST_P(ProblemBillsTest, WindowCancelsABillPaidTwoWaysAndShowsThePairedPayments) {
    settleTwoBills();
    TFwtd window(db(), session, prompter);
    // The spy has to be connected before the click, as it records only signals sent after that.
    QSignalSpy cancelled(&window, &TFwtd::billCancelled);
    window.show();
    auto* bills = window.findChild<QTableView*>(QStringLiteral("bills"));
    auto* payments = window.findChild<QTableView*>(QStringLiteral("payments"));
    ASSERT_TRUE(bills && payments);
    ASSERT_EQ(bills->model()->rowCount(), 2);
    // Row 1 is the later bill, because the search lists them in the order early, late. Making it
    // current sets the current bill, the caption and the payment list together.
    bills->setCurrentIndex(bills->model()->index(1, 0));
    EXPECT_EQ(window.currentBill(), late);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("paymentsCaption"))->text(),
              QStringLiteral("以下显示 [") + late + QStringLiteral("] 账单的付款明细"));
    EXPECT_EQ(payments->model()->rowCount(), 2);

    prompter.shown.clear();
    prompter.answer(true);
    QPushButton* cancel = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("撤销结账"))
            cancel = button;
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(cancel->isEnabled());
    {
        // A second window for an operator who may only reprint: the cancel button alone must be
        // disabled. Its scope ends before the click, so only the first window is left for the
        // cancellation.
        Session reprintOnly = session;
        reprintOnly.permissions = Permissions();
        reprintOnly.permissions.grant(kReprintBillRight);
        TFwtd limited(db(), reprintOnly, prompter);
        for (QPushButton* button : limited.findChildren<QPushButton*>())
            EXPECT_EQ(button->isEnabled(), button->text() != QStringLiteral("撤销结账")) << button->text().toStdString();
    }
    QTest::mouseClick(cancel, Qt::LeftButton);

    EXPECT_EQ(prompter.shown, (QStringList{QStringLiteral("真的要撤销账单") + late + QStringLiteral("吗？"),
                                           QStringLiteral("撤销成功！")}));
    ASSERT_EQ(cancelled.count(), 1);
    // The signal names the rooms of the cancelled bill, here just 102, so listeners know what to
    // refresh.
    EXPECT_EQ(cancelled.at(0).at(0).toStringList(), QStringList{QStringLiteral("102")});
    // The list is refreshed after cancelling, and the selection must stay on the same bill instead
    // of jumping to another row.
    EXPECT_EQ(window.currentBill(), late);
    QAbstractItemModel* shown = payments->model();
    // The original lines stay and each gets a reversing partner: 10 + 20 - 10 - 20 = 0. That makes
    // four rows, two for each method, and the bill's amount in the upper list becomes 0.00.
    ASSERT_EQ(shown->rowCount(), 4);
    Money sum;
    QStringList methods;
    for (int row = 0; row < 4; ++row) {
        sum = sum + *Money::parse(shown->index(row, 1).data().toString());
        methods << shown->index(row, 0).data().toString();
    }
    EXPECT_EQ(sum, Money());
    EXPECT_EQ(methods.count(kCashMethod), 2);
    EXPECT_EQ(methods.count(kVoucherMethod), 2);
    EXPECT_EQ(bills->model()->index(1, 3).data().toString(), QStringLiteral("0.00"));

    // One engine is enough for the picture, and the fixed size keeps it the same from run to run.
    if (GetParam() == Engine::SQLite) {
        window.resize(1200, 690);
        const QImage shot = window.grab().toImage();
        shot.save(QStringLiteral("/tmp/problem-bills.png"));
        const QString shots = test::ScreenshotFolder();
        shot.save(shots + QStringLiteral("/problem-bills.png"));
    }
}

INSTANTIATE_ENGINES(ProblemBillsTest);
