// The windows that take a finger, driven by presses of the simulated engine: the enrolment dialog
// after issue, the checkout swipe, recharge, withdrawal and points.
#include "admin/rights.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "members/card_issue_window.h"
#include "members/card_swipe_window.h"
#include "members/fingerprint_enrol_window.h"
#include "members/points_window.h"
#include "members/recharge_window.h"
#include "members/withdrawal_window.h"
#include "support/refused_writes.h"
#include "support/scripted_prompter.h"
#include "members/fingerprint_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace qarvo;
using namespace qarvo::test;

namespace {

// Adds what the windows need to the fixture: a session with fingerprints switched on and three
// rights, a prompter, and one enrolled finger for each member. The left index finger belongs to
// 8001, the right index finger to 8002 and the right thumb to 8003; the right middle finger stays
// unknown.
class FingerprintWindows : public FingerprintTest {
protected:
    void SetUp() override {
        FingerprintTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // again here before the database is used.
        if (IsSkipped())
            return;
        session.operatorNo = QStringLiteral("001");
        for (const char* right : {"hy_cz", "hy_qx", "jfcj"})
            session.permissions.grant(QString::fromLatin1(right));
        session.parameters.fingerprint = true;
        prompter.fallback = true;
        // Enrolled before a test opens its window, so the gallery already knows the three fingers
        // when capture begins.
        for (const auto& [memberKey, finger] : {std::pair{kKeyFrom2022, "左手食指"}, {kKeyFrom2025, "右手食指"}, {kKeyFrom2009, "右手拇指"}})
            ASSERT_TRUE(enrol(memberKey, QString::fromUtf8(finger)).ok);
    }

