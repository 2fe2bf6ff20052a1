/*
 * Tests the item setup window and the item form as a user works with them: clicking buttons by
 * caption, editing a tree node, and walking the fields with Enter. Both work on the test database,
 * and the setup window also takes a ProgramFolder that SetUp() builds. Results are checked in a
 * newly opened window or in the stored row.
 */
#include "consumption/item_form_window.h"
#include "consumption/item_setup_window.h"
#include "data/settings_file.h"
#include "support/signed_in_test.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qarvo;

class ItemWindowTest : public test::SignedInTest {
protected:
    ItemWindowTest() : SignedInTest({QStringLiteral("xmsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // Built after the skip check, because it takes its path from the test database.
        folder = std::make_unique<ProgramFolder>(testDatabase().folder());
    }

    // Clicks the first button with this caption and returns. A caption that no button carries is
    // recorded as a failure.
    static void click(QWidget* window, const QString& caption) {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == caption)
                return button->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    // The tree's single top item is the root, so the top-level categories are its direct children.
    static QStringList topLevelNames(QTreeWidget* tree) {
        QStringList names;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            names << root->child(i)->text(0);
        return names;
    }

    std::unique_ptr<ProgramFolder> folder;
};

// The inner block destroys the first window before the second one is built, so the name can reach
// the second one through the database alone.
TEST_P(ItemWindowTest, ACategoryMadeUnderTheRootIsStillThereWhenTheWindowReopens) {
    {
        TFxfxmsz window(db(), session, *folder, prompter);
        auto* tree = window.findChild<QTreeWidget*>();
        tree->setCurrentItem(tree->topLevelItem(0));  // the root "消费项目分类"
        click(&window, QStringLiteral("新增子类别"));
        // The click leaves the new node as the current item, which is how the test gets hold of
        // it.
        QTreeWidgetItem* node = tree->currentItem();
        ASSERT_EQ(node->parent(), tree->topLevelItem(0));
        node->setText(0, QStringLiteral("套餐"));  // what the in-place editor commits
        EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    }
    TFxfxmsz reopened(db(), session, *folder, prompter);
    EXPECT_EQ(topLevelNames(reopened.findChild<QTreeWidget*>()),
              QStringList({QStringLiteral("库存项目"), QStringLiteral("服务项目"), QStringLiteral("套餐")}));
}

// Adds an item without touching the mouse, and relies on the form to fill in what is not typed.
TEST_P(ItemWindowTest, ItemFormWalksWithEnterAndConfirmsOnTheClockCode) {
    db().exec(QStringLiteral("INSERT INTO jldw (dwcode, dwmc) VALUES ('2403050000', '杯')"));
    Tfxfxmxx form(db(), session, prompter, ItemFormMode::Add, std::nullopt, QStringLiteral("XYLKCXM"));
    form.show();
    auto* code = qobject_cast<QLineEdit*>(form.focusWidget());
    ASSERT_TRUE(code);
    // With no items stored yet, the proposed code is 0000.
    EXPECT_EQ(code->text(), QStringLiteral("0000"));
    QTest::keyClick(code, Qt::Key_Return);
    auto* name = qobject_cast<QLineEdit*>(form.focusWidget());
    ASSERT_TRUE(name && name != code);
    QInputMethodEvent typed;  // Chinese arrives through the input method
    typed.setCommitString(QStringLiteral("菊花茶"));
    QApplication::sendEvent(name, &typed);
    // unit, sale, purchase, cost, category, stock, mnemonic, barcode, clock-report code
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    auto* clock = qobject_cast<QLineEdit*>(form.focusWidget());
    ASSERT_TRUE(clock);
    // The clock code shows the same value as the item code, although nothing was typed into it.
    EXPECT_EQ(clock->text(), QStringLiteral("0000"));
    QTest::keyClick(clock, Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("操作成功！"));
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM xfxm"));
    ASSERT_TRUE(row);
    // The mnemonic was not typed either: the form derived JHC from the name 菊花茶.
    EXPECT_EQ(row->text(QStringLiteral("Xmjp")), QStringLiteral("JHC"));
    // 杯 is the one unit in the table, and the form used it without a choice being made.
    EXPECT_EQ(row->text(QStringLiteral("Xmdw")), QStringLiteral("杯"));
    EXPECT_EQ(code->text(), QStringLiteral("0001"));  // ready for the next item
}

INSTANTIATE_ENGINES(ItemWindowTest);
