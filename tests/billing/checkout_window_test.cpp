/*
 * Drives the checkout window as a cashier would, with keys and clicks, and checks both what it
 * shows and what reaches the database. Each test books a bill for room 101 before the window is
 * constructed, because the window loads the bill and its default discount when it opens. Modal
 * dialogs block the call that opens them, so their answers are queued on a timer beforehand. The
 * last test uses the demo shop instead and produces a screenshot.
 */
#include "admin/rights.h"
#include "billing/bill_rate_window.h"
#include "billing/checkout_window.h"
#include "data/settings_file.h"
#include "devices/customer_display.h"
#include "devices/display_repair_window.h"
#include "maintenance/demo_shop.h"
#include "settlement_fixture.h"
#include "support/screenshot_folder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qarvo;
using test::yuan;

namespace {

// Key events go to QApplication::focusWidget(), which is only reliable once the window is active.
// A failed ASSERT ends this helper but not the calling test.
void showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// "全单打折" answers |rate| as soon as it opens.
void answerBillRate(const QString& rate) {
    // Must be called before the dialog is opened: the timer fires inside the dialog's own event
    // loop. The rate is captured by value because this function has returned by then.
    QTimer::singleShot(0, [rate] {
        auto* dialog = qobject_cast<TFqddz*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the whole-bill rate dialog did not open";
            // Closing whichever dialog did open ends its event loop, so the test fails instead of
            // hanging.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        dialog->rateField()->setText(rate);
        dialog->confirm();
    });
}

// Types |amount| into a payment place reached by its F-key.
void pay(TFsfjz& window, PaymentPlace place, const QString& amount) {
    // Relies on the order of the PaymentPlace values: value 0 is reached with F1, value 1 with F2,
    // and so on.
    QTest::keyClick(&window, static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(place)));
    QTest::keyClicks(window.paymentEntry(place), amount);
}

}  // namespace

class CheckoutWindowTest : public test::SettlementTest {
protected:
    // A settlement adds a row to Jzzd, so the count tells whether one was written, and whether it
    // was written twice.
    int bills() { return count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")); }
};

TEST_P(CheckoutWindowTest, ShowsTheBillAndAWholeBillRateChangesIt) {
    bookFirstBill();
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    showActive(window);
    EXPECT_EQ(window.billGrid()->model()->rowCount(), 4);
    EXPECT_EQ(window.roomGrid()->model()->rowCount(), 1);
    EXPECT_EQ(window.amountText(QStringLiteral("消费总额：")), QStringLiteral("176.00"));
    EXPECT_EQ(window.amountText(QStringLiteral("折扣优惠：")), QStringLiteral("0.00"));
    EXPECT_EQ(window.amountText(QStringLiteral("赠送金额：")), QStringLiteral("28.00"));
    // No scheme applies yet: 176 - 28 = 148. The due amount is shown in its short form, while
    // balance and cash entry keep two decimals.
    EXPECT_EQ(window.amountText(QStringLiteral("应收：")), QStringLiteral("148"));
    EXPECT_EQ(window.amountText(QStringLiteral("余额：")), QStringLiteral("148.00"));
    EXPECT_EQ(window.schemeCaption(), QStringLiteral("无"));
    EXPECT_EQ(window.paymentEntry(PaymentPlace::Cash)->text(), QStringLiteral("148.00"));
    EXPECT_EQ(QApplication::focusWidget(), window.paymentEntry(PaymentPlace::Tendered));

    // 0.9 on the foot bath and the teas; the fruit is complimentary, the cigarettes never discounted.
    answerBillRate(QStringLiteral("0.9"));
    // The keypad asterisk opens the rate dialog, and this call returns only after the queued
    // answer has closed it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(window.schemeCaption(), QStringLiteral("全单0.9"));
    // (98 + 30) × 0.1 = 12.80, and 176 - 12.80 - 28 = 135.20.
    EXPECT_EQ(window.amountText(QStringLiteral("折扣优惠：")), QStringLiteral("12.80"));
    EXPECT_EQ(window.amountText(QStringLiteral("应收：")), QStringLiteral("135.2"));
    EXPECT_EQ(window.paymentEntry(PaymentPlace::Tendered)->text(), QStringLiteral("135.20"));
}

TEST_P(CheckoutWindowTest, OpensWithTheOperatorsDefaultScheme) {
    bookFirstBill();
    db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, Visible, jzxz, jzmr, zkBeg, zkend) "
                             "VALUES ('0009', '周二特惠', 'NORMAL', 1, TRUE, TRUE, '2024-03-01', '2024-03-31')"));
    // Ties the scheme to operator 001. It needs all three rows: the scheme, this assignment and
    // the item line.
    db().exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES ('001', '0009', '周二特惠')"));
    db().exec(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES ('0009', 'F', '折', 0.5, 0)"));
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    showActive(window);
    EXPECT_EQ(window.schemeCaption(), QStringLiteral("周二特惠"));
    // Only F has a line in the scheme: half of 98 is 49, and 176 - 49 - 28 leaves 99.00 to pay.
    EXPECT_EQ(window.amountText(QStringLiteral("折扣优惠：")), QStringLiteral("49.00"));
    EXPECT_EQ(window.paymentEntry(PaymentPlace::Cash)->text(), QStringLiteral("99.00"));
}