    bool press(const char* finger, SimulatedPress kind = SimulatedPress::Good) { return matcher.press(QString::fromUtf8(finger), kind); }

public:
    // With QARVO_SHOT_OUT set, the window's picture goes there (run under a virtual X display
    // for the program's own look).
    static void shoot(QWidget& window, const QString& name) {
        const QString folder = qEnvironmentVariable("QARVO_SHOT_OUT");
        if (folder.isEmpty())
            return;
        // The size is settled and the pending events are run first, so that the picture shows the
        // final layout.
        window.adjustSize();
        QApplication::processEvents();
        QDir().mkpath(folder);
        window.grab().save(QDir(folder).filePath(name));
    }

protected:
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    Session session;
    ScriptedPrompter prompter;
};

TEST_P(FingerprintWindows, EnrolmentShowsEachPressAndKeepsTheNewestTemplate) {
    TFFingerIn enrol(db(), *router, prompter, kKeyFrom2022, QStringLiteral("8001"), QStringLiteral("张伟"));
    enrol.show();
    EXPECT_EQ(enrol.prompt(), kEnrolPromptText);
    EXPECT_EQ(router->currentCode(), kEnrolFingerCode);
    // The dialog hears the presses through the router, and each one replaces the prompt with its
    // number and quality. The poor second press is accepted like the others.
    press("右手中指");
    EXPECT_EQ(enrol.prompt(), QStringLiteral("第1次压按(指纹质量良好)"));
    press("右手中指", SimulatedPress::Poor);
    EXPECT_EQ(enrol.prompt(), QStringLiteral("第2次压按(指纹质量不是太好)"));
    shoot(enrol, QStringLiteral("fingerprint-enrolment.png"));
    // The third press completes the template; the dialog saves it and closes as accepted within
    // this call.
    press("右手中指");
    EXPECT_EQ(prompter.last(), QStringLiteral("已成功存入数据库！"));
    EXPECT_EQ(enrol.result(), QDialog::Accepted);
    EXPECT_TRUE(enrol.prompt().endsWith(QStringLiteral("[提取成功]")));
    EXPECT_EQ(router->currentCode(), QString());  // the dialog let go of the engine
    EXPECT_EQ(templateRows(kKeyFrom2022), 1);
    // The new finger works at once and the one enrolled in SetUp no longer does, so the dialog
    // updates the gallery together with the table.
    EXPECT_EQ(identify("右手中指").memberKey, kKeyFrom2022);
    EXPECT_EQ(identify("左手食指").kind, FingerprintEvent::Kind::NoMatch);
}

TEST_P(FingerprintWindows, AFailedEnrolmentKeepsTheOldTemplateAndAsksAgain) {
    TFFingerIn enrol(db(), *router, prompter, kKeyFrom2022, QStringLiteral("8001"), QStringLiteral("张伟"));
    enrol.show();
    press("右手中指");
    // The failure note is appended to the text of the last good press, so the operator still sees
    // how far the attempt got.
    press("右手中指", SimulatedPress::Unusable);
    EXPECT_EQ(enrol.prompt(), QStringLiteral("第1次压按(指纹质量良好)[提取失败]"));
    EXPECT_TRUE(matcher.enrolling());  // the next press starts again
    // Set up only now, because the enrolment in SetUp has to reach the table first.
    RefuseInserts(db(), QStringLiteral("HyFinger"), QStringLiteral("Fingerid"));
    db().exec(QStringLiteral("INSERT INTO test_refused (v) VALUES (?)"), {kKeyFrom2022});
    // Three good presses make a complete template, so the failure that follows comes from the save
    // and not from the capture.
    for (int i = 0; i < 3; ++i)
        press("右手中指");
    EXPECT_EQ(prompter.last(), QStringLiteral("存入数据库失败，请重新进行压按提取！"));
    // After a failed save the dialog neither closes nor stops: it begins a new enrolment by
    // itself.
    EXPECT_TRUE(enrol.isVisible());
    EXPECT_TRUE(matcher.enrolling());
    // This check opens a ticket above the dialog that is still open, and closing it hands the
    // engine back.
    EXPECT_EQ(identify("左手食指").memberKey, kKeyFrom2022);
}

// A matched finger hands the member over without the password and whatever the card's state;
// a discount card pays nothing by card.
TEST_P(FingerprintWindows, TheSwipeTakesAFingerInPlaceOfACard) {
    std::vector<SwipeHandOver> handed;
    std::optional<Money> paid;
    // The first callback takes the member and returns the amount to propose, here 88.00. The
    // second receives the amount the operator confirms, and the third does nothing in this test.
    TFhysk::Checkout checkout{[&handed](const SwipeHandOver& m) {
                                  handed.push_back(m);
                                  return Money::fromCents(8800);
                              },
                              [&paid](Money card) { paid = card; }, [] {}};
    {
        TFhysk swipe(db(), session, nullptr, prompter, checkout);
        swipe.show();
        EXPECT_EQ(swipe.fingerprintStatus(), QStringLiteral("请进行指纹压按。。。"));
        press("右手中指");
        EXPECT_EQ(swipe.fingerprintStatus(), QStringLiteral("查找失败,请继续压按指纹仪.."));
        // An unknown finger leaves the dialog on its first page and hands nobody over, so the next
        // press can still be the right one.
        EXPECT_EQ(swipe.page(), 0);
        EXPECT_TRUE(handed.empty());
        press("右手拇指");  // 8003: stopped, but accepted
        EXPECT_EQ(swipe.page(), 2);
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed.back().memberId, kKeyFrom2009);
        EXPECT_TRUE(handed.back().byFingerprint);
        // The proposal is the 8800 cents returned by the callback, not the 50 on this member's
        // card.
        EXPECT_EQ(swipe.amountField()->text(), QStringLiteral("88.00"));
    }
    EXPECT_EQ(router->currentCode(), QString());
    TFhysk swipe(db(), session, nullptr, prompter, checkout);
    swipe.show();
    press("左手食指");  // 8001 has a card password: not asked
    EXPECT_EQ(swipe.page(), 2);
    // Capture goes on after a match, so a second finger on the amount page replaces the member
    // taken by the first.
    press("右手食指");  // 8002, a discount card
    EXPECT_EQ(handed.back().memberId, kKeyFrom2025);
    EXPECT_FALSE(swipe.amountField()->isEnabled());
    // Confirming pays zero although the callback again returned 88.00: for a discount card the
    // disabled field's amount is not used.
    swipe.confirmAmount();
    ASSERT_TRUE(paid);
    EXPECT_EQ(*paid, Money());
    EXPECT_EQ(swipe.fingerprintStatus(), QStringLiteral("已成功匹配该指纹信息，请确认是否正确！"));
    // No message box appeared in the whole test; the outcome of a press is told in the status
    // line, so the operator never has to dismiss anything.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_P(FingerprintWindows, RechargeLoadsByFingerAndNoMatchChangesNothing) {
    TFhycz recharge(db(), session, folder, prompter);
    recharge.show();
    press("右手中指");
    EXPECT_EQ(recharge.fingerprintStatus(), QStringLiteral("查找失败,请继续压按指纹仪.."));
    EXPECT_EQ(recharge.shown(QStringLiteral("会员姓名")), QString());
    press("右手拇指", SimulatedPress::Unusable);
    EXPECT_EQ(recharge.fingerprintStatus(), QStringLiteral("压按指纹仪无效,请继续.."));
    // Stands for a card number the operator has begun to type. The match below has to clear it, or
    // the field would no longer fit the loaded member.
    recharge.cardField()->setText(QStringLiteral("80"));
    press("右手拇指");  // 8003: stopped card, level with a fixed ratio
    EXPECT_EQ(recharge.fingerprintStatus(), QStringLiteral("已成功匹配到该指纹信息！"));
    EXPECT_EQ(recharge.shown(QStringLiteral("会员姓名")), QStringLiteral("李娜"));
    EXPECT_EQ(recharge.shown(QStringLiteral("可用余额")), QStringLiteral("50.00"));
    EXPECT_TRUE(recharge.creditField()->isReadOnly());
    EXPECT_EQ(recharge.cardField()->text(), QString());
    db().exec(QStringLiteral("DELETE FROM hy WHERE Id = ?"), {kKeyFrom2022});  // still in the gallery
    press("左手食指");
    EXPECT_EQ(prompter.last(), QStringLiteral("该会员卡不是储值卡或发卡有错误，请联系系统管理员！"));
    EXPECT_EQ(recharge.fingerprintStatus(), QStringLiteral("未匹配到该指纹信息，请继续压按..."));
    // The refused finger leaves the earlier member loaded, so the operator must go by the name
    // shown and not by the last press.
    EXPECT_EQ(recharge.shown(QStringLiteral("会员姓名")), QStringLiteral("李娜"));
}

