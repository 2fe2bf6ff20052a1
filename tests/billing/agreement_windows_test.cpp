// The agreement windows: F2 of the checkout chooses a customer (its code asked for when it has
// one) and the settlement charges it; the management window shows the ledger of a customer.

#include "admin/rights.h"
#include "billing/agreement_choice_window.h"
#include "billing/agreements.h"
#include "billing/agreements_window.h"
#include "billing/checkout_window.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "settlement_fixture.h"
#include "support/screenshot_folder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qarvo;

namespace {

// Answers the open selection: types |search| and presses Enter; then, when the verification
// dialog opens, types each of |codes| in turn (a wrong one keeps it open).
void answerSelection(const QString& search, const QStringList& codes) {
    // Must be called before F2 is pressed: the timer fires inside the selection's modal loop,
    // while the key press is still waiting. Both arguments are copied because they are used after
    // this function has returned.
    QTimer::singleShot(0, [search, codes] {
        auto* selection = qobject_cast<TFxykhxz*>(QApplication::activeModalWidget());
        if (!selection) {
            ADD_FAILURE() << "the customer selection did not open";
            return;
        }
        auto* field = selection->findChild<QLineEdit*>(QStringLiteral("search"));
        field->setText(search);  // typed Chinese arrives as text
        // Without codes no verification is expected, and a queued answer would report a missing
        // dialog. With codes, the answer has to be queued before Enter is pressed below, because
        // Enter opens the verification and returns once that has closed.
        if (!codes.isEmpty())
            QTimer::singleShot(0, [codes] {
                auto* verification = qobject_cast<TFsfgdyz*>(QApplication::activeModalWidget());
                if (!verification) {
                    ADD_FAILURE() << "the verification did not open";
                    return;
                }
                auto* entry = verification->findChild<QLineEdit*>(QStringLiteral("code"));
                for (const QString& code : codes) {
                    // An accepted code closes the dialog, so the codes after it are not typed.
                    if (!verification->isVisible())
                        break;
                    // A refused code may still be in the field, and the next one would be appended
                    // to it.
                    entry->clear();
                    QTest::keyClicks(entry, code);
                    QTest::keyClick(entry, Qt::Key_Return);
                }
                // When every code was wrong the dialog is still open and would hold up the test
                // forever.
                if (verification->isVisible())
                    verification->reject();
            });
        QTest::keyClick(field, Qt::Key_Return);
        // The same happens when the search finds no customer and Enter chooses nothing.
        if (selection->isVisible())
            selection->reject();  // a wrong code left it open
    });
}

class AgreementWindowTest : public test::SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip in the base SetUp leaves that function alone, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        session.permissions.grant(kSignAgreementRight);
        AgreementEntry e;
        e.code = QStringLiteral("XY01");
        e.name = QStringLiteral("华通公司");
        e.password = e.confirmation = QStringLiteral("2468");
        ASSERT_TRUE(AddAgreement(db(), session, e).result.ok);
        e.code = QStringLiteral("XY02");
        e.name = QStringLiteral("停用公司");
        e.state = kAgreementSuspended;
        // The entry is used a second time, so the first customer's code must be cleared or this
        // customer would get it too.
        e.password = e.confirmation = QString();
        ASSERT_TRUE(AddAgreement(db(), session, e).result.ok);
    }
};

TEST_P(AgreementWindowTest, F2ChoosesTheCustomerWithItsCodeAndTheSettlementChargesIt) {
    bookFirstBill();
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt window shortcuts answer in the active window, so the test waits for activation before it
    // presses F2.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* account = window.paymentEntry(PaymentPlace::Account);

    // A wrong code: no customer, the account stays empty.
    answerSelection(QStringLiteral("华通"), {QStringLiteral("1111")});
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_TRUE(prompter.shown.contains(QStringLiteral("验证码不正确！")));
    EXPECT_EQ(account->text(), QStringLiteral("0.00"));
    auto* customer = window.findChild<QLabel*>(QStringLiteral("accountCustomer"));
    // Asks whether the label itself is hidden within the window, whatever the state of the window
    // on the screen.
    EXPECT_FALSE(customer->isVisibleTo(&window));

    // The suspended customer is not offered; the right code chooses the active one.
    answerSelection(QStringLiteral("停用"), {});
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(account->text(), QStringLiteral("0.00"));
    // The empty search leaves the active customer to choose. 1111 is refused and the dialog stays
    // open, then the second code is accepted although it is typed with spaces around the stored
    // 2468.
    answerSelection(QString(), {QStringLiteral("1111"), QStringLiteral(" 2468 ")});
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(customer->text(), QStringLiteral("华通公司"));
    // Choosing a customer puts the whole amount due on the account, so settle() below needs no
    // further payment.
    EXPECT_EQ(account->text(), window.bill().totals.due.toString());

    window.settle();
    ASSERT_TRUE(window.settled()) << prompter.last().toStdString();
    // The customer is new and owed nothing, so the balance must equal this one bill, with a single
    // ledger row for it.
    EXPECT_EQ(FindAgreement(db(), QStringLiteral("XY01"))->outstanding, window.bill().totals.due);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cus_FKls WHERE FKlsCode = 'XY01' AND FKlsfs = '挂单'")), 1);
}

