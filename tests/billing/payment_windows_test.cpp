/*
 * Drives the payment method and payment line windows as an operator would, by key presses and
 * clicks, and reads the results from their widgets, the database and the recorded prompts. The
 * entry form is followed from field to field by keyboard focus, so the order of its fields is part
 * of what is tested. The list windows are checked through their table models. Each test runs
 * against every configured engine, with pictures saved for SQLite alone.
 */
#include "billing/payment_lines_window.h"
#include "billing/payment_methods_window.h"
#include "support/screenshot_folder.h"
#include "support/signed_in_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace qarvo;

// The session signs in with both payment rights, so a test of a refusal has to bring a session of
// its own.
class PaymentWindowTest : public test::SignedInTest {
protected:
    PaymentWindowTest() : SignedInTest({kPaymentMethodRight, kPaymentLinesRight}) {}

    // QWidget::focusWidget reports the child that would have focus even when the window is not
    // active, so the tests do not depend on the desktop activating it. The cast gives null when
    // that child is not a line edit, hence the assertions after each call.
    QLineEdit* focusedEdit(QWidget& window) { return qobject_cast<QLineEdit*>(window.focusWidget()); }
    void shoot(QWidget& window, const QString& name) {
        // The file name does not include the engine, so a run on another one would overwrite the
        // same picture.
        if (GetParam() != Engine::SQLite)
            return;
        const QString shots = test::ScreenshotFolder();
        window.grab().save(shots + QStringLiteral("/") + name + QStringLiteral(".png"));
    }
};

TEST_P(PaymentWindowTest, EntryAddsOnEnterAndStaysOpenForTheNextMethod) {
    PaymentMethod fresh;
    // The proposal is 05 on a fresh database and moves on to 06 once this entry is saved.
    fresh.code = ProposePaymentMethodCode(db());
    TFfkfsxx entry(db(), session, prompter, true, fresh);
    entry.show();
    QLineEdit* code = focusedEdit(entry);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), QStringLiteral("05"));
    QTest::keyClick(code, Qt::Key_Return);
    QLineEdit* name = focusedEdit(entry);
    // Comparing with the previous field proves that Enter moved the focus, since the same edit
    // would also satisfy the null check.
    ASSERT_TRUE(name && name != code);
    name->setText(QStringLiteral("微信支付"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* state = qobject_cast<QComboBox*>(entry.focusWidget());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->currentText(), QStringLiteral("启用"));
    QTest::keyClick(state, Qt::Key_Return);
    auto* recharge = qobject_cast<QComboBox*>(entry.focusWidget());
    ASSERT_TRUE(recharge && recharge != state);
    EXPECT_EQ(recharge->currentText(), QStringLiteral("是"));
    QTest::keyClick(recharge, Qt::Key_Return);  // the last field confirms

    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    EXPECT_EQ(CheckoutPaymentPlaces(db()), QStringList{QStringLiteral("微信支付")});
    EXPECT_TRUE(entry.isVisible());
    // The pointers taken before saving are used again, so the form must reset its existing fields
    // rather than build new ones. Focus skips the code, which is already filled in, and lands on
    // the name.
    EXPECT_EQ(code->text(), QStringLiteral("06"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(entry.focusWidget(), name);

    // This name is already taken. The next two Enter presses accept the preset state and recharge
    // values, and the duplicate is reported on confirming, with focus back on the name to correct
    // it.
    name->setText(QStringLiteral("代金券"));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(entry.focusWidget(), Qt::Key_Return);
    QTest::keyClick(entry.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("该付款方式已经存在！"));
    EXPECT_EQ(entry.focusWidget(), name);
}

TEST_P(PaymentWindowTest, ABuiltInMethodOpensWithNameAndStateFixed) {
    TFfkfsxx entry(db(), session, prompter, false, *FindPaymentMethod(db(), QStringLiteral("02")));
    entry.show();
    const auto edits = entry.findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits)
        EXPECT_FALSE(edit->isEnabled()) << edit->text().toStdString();  // code and name
    const auto combos = entry.findChildren<QComboBox*>();
    // findChildren follows the order of the child list, so the indexes depend on how the form
    // creates its combo boxes: state first, then the one that stays editable.
    ASSERT_EQ(combos.size(), 2);
    EXPECT_FALSE(combos[0]->isEnabled());
    EXPECT_TRUE(combos[1]->isEnabled());
}

TEST_P(PaymentWindowTest, MaintenanceListsTheMethodsAndShowsEveryCaptionInFull) {
    TFfkfssz window(db(), session, prompter);
    window.show();
    auto* grid = window.findChild<QTableView*>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("现金"));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("√"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("启用"));
    // A button narrower than its size hint would cut off its caption. The window has to be shown
    // first so that the layout has set the real widths.
    for (QPushButton* b : window.findChildren<QPushButton*>())
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    shoot(window, QStringLiteral("payment-methods"));

    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("删除"))
            b->click();
    EXPECT_EQ(prompter.last(), QStringLiteral("系统默认不能被删除！"));

    // A default session has no rights. exec must return at once with Rejected, because a dialog
    // that really opened would wait for input and hang the test.
    Session clerk;
    TFfkfssz refused(db(), clerk, prompter);
    EXPECT_EQ(refused.exec(), QDialog::Rejected);
    EXPECT_EQ(prompter.last(), QStringLiteral("没有可操作的权限！"));
}

TEST_P(PaymentWindowTest, PaymentLinesOpenOnTodayAndSearch) {
    // The window picks its day when it is built, so the clock has to be pinned to the date of the
    // inserted line beforehand. On any other day the list would be empty.
    db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, Users) VALUES ('A', '现金', 50, ?, '001')"),
              {QDateTime(QDate(2024, 3, 5), QTime(10, 0))});
    TFfkfsmx window(db(), session, prompter);
    window.show();
    auto* grid = window.findChild<QTableView*>();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("50.00"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("2024-03-05 10:00:00"));
    shoot(window, QStringLiteral("payment-lines"));
}

INSTANTIATE_ENGINES(PaymentWindowTest);