TEST_P(FingerprintWindows, WithdrawalAndPointsLoadByFinger) {
    {
        TFhyqx withdrawal(db(), session, folder, prompter);
        withdrawal.show();
        press("右手拇指");  // a stopped card is simply not loaded
        EXPECT_EQ(withdrawal.shown(QStringLiteral("会员姓名：")), QString());
        EXPECT_EQ(withdrawal.fingerprintStatus(), QStringLiteral("未找到该指纹匹配的信息,请继续.."));
        press("左手食指");
        EXPECT_EQ(withdrawal.shown(QStringLiteral("可用余额：")), QStringLiteral("100.00"));
        // The refusal of the stopped card appeared only in the status line, without a message box.
        EXPECT_TRUE(prompter.shown.isEmpty());
        withdrawal.reject();
        EXPECT_EQ(router->currentCode(), QString());  // closing stops the capture
    }
    TFcjjf points(db(), session, folder, prompter);
    points.show();
    press("右手拇指");
    // The points window takes the stopped card that the withdrawal refused, and fills in its
    // number as if it had been typed.
    EXPECT_EQ(points.cardField()->text(), QStringLiteral("8003"));
    // The member has 3 points, so -3 is proposed and saving leaves 3 - 3 = 0.
    EXPECT_EQ(points.amountField()->text(), QStringLiteral("-3"));
    points.remarkField()->setPlainText(QStringLiteral("兑换"));
    points.save();
    EXPECT_EQ(prompter.last(), QStringLiteral("操作成功！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dqjf FROM hy WHERE Id = ?"), {kKeyFrom2009}).toDouble(), 0.0);
}

