/*
 * Drives the level and member windows through keys and clicks, then checks both the window and the
 * database behind it. The tests are parameterized by database engine, and the fixture signs in
 * with the rights the windows ask for. Some tests load the demo shop, others start from the rows
 * they insert themselves. Windows that open modally block their caller, so the steps inside them
 * are queued on a zero timer before the call that opens them.
 */
#include "billing/scheme_lines_window.h"
#include "billing/vip_levels_window.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "members/member_range_window.h"
#include "members/members_window.h"
#include "members/vip_level_entry_window.h"
#include "support/screenshot_folder.h"
#include "support/signed_in_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qarvo;

class MemberWindowTest : public test::SignedInTest {
protected:
    MemberWindowTest()
        : SignedInTest({QStringLiteral("zksz"), QStringLiteral("hy_hycx"), QStringLiteral("hy_fk"), QStringLiteral("hy_xgsc"),
                        QStringLiteral("schy"), QStringLiteral("hy_cz"), QStringLiteral("hy_hk"), QStringLiteral("jfmx"),
                        QStringLiteral("hy_czd"), QStringLiteral("Dtfx"), QStringLiteral("DtfT")}) {}

    // focusWidget() gives the child that holds the focus within its window even when the window is
    // not active. The result is null when that child is not a line edit, so callers assert it
    // before use.
    QLineEdit* focusedEdit(QWidget& window) { return qobject_cast<QLineEdit*>(window.focusWidget()); }

    // Every button of |window| shows its whole caption.
    static void expectButtonsInFull(QWidget& window) {
        for (QPushButton* b : window.findChildren<QPushButton*>()) {
            // Buttons that are hidden themselves, or sit on a hidden page, have no meaningful size
            // to check.
            if (!b->isVisibleTo(&window))
                continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            // A button can be wide enough and still lie outside its parent's area; its visible
            // region is then empty.
            EXPECT_FALSE(b->visibleRegion().isEmpty()) << b->text().toStdString();
        }
    }
    void shoot(QWidget& window, const QString& name) {
        // One engine is enough for the pictures, as the others would write to the same file names.
        if (GetParam() != Engine::SQLite)
            return;
        const QString shots = test::ScreenshotFolder();
        window.grab().save(shots + QStringLiteral("/") + name + QStringLiteral(".png"));
    }
};