INSTANTIATE_ENGINES(AgreementWindowTest);

// Follows one customer through three charges and a payment, then checks the ledger and its totals
// in the management window. It needs no engine parameter and runs on SQLite alone.
TEST(AgreementWindowDemo, ManagementWithALedgerScreenshot) {
    test::TestDatabase database{Engine::SQLite};
    Database& db = database.db();
    ASSERT_TRUE(LoadDemoShop(db).ok);
    Session session;
    session.operatorNo = QStringLiteral("Admin");
    ASSERT_TRUE(LoadRights(db, session, session.operatorNo).ok);
    session.loggedIn = true;
    // Granted before the window is built, as the last loop expects every button to be enabled.
    for (const char* right : {"qdxy", "xgxy", "scxy", "gdfk"})
        session.permissions.grant(QString::fromLatin1(right));
    test::ScriptedPrompter prompter;
    prompter.fallback = true;
    struct Customer { const char* code; const char* name; const char* manager; const char* limit; };
    const Customer customers[] = {{"XY26030001", "华通贸易有限公司", "陈经理", "5000"},
                                  {"XY26030002", "东方酒店", "刘总", ""},
                                  {"XY26030003", "市建设银行", "王主任", "2000"}};
    for (const Customer& c : customers) {
        AgreementEntry e;
        e.code = QString::fromLatin1(c.code);
        // Names are Chinese and need UTF-8, while the codes and limits are plain ASCII.
        e.name = QString::fromUtf8(c.name);
        e.manager = QString::fromUtf8(c.manager);
        e.limitText = QString::fromLatin1(c.limit);
        e.phone = QStringLiteral("0571-88886666");
        ASSERT_TRUE(AddAgreement(db, session, e).result.ok);
    }
    int bill = 0;
    for (const char* amount : {"130.24", "369.76", "88.00"}) {
        // ChargeAgreement works inside its caller's transaction, so each charge is committed here.
        // The bill numbers are padded to four digits: 2603050001, 2603050002, 2603050003.
        Transaction t(db);
        ASSERT_TRUE(ChargeAgreement(db, {QStringLiteral("XY26030001"), QStringLiteral("华通贸易有限公司"),
                                         *Money::parse(QString::fromLatin1(amount)), QStringLiteral("260305%1").arg(++bill, 4, 10, QLatin1Char('0')),
                                         ServerTime(db), QStringLiteral("Admin")})
                        .ok);
        t.commit();
    }
    prompter.answer(true);
    // The charges add up to 130.24 + 369.76 + 88.00 = 588.00, the last value passed. The payment
    // takes 100 off the debt for 90 received, which gives the two totals in the footer: 588 - 100
    // = 488 and 588 - 90 = 498.
    ASSERT_TRUE(PayAgreement(db, session, prompter,
                             {QStringLiteral("XY26030001"), QStringLiteral("90"), QStringLiteral("100"), QStringLiteral("月结"),
                              *Money::parse(QStringLiteral("588"))})
                    .result.ok);
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    TFxykhgl window(db, session, folder, prompter);
    window.show();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("customers"));
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The first row must be the customer with the charges, as the other two have no ledger lines.
    grid->selectRow(0);
    QApplication::processEvents();
    auto* ledger = window.findChild<QTableView*>(QStringLiteral("ledger"));
    // Three charges and one payment.
    EXPECT_EQ(ledger->model()->rowCount(), 4);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("ledgerFooter"))->text(),
              QStringLiteral("挂单/付款合计：488.00    挂单/实收合计：498.00"));
    const QString shots = test::ScreenshotFolder();
    window.grab().save(shots + QStringLiteral("/agreement-management.png"));
    // Covers buttons added later as well, and the message names the one that fails.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
}

}  // namespace