INSTANTIATE_ENGINES(FingerprintWindows);

// On the demo shop: a card issued with fingerprints on opens the enrolment of its new member.
TEST(FingerprintDemoShop, IssuingACardEnrolsTheNewMembersFinger) {
    test::TestDatabase database(Engine::SQLite);
    ASSERT_TRUE(LoadDemoShop(database.db()).ok);
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    Session session;
    session.operatorNo = QStringLiteral("Admin");
    ASSERT_TRUE(LoadRights(database.db(), session, session.operatorNo).ok);
    session.parameters.fingerprint = true;
    ScriptedPrompter prompter;
    SimulatedMatcher matcher;
    FingerprintRouter router(matcher, FingerprintKey::random());
    // The issue window is not given a router, so the enrolment depends on this one being installed
    // before F10.
    InstallFingerprintRouter(&router);
    TFhyfk issue(database.db(), session, folder, prompter, MemberEntryMode::Add);
    issue.show();
    issue.field(QStringLiteral("会员卡号"))->setText(QStringLiteral("9001"));
    issue.field(QStringLiteral("会员姓名"))->setText(QStringLiteral("赵敏"));
    issue.level()->setCurrentIndex(0);
    QString afterSecondPress;
    // The enrolment dialog is modal and opens while F10 is being handled, so the presses have to
    // come from a timer that fires in its event loop. The third press closes the dialog and lets
    // the key click return.
    QTimer::singleShot(0, [&] {
        auto* enrol = qobject_cast<TFFingerIn*>(QApplication::activeModalWidget());
        if (!enrol) {
            ADD_FAILURE() << "the enrolment did not open";
            return;
        }
        matcher.press(QStringLiteral("右手食指"));
        matcher.press(QStringLiteral("右手食指"), SimulatedPress::Poor);
        // Read before the third press, which changes the prompt again and ends the dialog.
        afterSecondPress = enrol->prompt();
        FingerprintWindows::shoot(*enrol, QStringLiteral("fingerprint-enrolment-demo.png"));
        matcher.press(QStringLiteral("右手食指"));
    });
    QTest::keyClick(&issue, Qt::Key_F10);
    // The installed pointer refers to a local object, so it is withdrawn before the test ends. The
    // router itself goes on working and is used directly below.
    InstallFingerprintRouter(nullptr);
    EXPECT_EQ(afterSecondPress, QStringLiteral("第2次压按(指纹质量不是太好)"));
    // The order matters: the member is saved first, so its Id exists when the template is stored
    // under it.
    EXPECT_EQ(prompter.shown, (QStringList{QStringLiteral("操作成功！"), QStringLiteral("已成功存入数据库！")}));
    const QString memberKey = database.db().scalar(QStringLiteral("SELECT Id FROM hy WHERE hybh = '9001'")).toString();
    EXPECT_TRUE(database.db().exists(QStringLiteral("SELECT 1 FROM HyFinger WHERE Fingerid = ?"), {memberKey}));
    FingerprintEvent matched;
    // A plain listener takes the place of a window here, to show that the new finger is in the
    // gallery without a reload and leads to the Id just issued.
    router.open(kSwipeFingerCode, [&matched](const FingerprintEvent& e) { matched = e; });
    matcher.press(QStringLiteral("右手食指"));
    EXPECT_EQ(matched.memberKey, memberKey);
}

}  // namespace