TEST_P(CheckoutWindowTest, ASplitPaymentSettlesOnceAndCloses) {
    bookFirstBill();
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    // Attached before anything is settled, so a signal sent twice would be counted.
    QSignalSpy closed(&window, &TFsfjz::checkoutClosed);
    showActive(window);
    pay(window, PaymentPlace::Voucher, QStringLiteral("50"));
    // The cash entry follows the other payments: 148 - 50 = 98.
    EXPECT_EQ(window.paymentEntry(PaymentPlace::Cash)->text(), QStringLiteral("98.00"));
    EXPECT_EQ(window.amountText(QStringLiteral("总金额：")), QStringLiteral("50.00"));
    pay(window, PaymentPlace::Tendered, QStringLiteral("100"));
    // The change is measured against the cash share and not the whole bill: 100 - 98 = 2.
    EXPECT_EQ(window.amountText(QStringLiteral("找零：")), QStringLiteral("2.00"));

    // Two presses queued before the first is handled.
    QWidget* focus = QApplication::focusWidget();
    // QTest::keyClick would finish the first press before sending the second. Posting puts both in
    // the queue, so the second arrives while or after the first one settles. The event queue takes
    // ownership of the events.
    for (int i = 0; i < 2; ++i)
        QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+")));
    QApplication::processEvents();
    // A third attempt through the other settling key, now on a window that has already settled and
    // closed.
    QTest::keyClick(&window, Qt::Key_Equal);

    EXPECT_TRUE(window.settled());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkmc = '代金券' AND fkje = 50")), 1);
    // The payment is recorded as the 98 that pays the bill, not the 100 handed over.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkmc = '现金' AND fkje = 98")), 1);
    // Settling also sets the room's status to 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_bm = '101' AND BF_Status = 0")), 1);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.front().at(0).toStringList(), QStringList{QStringLiteral("101")});
    EXPECT_EQ(closed.front().at(1).toString(), QStringLiteral("#||101||"));
}

TEST_P(CheckoutWindowTest, AnEmptiedEntryLeavesThePaymentShortAndNothingIsWritten) {
    bookFirstBill();
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    showActive(window);
    pay(window, PaymentPlace::Voucher, QStringLiteral("50"));
    // Clicking into the voucher empties it; at settlement an empty entry counts as nothing.
    QTest::mouseClick(window.paymentEntry(PaymentPlace::Voucher), Qt::LeftButton);
    EXPECT_EQ(window.paymentEntry(PaymentPlace::Voucher)->text(), QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    // The cash share was worked out with the voucher in place (148 - 50 = 98), so without it the
    // payments no longer cover 148.
    EXPECT_EQ(prompter.last(), QStringLiteral("付款金额不足！"));
    EXPECT_EQ(QApplication::focusWidget(), window.paymentEntry(PaymentPlace::Tendered));
    EXPECT_TRUE(window.isVisible());
    // The refusal must leave the button usable, or the cashier could not correct the payment and
    // try again.
    EXPECT_TRUE(window.settleButton()->isEnabled());
    EXPECT_EQ(bills(), 0);
}

TEST_P(CheckoutWindowTest, AnotherRoomJoinsTheBillWithoutTheScheme) {
    bookFirstBill();
    // The second room and its tea must exist before it is typed into the window.
    checkIn(QStringLiteral("102"));
    book(QStringLiteral("102"), QStringLiteral("TEA"), "1");
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    showActive(window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    ASSERT_EQ(QApplication::focusWidget(), window.roomEntry());
    QTest::keyClicks(window.roomEntry(), QStringLiteral("1,0.2"));  // refused: "," and "." are never part of a room
    EXPECT_EQ(window.roomEntry()->text(), QStringLiteral("102"));
    QTest::keyClick(window.roomEntry(), Qt::Key_Return);
    // The bill stores each room between bars, so that 10 cannot be found inside 101 or 102.
    EXPECT_EQ(window.bill().relatedRoomsText(), QStringLiteral("|101||102|"));
    // The cashier reads the rooms as a list, not as the bill stores them.
    const auto labels = window.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("101、102"); }));
    // The tea from room 102 adds its full 15 to the 148.
    EXPECT_EQ(window.amountText(QStringLiteral("应收：")), QStringLiteral("163"));
    EXPECT_EQ(window.paymentEntry(PaymentPlace::Cash)->text(), QStringLiteral("163.00"));
}

