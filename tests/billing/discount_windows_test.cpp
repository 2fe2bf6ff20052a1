/*
 * Drives the discount windows as an operator would, with key presses sent to real widgets, and
 * checks focus, prompts, dialog results and what reaches the database. Lines are seeded through
 * save() where a window needs some, and messages are read from the shared prompter. Each window
 * has to be active before keys are sent, because the tests depend on which field has the focus.
 * The two authority dialogs write no scheme lines: their outcome is read from the dialog and from
 * the authority passed in.
 */
#include "billing/bill_rate_window.h"
#include "billing/discount_fixture.h"
#include "billing/item_rates_window.h"
#include "billing/scheme_line_entry_window.h"
#include "billing/scheme_lines_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace qarvo;

namespace {

class DiscountWindowTest : public test::DiscountTest {
protected:
    template <typename W>
    void showActive(W& window) {
        // QApplication::focusWidget() is null until the window is active, so the wait is needed
        // before any focus check. A failed ASSERT here leaves only this helper; the calling test
        // goes on.
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The tree node with |text|.
    static QTreeWidgetItem* treeNode(QTreeWidget* tree, const QString& text) {
        // The recursive match also finds nodes under collapsed parents, so nothing has to be
        // expanded first.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_P(DiscountWindowTest, EntryDialogSavesOnF2OrEnterInThePriceField) {
    {
        TFxmzkwh entry(db(), session, prompter, "A", "八折", category(test::kFootCategory));
        showActive(entry);
        QLineEdit* rate = entry.rateField();
        // The field opens with its "1" selected, so typing replaces it: the next key gives 2, not
        // 12.
        ASSERT_EQ(QApplication::focusWidget(), rate);
        EXPECT_EQ(rate->selectedText(), QStringLiteral("1"));
        QTest::keyClicks(rate, QStringLiteral("2"));
        QTest::keyClick(rate, Qt::Key_Return);  // moves on, saves nothing
        EXPECT_EQ(QApplication::focusWidget(), entry.priceField());
        EXPECT_TRUE(lines("A").isEmpty());
        // Only the focus has moved to the price, nothing was typed there, so F2 still saves the
        // rate and the 2 is refused as out of range.
        QTest::keyClick(entry.priceField(), Qt::Key_F2);
        EXPECT_EQ(prompter.last(), QStringLiteral("折扣比率取值范围不大于1和不应该小于0！"));
        EXPECT_EQ(QApplication::focusWidget(), rate);
        // The refused text must be selected again when the focus returns; otherwise this would
        // give 20.85 and be refused as well.
        QTest::keyClicks(rate, QStringLiteral("0.85"));
        QTest::keyClick(rate, Qt::Key_F2);
        EXPECT_EQ(entry.result(), QDialog::Accepted);
    }
    // The dialog was opened for the category, so one entry writes a line for both of its items.
    EXPECT_EQ(lines("A"), (QStringList{"0001 折 0.85", "0002 折 0.85"}));

    TFxmzkwh entry(db(), session, prompter, "A", "八折", item("0002"));
    showActive(entry);
    QTest::keyClicks(entry.priceField(), QStringLiteral("99.5"));  // typing there chooses the price
    QTest::keyClick(entry.priceField(), Qt::Key_Return);
    EXPECT_EQ(entry.result(), QDialog::Accepted);
    EXPECT_EQ(lines("A"), (QStringList{"0001 折 0.85", "0002 价 99.5"}));
}

TEST_P(DiscountWindowTest, EditorGridFollowsSchemeAndNode) {
    // The category save writes 0001 and 0002, and the next one replaces the line of 0002, so A
    // ends up with three lines rather than four.
    ASSERT_TRUE(save("A", category(test::kFootCategory), LineValue::Rate, "0.8").result.ok);
    ASSERT_TRUE(save("A", item("0002"), LineValue::Price, "99").result.ok);
    ASSERT_TRUE(save("A", item("0021"), LineValue::Rate, "0.9").result.ok);
    ASSERT_TRUE(save("C", item("0021"), LineValue::Rate, "0.5").result.ok);

    TFhydjxxsz editor(db(), session, prompter, DiscountKind::Normal, "A");
    showActive(editor);
    EXPECT_EQ(editor.schemeChoice()->currentData().toString(), QStringLiteral("A"));
    // The editor opens on the whole scheme, before a node has been chosen.
    EXPECT_EQ(editor.grid()->model()->rowCount(), 3);
    QTreeWidgetItem* fine = treeNode(editor.tree(), QStringLiteral("精品足疗"));
    ASSERT_TRUE(fine && fine->parent());
    EXPECT_EQ(fine->parent()->text(0), QStringLiteral("足疗"));
    EXPECT_TRUE(treeNode(editor.tree(), QStringLiteral("泰式足疗")));
    editor.tree()->expandAll();
    // The picture goes to one fixed path, so only the SQLite run writes it.
    if (GetParam() == Engine::SQLite)
        editor.grab().save(QStringLiteral("/tmp/discounts-window.png"));

    editor.tree()->setCurrentItem(treeNode(editor.tree(), QStringLiteral("饮品")));
    EXPECT_EQ(editor.grid()->model()->rowCount(), 1);
    editor.schemeChoice()->setCurrentIndex(editor.schemeChoice()->findData(QStringLiteral("C")));
    ASSERT_EQ(editor.grid()->model()->rowCount(), 1);
    // Both A and C have one line for 0021, so the row count cannot tell them apart. The rate can:
    // 0.500 is C's, and A's would be 0.900.
    EXPECT_EQ(editor.grid()->model()->index(0, 4).data().toString(), QStringLiteral("0.500"));

    editor.tree()->setCurrentItem(editor.tree()->topLevelItem(0));
    // The first top-level node is the root, which takes no lines, so this ends in the prompt and
    // not in an entry dialog.
    editor.setLines();
    EXPECT_EQ(prompter.last(), QStringLiteral("请在左边选择要设置的项目或类别！"));
    // Changing node and scheme refreshed the grid several times, yet opening the window is logged
    // exactly once.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = '打开项目设置窗口' AND xtrz_lb = 'DK'")).toInt(), 1);
}

TEST_P(DiscountWindowTest, WholeBillDialogConfirmsOrClearsTheNote) {
    // The limit has to be in the session before LoginAuthority() builds the authority from it.
    session.permissions.setNumber(QStringLiteral("SfQDZ"), 0.9);
    DiscountAuthority authority = LoginAuthority(session);
    // With this 0 still in force, 0.85 would be accepted. Its refusal below shows that the dialog
    // goes back to the session's 0.9.
    authority.lowestBillRate = 0;  // an earlier change lasts only until the dialog opens
    authority.note = QStringLiteral("002通过结账折扣登录系统");
    {
        TFqddz dialog(db(), session, prompter, authority);
        showActive(dialog);
        QTest::keyClicks(dialog.rateField(), QStringLiteral("0.85"));
        QTest::keyClick(dialog.rateField(), Qt::Key_Return);
        EXPECT_EQ(prompter.last(), QStringLiteral("折扣的权限不足！"));
        dialog.rateField()->setText(QStringLiteral("0.95"));
        QTest::keyClick(dialog.rateField(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.rate(), 0.95);
        EXPECT_EQ(dialog.caption(), QStringLiteral("全单0.95"));
    }
    // The dialog changes the caller's authority: it appends its own text to the note and keeps
    // what was there.
    EXPECT_EQ(authority.note, QStringLiteral("002通过结账折扣登录系统全单折0.95"));
    TFqddz dialog(db(), session, prompter, authority);
    showActive(dialog);
    // Cancelling clears the whole note, including the part that was there before either dialog
    // opened.
    QTest::keyClick(dialog.rateField(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(authority.note.isEmpty());
}

TEST_P(DiscountWindowTest, PerItemBoxEditsTheCurrentRowAndMovesWithTheArrows) {
    session.permissions.setNumber(QStringLiteral("SfDPZ"), 0.8);
    DiscountAuthority authority = LoginAuthority(session);
    auto row = [](qint64 key, const char* item, qint64 cents, const char* rate) {
        ItemRateRow r;
        r.lineKey = key;
        r.itemCode = QString::fromLatin1(item);
        r.price = Money::fromCents(cents);
        r.quantity = 1;
        r.rateText = QString::fromLatin1(rate);
        // The amount follows from price and rate, so the second row starts at 5.00 × 0.5 = 2.50.
        r.amount = r.price.times(r.rateText.toDouble());
        return r;
    };
    // The second line carries a scheme's 0.5, below this operator's limit.
    TFdpdz dialog(db(), session, prompter, authority, "101", {row(1, "0001", 8800, "1"), row(2, "0021", 500, "0.5")});
    showActive(dialog);
    QLineEdit* box = dialog.rateBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("1.000"));
    // Going down and up again passes over the 0.5 without typing, which must not count as a change
    // to that row.
    QTest::keyClick(box, Qt::Key_Down);  // looked at, not changed
    EXPECT_EQ(dialog.grid()->currentRow(), 1);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClicks(box, QStringLiteral("0.7"));
    // Leaving the row is what puts the typed rate into the grid: 88.00 × 0.7 = 61.60.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(dialog.grid()->item(0, 3)->text(), QStringLiteral("0.700"));
    EXPECT_EQ(dialog.grid()->item(0, 5)->text(), QStringLiteral("61.60"));
    // The edited 0.7 is below the limit of 0.8, so the whole dialog is refused and stays open.
    dialog.confirm();
    EXPECT_EQ(prompter.last(), QStringLiteral("折扣的权限不足！"));

    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClicks(box, QStringLiteral("0.8"));
    // The box still holds the 0.8 and the row has not been left, so confirm() has to take in the
    // pending text itself. A rate equal to the limit is allowed.
    dialog.confirm();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.rates().size(), 2u);
    EXPECT_DOUBLE_EQ(dialog.rates()[0].rate, 0.8);
    // The untouched 0.5 is handed back as it was, although typing it would break the limit.
    EXPECT_DOUBLE_EQ(dialog.rates()[1].rate, 0.5);
    EXPECT_EQ(dialog.rates()[1].lineKey, 2);
}

INSTANTIATE_ENGINES(DiscountWindowTest);

}  // namespace
