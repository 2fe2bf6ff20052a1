#include "ui/grid_export_action.h"

#include "support/export_readback.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qarvo;

// The operator's path: the save dialog, a name without extension, the file of the window's kind
// holding the columns the grid shows, in the order it shows them.
TEST(GridExportAction, SavesTheShownColumnsUnderTheKindsExtension) {
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("房号"), QStringLiteral("内部"), QStringLiteral("金额")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("101")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("hidden")));
    model.setItem(0, 2, new QStandardItem(QStringLiteral("12.00")));
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(1, true);
    view.horizontalHeader()->moveSection(2, 0);  // the operator dragged 金额 to the front
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;

    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialogSeen = true;
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.xlsx")});
        dialog->selectFile(dir.filePath(QStringLiteral("会员")));
        static_cast<QDialog*>(dialog)->accept();  // as its save button does
    });
    ExportGridInteractive(&view, 0, prompter);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(prompter.last(), QStringLiteral("导出成功！"));

    const test::Sheet sheet = test::ReadSheet(dir.filePath(QStringLiteral("会员.xlsx")));
    EXPECT_EQ(sheet.cells.at({0, 0}).value, QStringLiteral("金额"));
    EXPECT_EQ(sheet.cells.at({0, 1}).value, QStringLiteral("房号"));
    EXPECT_EQ(sheet.cells.at({1, 0}).type, QStringLiteral("n"));
    EXPECT_EQ(sheet.cells.count({0, 2}), 0u);  // the hidden column stays out
}
