// The recharge, withdrawal and swipe windows on the demo shop, with their screenshots.
#include "admin/rights.h"
#include "billing/checkout_window.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "members/card_replacement_window.h"
#include "members/points_window.h"
#include "members/card_issue_window.h"
#include "members/card_swipe_window.h"
#include "members/reader_settings_window.h"
#include "members/recharge_window.h"
#include "data/secret_store.h"
#include "members/withdrawal_window.h"
#include "demo_shop_windows.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace qarvo;

using test::DemoShopWindows;

// Typing a card number and pressing Enter loads the member; each later step works on that loaded
// member. The level's ratio turns cash into credit: 1000 typed gives 1100.00, a ratio of 1.1, and
// confirm() books the credit, not the cash.
TEST_F(DemoShopWindows, RechargeFollowsTheLevelRatioAndCreditsTheCard) {
    // Set before the window is built. The checks after confirm() go on reading the same window.
    folder.system().setFlag(QStringLiteral("Czclose"), QStringLiteral("Czclose1"), false);
    TFhycz window(database.db(), session, folder, prompter);
    window.show();
    const Money before = balanceOf("8001");  // what the demo's weeks left on the card
    QTest::keyClicks(window.cardField(), QStringLiteral("8001"));
    QTest::keyClick(window.cardField(), Qt::Key_Return);
    EXPECT_EQ(window.shown(QStringLiteral("会员姓名")), QStringLiteral("张伟"));
    EXPECT_EQ(window.shown(QStringLiteral("可用余额")), before.toString());
    EXPECT_TRUE(window.creditField()->isReadOnly());  // the silver level fixes its ratio
    QTest::keyClicks(window.cashField(), QStringLiteral("1000"));
    EXPECT_EQ(window.creditField()->text(), QStringLiteral("1100.00"));
    // Lets pending layout and paint events run, so the picture shows the values just typed.
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("recharge-window.png"));
    expectButtonsShown(window);
    window.confirm();
    EXPECT_EQ(prompter.last(), QStringLiteral("储值成功！"));
    // 110000 cents are the 1100.00 of the credit field. The comparison is with the balance read at
    // the start, so the demo's history may change without touching this test.
    EXPECT_EQ(balanceOf("8001"), before + Money::fromCents(110000));
    // An empty name means the form was cleared for the next card.
    EXPECT_EQ(window.shown(QStringLiteral("会员姓名")), QString());
}

// The fields empty after a recharge, but F8 still reprints it for the member just served.
TEST_F(DemoShopWindows, RechargeF8ReprintsForTheMemberJustRecharged) {
    folder.system().setFlag(QStringLiteral("Czclose"), QStringLiteral("Czclose1"), false);
    TFhycz window(database.db(), session, folder, prompter);
    window.show();
    // No card has been loaded yet, so there is nobody to print for and the key is answered with a
    // request to swipe first.
    QTest::keyClick(&window, Qt::Key_F8);
    EXPECT_EQ(prompter.last(), QStringLiteral("请刷卡后再执行此操作！"));
    QTest::keyClicks(window.cardField(), QStringLiteral("8001"));
    QTest::keyClick(window.cardField(), Qt::Key_Return);
    QTest::keyClicks(window.cashField(), QStringLiteral("100"));
    window.confirm();
    // Fatal, because the second F8 has nothing to reprint unless this recharge went through.
    ASSERT_EQ(prompter.last(), QStringLiteral("储值成功！"));
    ASSERT_EQ(window.shown(QStringLiteral("会员姓名")), QString());
    // The form is already empty here, so the window must remember the member apart from its
    // fields. A refusal would put the swipe-first message after the success message.
    QTest::keyClick(&window, Qt::Key_F8);
    EXPECT_EQ(prompter.last(), QStringLiteral("储值成功！"));  // reprinted, not refused
}

// Both attempts use one loaded card: the refused amount must leave the member in place, so that
// the second can follow without another swipe.
TEST_F(DemoShopWindows, WithdrawalPaysOutOfTheLoadedCard) {
    TFhyqx window(database.db(), session, folder, prompter);
    window.show();
    const Money before = balanceOf("8004");
    QTest::keyClicks(window.cardField(), QStringLiteral("8004"));
    QTest::keyClick(window.cardField(), Qt::Key_Return);
    EXPECT_EQ(window.shown(QStringLiteral("可用余额：")), before.toString());
    // One cent over the balance is the smallest amount that has to be refused. It is computed from
    // the balance, so it stays on the limit whatever the demo left on the card.
    window.amountField()->setText((before + Money::fromCents(1)).toString());
    QTest::keyClick(window.amountField(), Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("取现金额超过卡内余额！"));
    window.amountField()->setText(QStringLiteral("60"));
    QTest::keyClick(window.amountField(), Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("取现成功！"));
    // 60 is 6000 cents. The balance was read before both attempts, so this also shows that the
    // refused one took nothing.
    EXPECT_EQ(balanceOf("8004"), before - Money::fromCents(6000));
}

