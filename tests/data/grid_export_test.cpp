/*
 * Checks the export of a table model to a text file, the building of export file names, and the
 * message box modes. The export writes real files into a temporary directory and compares the
 * bytes; the message box runs against a scripted prompter that records what it was asked to show.
 */
#include "data/grid_export.h"
#include "data/prompter.h"
#include "support/scripted_prompter.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

TEST(GridExport, WritesTitlesAndTheChosenColumnsAsTabSeparatedText) {
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("房号"), QStringLiteral("隐藏"), QStringLiteral("金额")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("101")));
    // Column 1 gets a title but no items and is left out of the export list, so neither its title
    // nor an empty field may appear.
    model.setItem(0, 2, new QStandardItem(QStringLiteral("88.00")));
    // A tab inside a cell would look like a column break, so it is written as a space.
    model.setItem(1, 0, new QStandardItem(QStringLiteral("1\t02")));
    model.setItem(1, 2, new QStandardItem(QStringLiteral("9.50")));
    QTemporaryDir dir;
    // The name is trimmed and filter index 0 adds .xls, although the content is plain
    // tab-separated text.
    const QString path = ExportFileName(dir.filePath(QStringLiteral(" 账单 ")), 0);
    EXPECT_TRUE(path.endsWith(QStringLiteral("账单.xls")));
    const OpResult result = ExportGrid(model, {0, 2}, path);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("导出成功！"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The file starts with the three-byte UTF-8 byte order mark; mid(3) below skips it before
    // comparing the text.
    EXPECT_TRUE(content.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(content.mid(3)), QStringLiteral("房号\t金额\r\n101\t88.00\r\n1 02\t9.50\r\n"));
}

TEST(GridExport, FileNamesAndFailures) {
    // An extension already present is recognised in any case and not added twice.
    EXPECT_EQ(ExportFileName(QStringLiteral("a.XLS"), 0), QStringLiteral("a.XLS"));
    EXPECT_EQ(ExportFileName(QStringLiteral("a"), 1), QStringLiteral("a.txt"));
    EXPECT_EQ(ExportFilter(3), QStringLiteral("*.rtf"));
    QStandardItemModel empty;
    // The folder does not exist, so success here means that an empty model returns before any file
    // is opened, and without a message.
    const OpResult nothing = ExportGrid(empty, {0}, QStringLiteral("/nonexistent/x.xls"));
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.message.isEmpty());
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("x")));
    const OpResult failed = ExportGrid(model, {0}, QStringLiteral("/nonexistent/folder/x.xls"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, QStringLiteral("导出失败！"));
}

TEST(MessageBox, ModesDecideWhatIsShownAndReturned) {
    test::ScriptedPrompter prompter;
    prompter.answer(true);
    // Mode 0 shows the text but returns false even though the scripted answer is true; mode 1
    // returns the answer; mode 2 returns false without showing anything, so "c" is missing from
    // the list below.
    EXPECT_FALSE(MsgBox(prompter, QStringLiteral("a"), 0));
    EXPECT_TRUE(MsgBox(prompter, QStringLiteral("b"), 1));
    EXPECT_FALSE(MsgBox(prompter, QStringLiteral("c"), 2));
    EXPECT_EQ(prompter.shown, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}