// Each Enter must move the focus to the next field, so the test finds the fields by following the
// focus and checks that it moved. Enter on the check box saves, after which the window offers the
// next code.
TEST_P(MemberWindowTest, LevelEntryRunsOnEnterAndStaysOpenForTheNextLevel) {
    TFhydjxx entry(db(), session, prompter, DiscountKind::Vip, HeaderEntryMode::Add);
    entry.show();
    QLineEdit* code = focusedEdit(entry);
    ASSERT_TRUE(code);
    // The first code on offer is 0001; once that is saved, the window goes on to 0002.
    EXPECT_EQ(code->text(), QStringLiteral("0001"));
    QTest::keyClick(code, Qt::Key_Return);
    QLineEdit* name = focusedEdit(entry);
    ASSERT_TRUE(name && name != code);
    name->insert(QStringLiteral("金卡"));
    QTest::keyClick(name, Qt::Key_Return);
    QLineEdit* ratio = focusedEdit(entry);
    ASSERT_TRUE(ratio && ratio != name);
    // Selects the text already there, so that typing replaces it instead of adding to it.
    ratio->selectAll();
    QTest::keyClicks(ratio, QStringLiteral("1x.5"));  // the letter cannot be typed
    EXPECT_EQ(ratio->text(), QStringLiteral("1.5"));
    QTest::keyClick(ratio, Qt::Key_Return);
    auto* forces = qobject_cast<QCheckBox*>(entry.focusWidget());
    ASSERT_TRUE(forces);
    QTest::keyClick(forces, Qt::Key_Return);  // Enter on the last field confirms

    // A successful save shows no message; the cleared fields are the sign that it worked.
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    const auto saved = LoadDiscountHeader(db(), QStringLiteral("0001"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("金卡"));
    EXPECT_DOUBLE_EQ(saved->ratio, 1.5);
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(code->text(), QStringLiteral("0002"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(entry.focusWidget(), code);

    name->setText(QStringLiteral("银卡"));
    // Zero is the limit: the ratio must be greater than it.
    ratio->setText(QStringLiteral("0"));
    entry.confirm();
    EXPECT_EQ(prompter.last(), QStringLiteral("储值比率必须大于0！"));
    // After the refusal the focus goes to the field to correct, and no row is written for 0002.
    EXPECT_EQ(entry.focusWidget(), ratio);
    EXPECT_FALSE(LoadDiscountHeader(db(), QStringLiteral("0002")));
}

// In edit mode the code is disabled, so the focus starts on the name. Unlike adding, confirming
// closes the window with Accepted.
TEST_P(MemberWindowTest, LevelEntryEditsWithTheCodeLockedAndCloses) {
    db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, ZkUse) VALUES ('0001', '金卡', 1, 'VIP', 1, FALSE)"));
    TFhydjxx entry(db(), session, prompter, DiscountKind::Vip, HeaderEntryMode::Edit, LoadDiscountHeader(db(), QStringLiteral("0001")));
    entry.show();
    QLineEdit* name = focusedEdit(entry);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("金卡"));
    // The code field is recognised by its text, since the window is not asked for it by name.
    for (QLineEdit* edit : entry.findChildren<QLineEdit*>()) {
        if (edit->text() == QStringLiteral("0001")) {
            EXPECT_FALSE(edit->isEnabled());
        }
    }
    name->setText(QStringLiteral("黄金卡"));
    entry.confirm();
    EXPECT_EQ(entry.result(), QDialog::Accepted);
    EXPECT_EQ(LoadDiscountHeader(db(), QStringLiteral("0001"))->name, QStringLiteral("黄金卡"));
}

TEST_P(MemberWindowTest, LevelWindowShowsTheDemoLevelsAndRefusesToDeleteAUsedOne) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);
    TFhydj window(db(), session, prompter);
    window.show();
    QApplication::processEvents();
    DiscountHeaderPage* levels = window.page(DiscountKind::Vip);
    QTreeWidgetItem* root = levels->tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("金卡会员"));
    // The delete works on the tree's current item, so the level is picked first.
    levels->tree()->setCurrentItem(root->child(1));
    prompter.fallback = true;
    levels->deleteHeader();
    EXPECT_EQ(prompter.last(), QStringLiteral("该等级已有会员使用，不能删除！"));
    // The root is fetched again because the earlier pointer would be left dangling if the delete
    // had rebuilt the tree.
    EXPECT_EQ(levels->tree()->topLevelItem(0)->childCount(), 3);
    expectButtonsInFull(window);
    shoot(window, QStringLiteral("member-levels"));

    // "设置等级折扣" opens the per-item editor on the picked level.
    QString chosen;
    // Runs inside the editor that editLines() opens. It notes the chosen level before reject()
    // closes the editor; without that, editLines() would not return.
    QTimer::singleShot(0, [&chosen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<TFhydjxxsz*>(w); editor && editor->isVisible()) {
                chosen = editor->schemeChoice()->currentText();
                return editor->reject();
            }
    });
    levels->editLines();
    EXPECT_EQ(chosen, QStringLiteral("金卡会员"));
}

