/*
 * Works the commission settings window by keyboard, from choosing position, customer class and
 * tree node to the plan rows that end up in the database. Enter on a category opens a modal
 * dialog, so the steps inside it must be queued before the key is pressed. Enter on the root only
 * brings up a message.
 */
#include "commission_fixture.h"
#include "staff/commission_plan_window.h"
#include "staff/commission_settings_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qarvo;

class CommissionWindowsTest : public test::CommissionTest {
protected:
    // Exactly one entry must carry the text. A failed ASSERT leaves only this helper, and the
    // calling test runs on with the old selection.
    static void choose(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
    }
};

TEST_P(CommissionWindowsTest, EnterOnACategoryOpensThePlanDialogAndF2SavesIt) {
    TFygtcsz window(db(), session, prompter);
    window.show();
    choose(window.positionList(), QStringLiteral("技师"));
    choose(window.classList(), QStringLiteral("金卡"));
    EXPECT_EQ(window.classList()->item(0)->text(), QStringLiteral("普通客户"));
    const auto nodes = window.tree()->findItems(QStringLiteral("足疗"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 2);  // the category and its item of the same name
    // The category comes before its item in the search result. Picking the item instead would save
    // one plan, not the two expected below.
    window.tree()->setCurrentItem(nodes.first());
    window.tree()->setFocus();

    // Set as the last step inside the dialog. An ASSERT in the lambda returns from the lambda
    // only, so this flag is what tells the test that the steps were completed.
    bool driven = false;
    // Must be queued before Enter: the key press does not return until the dialog closes, and the
    // timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFtcxx*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Rotation: Down picks "按固定金额", Enter moves to its value, which now reads as an amount.
        QComboBox* rotation = dialog->typeBox(PlanKind::Rotation);
        rotation->setFocus();
        QTest::keyClick(rotation, Qt::Key_Down);
        EXPECT_EQ(dialog->valueCaption(PlanKind::Rotation)->text(), QStringLiteral("轮钟金额："));
        QTest::keyClick(rotation, Qt::Key_Return);
        QLineEdit* value = dialog->valueField(PlanKind::Rotation);
        EXPECT_EQ(dialog->focusWidget(), value);
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("12.5x"));  // the letter is not accepted
        // Extra: "按比例提成" shows a rate in "%".
        QComboBox* extra = dialog->typeBox(PlanKind::Extra);
        QTest::keyClick(extra, Qt::Key_Down);
        QTest::keyClick(extra, Qt::Key_Down);
        EXPECT_EQ(dialog->valueCaption(PlanKind::Extra)->text(), QStringLiteral("加钟比例："));
        QTest::keyClick(dialog, Qt::Key_F2);
        driven = true;
    });
    QTest::keyClick(window.tree(), Qt::Key_Return);
    ASSERT_TRUE(driven);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();

    // Both items below the category, for that position and class only.
    EXPECT_EQ(plans(), (QStringList{"JS/001/0001=12.5", "JS/002/0001=12.5"}));
    const auto plan = FindCommissionPlan(db(), "JS", "002", kVip);
    EXPECT_EQ(plan->jztclx, QStringLiteral("%"));
    // No value was typed for the extra turn, so 1 is what the dialog offered and F2 saved
    // unchanged.
    EXPECT_EQ(plan->jztc, 1);
    EXPECT_EQ(window.grid()->model()->rowCount(), 2);
}

TEST_P(CommissionWindowsTest, TheRootIsNoPlanScope) {
    TFygtcsz window(db(), session, prompter);
    window.show();
    // No timer is queued here because no dialog may open; one that did would block the test in its
    // event loop.
    QTest::keyClick(window.tree(), Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("请在左边选择要设置的项目或类别！"));
}

INSTANTIATE_ENGINES(CommissionWindowsTest);