TEST_P(CheckoutWindowTest, WithoutTheCheckoutRightNoKeySettles) {
    bookFirstBill();
    // A copy, so that the fixture's session keeps its rights; only the window sees the reduced
    // one.
    Session cashier = session;
    cashier.permissions.clear();
    TFsfjz window(db(), cashier, prompter, QStringLiteral("101"));
    showActive(window);
    EXPECT_FALSE(window.settleButton()->isEnabled());
    // A disabled button stops clicks only. The keys reach settlement by another route, so that has
    // to check the right too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(bills(), 0);
    EXPECT_TRUE(window.isVisible());
}

TEST_P(CheckoutWindowTest, TheDisplayShowsTheAmountDueAndItsFailureLeavesTheSettlementStanding) {
    bookFirstBill();
    QTemporaryDir dir;
    SettingsFile system(dir.filePath(QStringLiteral("System.ini")));
    system.setFlag(kCustomerDisplaySection, QStringLiteral("Enabled"), true);
    system.setText(kCustomerDisplaySection, QStringLiteral("Port"), QStringLiteral("ttyS3"));
    RecordingDisplayPort port;
    CustomerDisplay display(system, port);
    // Installs a plain pointer to a local object, which therefore must be removed before display
    // goes out of scope.
    InstallCustomerDisplay(&display);
    // Declared after display and so destroyed before it, even when an ASSERT leaves the test
    // early. The window comes later still and is gone before the display is uninstalled.
    struct Uninstall {
        ~Uninstall() { InstallCustomerDisplay(nullptr); }
    } uninstall;

    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    showActive(window);
    // Has to be an ASSERT, because the next lines index the last two entries.
    ASSERT_GE(port.sent.size(), 2u);
    // The amount is sent first and the mode byte sequence after it.
    EXPECT_EQ(port.sent[port.sent.size() - 2].bytes, DisplayAmountBytes(window.amountText(QStringLiteral("应收："))));
    EXPECT_EQ(port.sent.back().bytes, DisplayModeBytes('2'));

    // Switched on only now, so that the sends at opening succeed and the failure falls into the
    // settlement.
    port.failing = true;
    pay(window, PaymentPlace::Tendered, QStringLiteral("200"));
    QString repairText;
    // Queued before the key press, because the error window blocks it. repairText can be captured
    // by reference since the timer fires while this test is still on the stack.
    QTimer::singleShot(0, [&repairText] {
        auto* repair = qobject_cast<TFkxywbz*>(QApplication::activeModalWidget());
        if (!repair) {
            ADD_FAILURE() << "the display error window did not open";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // The text is copied before the window is dismissed.
        repairText = repair->failureText();
        repair->reject();
    });
    QTest::keyClick(&window, Qt::Key_Equal);

    // A dead display must not undo or repeat the settlement: there is one bill and the room is
    // released.
    EXPECT_TRUE(window.settled());
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_bm = '101' AND BF_Status = 0")), 1);
    // The message has to name the configured port, so the operator knows which connection to look
    // at.
    EXPECT_TRUE(repairText.contains(QStringLiteral("ttyS3"))) << repairText.toStdString();
}

INSTANTIATE_ENGINES(CheckoutWindowTest);

// The demo shop's room 101 with a whole-bill rate and a split payment typed, as the cashier sees it.
TEST(CheckoutWindowDemo, Screenshot) {
    // Has its own SQLite database and is a plain TEST, so the picture is produced once and not per
    // engine.
    test::TestDatabase database{Engine::SQLite};
    ASSERT_TRUE(LoadDemoShop(database.db()).ok);
    Session session;
    session.operatorNo = QStringLiteral("Admin");
    session.workstation.areaCode = QStringLiteral("0000");
    session.workstation.areaName = QStringLiteral("一楼大厅");
    // The rights come from the demo data, so they can only be loaded after the shop is in place.
    ASSERT_TRUE(LoadRights(database.db(), session, session.operatorNo).ok);
    session.loggedIn = true;
    test::ScriptedPrompter prompter;
    TFsfjz window(database.db(), session, prompter, QStringLiteral("101"));
    showActive(window);
    // An empty bill would still give a picture, but a meaningless one.
    ASSERT_GT(window.billGrid()->model()->rowCount(), 0);
    answerBillRate(QStringLiteral("0.88"));
    window.chooseBillRate();
    EXPECT_EQ(window.schemeCaption(), QStringLiteral("全单0.88"));
    pay(window, PaymentPlace::Custom1, QStringLiteral("50"));  // 微信支付
    EXPECT_EQ(window.amountText(QStringLiteral("总金额：")), QStringLiteral("50.00"));
    pay(window, PaymentPlace::Tendered, QStringLiteral("50"));
    // Lets pending layout and repaint events run, so the picture shows the amounts just typed.
    QApplication::processEvents();
    const QString shots = test::ScreenshotFolder();
    const QPixmap shot = window.grab();
    shot.save(shots + QStringLiteral("/checkout-window.png"));
    shot.save(QStringLiteral("/tmp/checkout-window.png"));
    // A button narrower than its size hint would cut off its caption. Buttons without text are
    // left out.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (!button->text().isEmpty())
            EXPECT_TRUE(button->isVisible() && button->width() >= button->sizeHint().width()) << button->text().toStdString();
}
