/*
 * Clicks through the parameters window as an operator would and checks the state of the boxes, the
 * messages gathered by the scripted prompter, and the values that reach the xtcs table and the
 * settings file. The fixture signs in an operator who holds kParameterRight, and both tests build
 * their window on its session, prompter and temporary folder. Rows and write refusals are put in
 * place before the window is built, and saved parameters are read back from the database, not from
 * the window.
 */
#include "admin/parameters.h"
#include "maintenance/parameters_window.h"

#include "data/settings_file.h"
#include "support/refused_writes.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qarvo;

namespace {

// Returns the first child whose text matches exactly. With no match it records a failure that does
// not stop the test and returns null, so a caller that dereferences the result asserts on it
// first.
template <typename W>
W* byText(QWidget& root, const QString& text) {
    for (W* w : root.findChildren<W*>())
        if (w->text() == text)
            return w;
    ADD_FAILURE() << "no widget " << text.toStdString();
    return nullptr;
}

class ParametersWindowTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        session.operatorNo = QStringLiteral("Admin");
        session.permissions.grant(kParameterRight);
        session.workstation.stationCode = QStringLiteral("0000");
    }
    QTemporaryDir dir;
    Session session;
    test::ScriptedPrompter prompter;
};

}  // namespace

TEST_P(ParametersWindowTest, BoxesExcludeEachOtherAndSaveWritesWhatIsShown) {
    // The stored pair '45' and '0' has to come up as 四舍五入 and 应收金额保留到元, the two boxes expected to
    // be checked below.
    db().exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue, Zmvalue1) VALUES ('JZYSJE', '45', '0')"));
    ProgramFolder folder(dir.path());
    TFxtcssz window(db(), folder, session, &prompter);
    window.show();
    EXPECT_EQ(window.pages()->count(), 2);
    EXPECT_EQ(window.pages()->tabText(0), QStringLiteral("系统常用参数设置"));
    EXPECT_EQ(window.pages()->tabText(1), QStringLiteral("系统数据维护"));

    auto* halfUp = byText<QCheckBox>(window, QStringLiteral("四舍五入"));
    auto* cutOff = byText<QCheckBox>(window, QStringLiteral("直接舍去"));
    auto* roundUp = byText<QCheckBox>(window, QStringLiteral("进一法"));
    auto* toYuan = byText<QCheckBox>(window, QStringLiteral("应收金额保留到元"));
    auto* toJiao = byText<QCheckBox>(window, QStringLiteral("应收金额保留到角"));
    ASSERT_TRUE(halfUp && cutOff && roundUp && toYuan && toJiao);
    EXPECT_TRUE(halfUp->isChecked());
    EXPECT_TRUE(toYuan->isChecked());

    QTest::mouseClick(roundUp, Qt::LeftButton);
    EXPECT_TRUE(roundUp->isChecked());
    EXPECT_FALSE(halfUp->isChecked());
    EXPECT_FALSE(cutOff->isChecked());
    QTest::mouseClick(toJiao, Qt::LeftButton);
    EXPECT_FALSE(toYuan->isChecked());
    QTest::mouseClick(toJiao, Qt::LeftButton);  // cleared again: two decimals
    EXPECT_FALSE(toJiao->isChecked());

    QTest::mouseClick(byText<QRadioButton>(window, QStringLiteral("通过平台群发")), Qt::LeftButton);
    QTest::mouseClick(byText<QPushButton>(window, QStringLiteral("保存以上配置信息")), Qt::LeftButton);
    EXPECT_EQ(prompter.shown, QStringList{"账号不能为空！"});

    QTest::mouseClick(byText<QRadioButton>(window, QStringLiteral("通过短信猫")), Qt::LeftButton);
    // The prompter's list is emptied so that the refusal from the first save does not count in the
    // comparison after the second.
    prompter.shown.clear();
    QTest::mouseClick(byText<QPushButton>(window, QStringLiteral("保存以上配置信息")), Qt::LeftButton);
    EXPECT_EQ(prompter.shown, (QStringList{"保存成功,重新启动软件后生效！", "是否现在重新启动软件？"}));
    const ParameterRow rounding = ReadParameter(db(), QStringLiteral("JZYSJE"));
    EXPECT_EQ(rounding.text, QStringLiteral("+"));
    // The first click on toJiao cleared toYuan and the second cleared toJiao itself, so with
    // neither box set the save replaces the old '0' with 0.00.
    EXPECT_EQ(rounding.text2, QStringLiteral("0.00"));
    EXPECT_EQ(folder.system().text(QStringLiteral("sydbm"), QStringLiteral("sydbm")), QStringLiteral("0000"));
}

TEST_P(ParametersWindowTest, AFailedSaveSaysSoAndTheWindowStaysOpen) {
    test::RefuseInserts(db(), QStringLiteral("xtcs"), QStringLiteral("code"));
    test::Refuse(db(), QStringLiteral("QT_KFGL"));
    ProgramFolder folder(dir.path());
    TFxtcssz window(db(), folder, session, &prompter);
    window.show();
    prompter.answer(true);  // "restart now?" would close the window if it were asked
    QTest::mouseClick(byText<QPushButton>(window, QStringLiteral("保存以上配置信息")), Qt::LeftButton);
    EXPECT_EQ(prompter.shown, QStringList{"保存失败！"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
    // An absent JZYSJE row shows that the refused save left nothing of this parameter behind.
    EXPECT_FALSE(ReadParameter(db(), QStringLiteral("JZYSJE")).present);
}

INSTANTIATE_ENGINES(ParametersWindowTest);