// The steps build on each other: the search narrows the list to one member, the delete empties it,
// editing is then refused for want of a row, and the balance filter fills the list again.
TEST_P(MemberWindowTest, MemberWindowSearchesOnEveryKeyAndDeletesWithTheDeleteKey) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);
    ProgramFolder folder(testDatabase().folder());
    TFhygl window(db(), session, folder, prompter, false);
    window.resize(1280, 690);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.rowCount(), 5);
    expectButtonsInFull(window);
    shoot(window, QStringLiteral("members"));
    EXPECT_EQ(window.searchField()->echoMode(), QLineEdit::Password);  // HYKH is not set

    // The five demo cards run from 8001 to 8005, so 800 still matches them all and the fourth
    // digit leaves one.
    QTest::keyClicks(window.searchField(), QStringLiteral("800"));
    EXPECT_EQ(window.rowCount(), 5);
    QTest::keyClicks(window.searchField(), QStringLiteral("2"));
    ASSERT_EQ(window.rowCount(), 1);

    // The demo's history has this member's recharges, payments and points, which keep a member.
    for (const char* history : {"DELETE FROM hycz WHERE CzHyId IN (SELECT Id FROM hy WHERE hybh = '8002')",
                                "DELETE FROM Fkmx WHERE Fkkhbh IN (SELECT Id FROM hy WHERE hybh = '8002')",
                                "DELETE FROM JFmx WHERE Hyid IN (SELECT Id FROM hy WHERE hybh = '8002')"})
        db().exec(QString::fromUtf8(history));
    // The answer is queued before the key press, because the question is asked while the key is
    // being handled.
    prompter.answer(true);
    QTest::keyClick(window.grid(), Qt::Key_Delete);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除吗？"));
    // The search for 8002 still applies, so the list is empty although four members remain.
    EXPECT_EQ(window.rowCount(), 0);
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM hy WHERE hybh = '8002'")));

    // With no row left there is nothing to edit, and the button answers with a message.
    window.button(QStringLiteral("会员修改"))->click();
    EXPECT_EQ(prompter.last(), QStringLiteral("没有要修改的信息！"));
    // The buttons open their windows; "按照余额过滤" fills the list with what it finds.
    QStringList opened;
    // Call it once before each window that is to open. It records the title, or an empty string if
    // nothing opened, and closes the window unless act is given; act then has to close it itself.
    const auto closeNext = [&](std::function<void(QWidget*)> act = {}) {
        // act is captured by copy because the parameter is gone by the time the timer fires.
        QTimer::singleShot(0, [&opened, act] {
            QWidget* modal = QApplication::activeModalWidget();
            opened << (modal ? modal->windowTitle() : QString());
            if (modal && act)
                act(modal);
            else if (modal)
                modal->close();
        });
    };
    closeNext();
    window.button(QStringLiteral("积分明细"))->click();
    closeNext();
    window.button(QStringLiteral("会员充值"))->click();
    closeNext([](QWidget* modal) {
        auto* filter = qobject_cast<MemberRangeDialog*>(modal);
        ASSERT_TRUE(filter);
        // The widest range the fields allow, so no balance falls outside it.
        filter->fromValue()->setValue(filter->fromValue()->minimum());
        filter->toValue()->setValue(filter->toValue()->maximum());
        filter->confirm();
    });
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == QStringLiteral("按照余额过滤"))
            action->trigger();
    // Comparing the whole list checks the titles, their order and that each opening happened once.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("积分明细统计"), QStringLiteral("储值卡充值"), QStringLiteral("指定储值卡余额过滤")}));
    EXPECT_EQ(window.rowCount(), 4);  // every stored-value card left
}

// Uses a session of its own with a single right, not the fixture's signed-in one, so the buttons
// must follow the session handed to the window.
TEST_P(MemberWindowTest, MemberWindowFollowsTheOperatorsRights) {
    Session clerk;
    clerk.permissions.grant(QStringLiteral("hy_fk"));
    ProgramFolder folder(testDatabase().folder());
    TFhygl window(db(), clerk, folder, prompter, false);
    window.show();
    EXPECT_TRUE(window.button(QStringLiteral("会员发卡"))->isEnabled());
    EXPECT_FALSE(window.button(QStringLiteral("会员删除"))->isEnabled());
    EXPECT_TRUE(window.button(QStringLiteral("会员删除"))->isVisible());  // greyed, not hidden
    EXPECT_FALSE(window.grid()->isVisible());                             // no member query right
}

// Supplies the engines for the TEST_P bodies above; GetParam() returns the current one.
INSTANTIATE_ENGINES(MemberWindowTest);