// The swipe is a modal dialog, so the key that opens it does not return until it closes. The test
// therefore queues its work inside the dialog beforehand and checks the checkout afterwards:
// member, scheme and the amount in the card payment entry.
TEST_F(DemoShopWindows, TheSwipeHandsTheMemberAndTheCardAmountToTheCheckout) {
    // This workstation's reader holds card 8002; the checkout's swipe reads it with "读卡".
    session.parameters.icCards = true;
    // Written to the same folder that the checkout receives, and before the checkout is built.
    ReaderSettings reader;
    reader.kind = CardKind::SerialHex;
    reader.backend = ReaderBackend::File;
    reader.cardFile = folder.filePath(QStringLiteral("card.txt"));
    ASSERT_TRUE(WriteReaderSettings(folder.system(), reader));
    QFile card(reader.cardFile);
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("serial=8002\n");
    // QFile buffers writes; closing puts the line on disk before the swipe reads the card.
    card.close();
    TFsfjz checkout(database.db(), session, prompter, QStringLiteral("101"), &folder);
    checkout.show();
    QApplication::setActiveWindow(&checkout);
    // Activation can arrive later than the request, so wait for it before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&checkout));
    bool swiped = false;
    // A zero timer fires as soon as an event loop runs. The next one to run is the loop of the
    // swipe opened by F1 below, which is how this code gets to act while keyClick is still
    // waiting.
    QTimer::singleShot(0, [&] {
        auto* swipe = qobject_cast<TFhysk*>(QApplication::activeModalWidget());
        // The cast also gives null when no modal window is open. The early return leaves swiped
        // false, which stops the test after the key press.
        if (!swipe) {
            ADD_FAILURE() << "the swipe did not open";
            return;
        }
        QPushButton* read = nullptr;
        for (QPushButton* button : swipe->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("读卡"))
                read = button;
        // Inside a lambda a failed ASSERT leaves just the lambda, not the test; the flag checked
        // later carries the failure outward.
        ASSERT_TRUE(read && read->isVisible());
        read->click();
        EXPECT_EQ(swipe->page(), 2);
        QApplication::processEvents();
        // The member page over the checkout window, as the operator sees it.
        QPixmap shot = checkout.grab();
        // grab() draws one window without the separate dialog above it, so the dialog is painted
        // in by hand, centred: on a shot 1000 wide, a dialog 400 wide starts at (1000 - 400) / 2 =
        // 300.
        QPainter painter(&shot);
        const QPixmap dialog = swipe->grab();
        painter.drawPixmap((shot.width() - dialog.width()) / 2, (shot.height() - dialog.height()) / 2, dialog);
        // Painting has to be finished before the pixmap is saved.
        painter.end();
        save(shot, QStringLiteral("swipe-over-checkout.png"));
        swipe->amountField()->setText(QStringLiteral("50"));
        QTest::keyClick(swipe->amountField(), Qt::Key_Return);
        // Set last, so it is true when none of the early returns was taken.
        swiped = true;
    });
    QTest::keyClick(checkout.paymentEntry(PaymentPlace::Cash), Qt::Key_F1);
    ASSERT_TRUE(swiped);
    // Fatal, because the next line dereferences the member.
    ASSERT_TRUE(checkout.member());
    EXPECT_EQ(checkout.member()->name, QStringLiteral("王芳"));
    EXPECT_EQ(checkout.schemeCaption(), QStringLiteral("金卡会员"));
    EXPECT_EQ(checkout.paymentEntry(PaymentPlace::Card)->text(), QStringLiteral("50.00"));

    // Esc on a new swipe leaves the checkout without a member.
    QTimer::singleShot(0, [] {
        // Queued before swipeMember() for the same reason as the first timer: that call blocks
        // until the dialog closes.
        if (QWidget* swipe = QApplication::activeModalWidget())
            QTest::keyClick(swipe, Qt::Key_Escape);
    });
    // The checkout still holds the member and the 50.00 of the first swipe. Cancelling the new one
    // has to clear both, not keep the earlier member.
    checkout.swipeMember();
    EXPECT_FALSE(checkout.member());
    EXPECT_EQ(checkout.paymentEntry(PaymentPlace::Card)->text(), QStringLiteral("0"));
}

// Fills in a new member, saves with F10 and then checks three places: the database row, the signal
// that carries the new Id, and the window, which must be empty and open again.
TEST_F(DemoShopWindows, TheIssueWindowIssuesACardAndStaysOpenForTheNext) {
    TFhyfk window(database.db(), session, folder, prompter, MemberEntryMode::Add);
    window.show();
    // Typed key by key as an operator would, since the serial field is expected to follow the
    // typing.
    QTest::keyClicks(window.field(QStringLiteral("会员卡号")), QStringLiteral("9001"));
    EXPECT_EQ(window.field(QStringLiteral("卡自编号"))->text(), QStringLiteral("9001"));  // the serial follows
    window.field(QStringLiteral("会员姓名"))->setText(QStringLiteral("新会员"));
    window.level()->setCurrentIndex(0);
    window.cardType()->setCurrentText(QStringLiteral("储值卡"));
    EXPECT_FALSE(window.field(QStringLiteral("卡内余额"))->isEnabled());  // VIP_KHJE is not set
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("card-issue-window.png"));
    expectButtonsShown(window);
    QStringList saved;  // the member list refreshes on this, while the window stays open
    // Collecting the ids in a list lets the test see that the signal came exactly once.
    QObject::connect(&window, &TFhyfk::memberSaved, [&saved](const QString& id) { saved << id; });
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(prompter.last(), QStringLiteral("操作成功！"));
    // The card type picked by its caption is stored as the code CZ.
    EXPECT_TRUE(database.db().exists(QStringLiteral("SELECT 1 FROM hy WHERE hybh = '9001' AND hyfl = 'CZ'")));
    ASSERT_EQ(saved.size(), 1);
    // The signal carries the row's Id, not the card number 9001.
    EXPECT_EQ(saved.first(), database.db().scalar(QStringLiteral("SELECT Id FROM hy WHERE hybh = '9001'")).toString());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.field(QStringLiteral("会员卡号"))->text(), QString());
    // The value passed as default is 1, so a result of 0 has to come from what saving stored.
    EXPECT_EQ(folder.system().integer(QStringLiteral("CardKInd"), QStringLiteral("CardKInd"), 1), 0);
}

// The checks after the second save read the settings back from the file, so they cover what was
// stored and not what the window shows.
TEST_F(DemoShopWindows, TheReaderSettingsKeepOneKindAndSealTheCode) {
    const SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    TFICCSSZ window(folder.system(), secrets, prompter);
    window.show();
    // Two different boxes are clicked in turn; the second click must clear the first, although
    // check boxes do not exclude each other by themselves.
    window.kindBox(1)->click();
    window.kindBox(0)->click();
    EXPECT_FALSE(window.kindBox(1)->isChecked());
    EXPECT_EQ(window.code()->echoMode(), QLineEdit::Password);
    window.port()->setCurrentIndex(8);
    // Setting the index in code does not emit activated(), which Qt keeps for a user's choice, so
    // the test emits it to make the baud rate follow the port.
    Q_EMIT window.port()->activated(8);
    EXPECT_EQ(window.baud()->text(), QStringLiteral("115200"));
    // The last two characters are the letter O, not zeros: it looks like the right rate but is no
    // number.
    window.baud()->setText(QStringLiteral("1152OO"));
    window.save();
    EXPECT_EQ(prompter.last(), QStringLiteral("请设置正确的波特率！"));
    window.baud()->setText(QStringLiteral("115200"));
    window.code()->setText(QStringLiteral("a1b2c3"));
    window.save();
    const ReaderSettings saved = ReadReaderSettings(folder.system());
    EXPECT_EQ(saved.kind, CardKind::Contact);
    EXPECT_EQ(saved.port, 8);
    // The code was typed in lower case and comes back in upper case. A failed open gives an empty
    // string, which fails the comparison instead of ending the run.
    EXPECT_EQ(secrets.open(saved.sealedCode).value_or(QString()), QStringLiteral("A1B2C3"));
    // The field is emptied after saving, so the code does not stay in the window.
    EXPECT_EQ(window.code()->text(), QString());
}

// Two windows in turn: the first gives the member of card 8003 the number 9003, the second redeems
// the points of card 8005.
TEST_F(DemoShopWindows, ReplacementMovesTheMemberToANewCardAndPointsDefaultToAll) {
    const Money before = balanceOf("8003");
    TFhykgh replace(database.db(), session, folder, prompter);
    replace.show();
    QLineEdit* old = replace.field(QStringLiteral("卡号/自编号/姓名："));
    QTest::keyClicks(old, QStringLiteral("8003"));
    QTest::keyClick(old, Qt::Key_Return);
    QTest::keyClicks(replace.field(QStringLiteral("新卡卡号：")), QStringLiteral("9003"));
    EXPECT_EQ(replace.field(QStringLiteral("卡自编号："))->text(), QStringLiteral("9003"));
    replace.confirm();
    EXPECT_EQ(prompter.last(), QStringLiteral("会员卡更换成功！"));
    EXPECT_EQ(balanceOf("9003"), before);  // the balance stays with the member

    // The points the demo's bills earned 8005, all of them offered for redemption.
    const int earned = database.db().scalar(QStringLiteral("SELECT dqjf FROM hy WHERE hybh = '8005'")).toInt();
    // With no points, redeeming them all would change nothing and the final check for zero would
    // prove nothing.
    ASSERT_GT(earned, 0);
    TFcjjf points(database.db(), session, folder, prompter);
    points.show();
    points.cardField()->setText(QStringLiteral("8005"));
    points.findMember();
    // Redeeming is entered as a negative change: 120 points earned would be offered as -120.
    EXPECT_EQ(points.amountField()->text(), QStringLiteral("-%1").arg(earned));
    points.remarkField()->setPlainText(QStringLiteral("兑换"));
    points.save();
    EXPECT_EQ(prompter.last(), QStringLiteral("操作成功！"));
    // The stored points plus the negative amount come to exactly zero.
    EXPECT_EQ(database.db().scalar(QStringLiteral("SELECT dqjf FROM hy WHERE hybh = '8005'")).toDouble(), 0.0);
}
