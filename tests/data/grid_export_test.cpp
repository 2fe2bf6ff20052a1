/*
 * Exports a small bill grid in four kinds (0 workbook, 1 tab-separated text, 2 HTML, 3 RTF) and
 * reads each result back to compare it with what the grid shows. BillGrid supplies both the model
 * and the expected texts, and exported() writes the file to a temporary folder and returns its
 * bytes. Cell classification is tested separately, since it decides between text, number and date.
 * The remaining tests cover file names, failed exports and the modes of the message box.
 */
#include "data/export_table.h"
#include "data/grid_export.h"
#include "data/prompter.h"
#include "support/export_readback.h"
#include "support/scripted_prompter.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

// Begins with = and contains quotes and commas, so it would turn into a live link if a cell were
// written as a formula.
const QString kHyperlink = QStringLiteral("=HYPERLINK(\"http://127.0.0.1/\",\"点我\")");

// A bill grid: code with its leading zero, Chinese and formula-looking names, amounts, a time and
// a date; the second column is left out as a hidden one would be.
struct BillGrid {
    QStandardItemModel model{5, 6};
    // Model column 1 is skipped, which shifts the rest: exported column 1 is model column 2,
    // exported column 2 is model column 3, and so on.
    std::vector<int> columns{0, 2, 3, 4, 5};
    BillGrid() {
        model.setHorizontalHeaderLabels({QStringLiteral("房号"), QStringLiteral("隐藏"), QStringLiteral("客户"), QStringLiteral("金额"),
                                         QStringLiteral("结账时间"), QStringLiteral("日期")});
        const QStringList rows[] = {
            {QStringLiteral("0101"), QStringLiteral("x"), QStringLiteral("张三 <VIP> & 李四"), QStringLiteral("88.00"),
             QStringLiteral("2024-03-05 14:30:15"), QStringLiteral("2024-03-05")},
            {QStringLiteral("102"), QStringLiteral("x"), kHyperlink, QStringLiteral("-9.50"), QString(), QString()},
            {QStringLiteral("103"), QStringLiteral("x"), QStringLiteral("-1+2"), QStringLiteral("0.125"), QString(), QString()},
            {QStringLiteral("104"), QStringLiteral("x"), QStringLiteral("@SUM(A1)"), QStringLiteral("12"), QString(), QString()},
            {QStringLiteral("105"), QStringLiteral("x"), QStringLiteral("\t制表"), QStringLiteral("+3.00"), QString(), QString()},
        };
        // The model takes ownership of the items, so they are not deleted here.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c)
                model.setItem(r, c, new QStandardItem(rows[r][c]));
    }
    // What a text kind shows: the grid's texts, formula-looking ones behind a '.
    static test::TextGrid texts(bool tabsAsSpaces) {
        // In tab-separated text a tab inside a cell would start a new cell, and HTML folds it, so
        // both expect a space; RTF keeps the tab.
        const QString tab = tabsAsSpaces ? QStringLiteral(" ") : QStringLiteral("\t");
        return {{QStringLiteral("房号"), QStringLiteral("客户"), QStringLiteral("金额"), QStringLiteral("结账时间"), QStringLiteral("日期")},
                {QStringLiteral("0101"), QStringLiteral("张三 <VIP> & 李四"), QStringLiteral("88.00"), QStringLiteral("2024-03-05 14:30:15"),
                 QStringLiteral("2024-03-05")},
                {QStringLiteral("102"), QLatin1Char('\'') + kHyperlink, QStringLiteral("-9.50"), QString(), QString()},
                {QStringLiteral("103"), QStringLiteral("'-1+2"), QStringLiteral("0.125"), QString(), QString()},
                {QStringLiteral("104"), QStringLiteral("'@SUM(A1)"), QStringLiteral("12"), QString(), QString()},
                {QStringLiteral("105"), QStringLiteral("'") + tab + QStringLiteral("制表"), QStringLiteral("'+3.00"), QString(), QString()}};
    }
};

QByteArray exported(const BillGrid& grid, const QTemporaryDir& dir, int kind) {
    // The base name ends in a space that ExportFileName drops: the workbook test opens 账单.xlsx.
    const QString path = ExportFileName(dir.filePath(QStringLiteral("账单 ")), kind);
    const OpResult result = ExportGrid(grid.model, grid.columns, path, kind);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("导出成功！"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

}  // namespace

TEST(GridExport, CellsAreToldApartAsTextNumbersAndDates) {
    using Kind = ExportCell::Kind;
    // Strings must look like an amount with decimals to become numbers: "88.00" does, the digits
    // of 13800138000 do not, whereas a qlonglong 7 is a number by its type. Numbers with a
    // fraction show at least two decimals, so -9.5 gives -9.50 and 1.250 keeps three. 2023 had no
    // 29 February, so that string stays text. A leading minus brings a ' only when the cell is
    // text, as in "-张三", and " =1" gets none because it starts with a space.
    const struct {
        QVariant value;
        Kind kind;
        QString text;
    } cases[] = {
        {QStringLiteral("88.00"), Kind::Number, QStringLiteral("88.00")},
        {QStringLiteral("-9.5"), Kind::Number, QStringLiteral("-9.50")},
        {QStringLiteral("1.250"), Kind::Number, QStringLiteral("1.250")},
        {QStringLiteral("0101"), Kind::Text, QStringLiteral("0101")},  // a code keeps its zero
        {QStringLiteral("13800138000"), Kind::Text, QStringLiteral("13800138000")},
        {QStringLiteral("1.2.3"), Kind::Text, QStringLiteral("1.2.3")},
        {QStringLiteral("2024-02-29"), Kind::Date, QStringLiteral("2024-02-29")},
        {QStringLiteral("2023-02-29"), Kind::Text, QStringLiteral("2023-02-29")},
        {QStringLiteral("1899-12-31"), Kind::Text, QStringLiteral("1899-12-31")},
        {QStringLiteral("2024-03-05 23:59:59"), Kind::DateTime, QStringLiteral("2024-03-05 23:59:59")},
        {QStringLiteral("=1+1"), Kind::Text, QStringLiteral("'=1+1")},
        {QStringLiteral("-张三"), Kind::Text, QStringLiteral("'-张三")},
        {QStringLiteral("\r"), Kind::Text, QStringLiteral("'\r")},
        {QStringLiteral(" =1"), Kind::Text, QStringLiteral(" =1")},
        {QVariant(12.5), Kind::Number, QStringLiteral("12.50")},
        {QVariant(qlonglong(7)), Kind::Number, QStringLiteral("7")},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), Kind::DateTime, QStringLiteral("2024-03-05 08:00:00")},
        {QVariant(), Kind::Text, QString()},
    };
    for (const auto& c : cases) {
        const ExportCell cell = ClassifyExportCell(c.value);
        EXPECT_EQ(cell.kind, c.kind) << c.value.toString().toStdString();
        EXPECT_EQ(ExportText(cell), c.text) << c.value.toString().toStdString();
    }
}

TEST(GridExport, WorkbookHoldsValuesStylesAndTextThatNeverRuns) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) << "unzip (tools/install-deps.sh)";
    BillGrid grid;
    QTemporaryDir dir;
    // An xlsx workbook is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(exported(grid, dir, 0).startsWith("PK"));
    const QString path = dir.filePath(QStringLiteral("账单.xlsx"));
    // QARVO_SCREENSHOTS names a folder for the workbook, to be rendered as a picture.
    if (const QByteArray pictures = qgetenv("QARVO_SCREENSHOTS"); !pictures.isEmpty())
        QFile::copy(path, QString::fromLocal8Bit(pictures) + QStringLiteral("/export.xlsx"));
    const test::Sheet sheet = test::ReadSheet(path);
    // A cell absent from the sheet comes back empty, so the expectation fails with its values
    // where at() would throw.
    const auto cell = [&](int row, int column) { return sheet.cells.count({row, column}) ? sheet.cells.at({row, column}) : test::SheetCell{}; };

    for (int column = 0; column < 5; ++column) {
        // Type s marks a string cell and n a numeric one.
        EXPECT_EQ(cell(0, column).type, QStringLiteral("s"));
        EXPECT_TRUE(cell(0, column).bold) << column;
    }
    EXPECT_EQ(cell(0, 1).value, QStringLiteral("客户"));
    EXPECT_FALSE(cell(1, 1).bold);
    // Texts are string cells as the grid shows them, a formula-looking one too: no formula element.
    const test::TextGrid texts = BillGrid::texts(false);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(cell(row, 0).type, QStringLiteral("s"));
        EXPECT_EQ(cell(row, 0).value, texts[size_t(row)][0]);
        EXPECT_EQ(cell(row, 1).type, QStringLiteral("s"));
        // Compared with the model and not with texts(), because the workbook stores the name
        // without the added ': a string cell is not evaluated anyway.
        EXPECT_EQ(cell(row, 1).value, grid.model.item(row - 1, 2)->text());
    }
    EXPECT_FALSE(test::UnzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>"));
    // Amounts are numbers shown with their decimals; "12" and "+3.00" are no amounts the grid writes.
    EXPECT_EQ(cell(1, 2).type, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(cell(1, 2).value.toDouble(), 88.0);
    // The value itself carries no trailing zeros; the format follows the decimals of the shown
    // text, so 88.00 gets 0.00 and 0.125 gets 0.000.
    EXPECT_EQ(cell(1, 2).format, QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(cell(2, 2).value.toDouble(), -9.5);
    EXPECT_EQ(cell(3, 2).format, QStringLiteral("0.000"));
    EXPECT_EQ(cell(4, 2).type, QStringLiteral("s"));
    EXPECT_EQ(cell(5, 2).type, QStringLiteral("s"));
    // Dates are dates.
    EXPECT_EQ(cell(1, 3).type, QStringLiteral("n"));
    // Dates are stored as numbers, so SheetDateTime has to convert them back; the date without a
    // time comes out at midnight.
    EXPECT_EQ(test::SheetDateTime(cell(1, 3).value), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    EXPECT_EQ(cell(1, 3).format, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    EXPECT_EQ(test::SheetDateTime(cell(1, 4).value), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(cell(1, 4).format, QStringLiteral("yyyy-mm-dd"));
    // The title row stays in view; every column is wide enough for its widest entry.
    EXPECT_EQ(sheet.frozenTopLeft, QStringLiteral("A2"));
    ASSERT_EQ(sheet.widths.size(), 5u);
    EXPECT_GE(sheet.widths[1], 30.0);  // the formula text, 38 characters, two of them Chinese
    EXPECT_GE(sheet.widths[3], 19.0);  // a date and time
    // Widths follow the content: a room code of up to four characters needs less than a date and
    // time of nineteen.
    EXPECT_LT(sheet.widths[0], sheet.widths[3]);
}

TEST(GridExport, TextKindsReadBackAsTheGrid) {
    BillGrid grid;
    QTemporaryDir dir;

    const QByteArray tsv = exported(grid, dir, 1);
    // The UTF-8 byte order mark takes three bytes and has to be skipped before the first heading
    // is compared.
    EXPECT_TRUE(tsv.startsWith("\xEF\xBB\xBF"));
    test::TextGrid lines;
    // Skipping empty parts removes the piece after the last line break. The cells are split
    // without it, since empty ones must keep their place.
    for (const QString& line : QString::fromUtf8(tsv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        lines.emplace_back(cells.begin(), cells.end());
    }
    EXPECT_EQ(lines, BillGrid::texts(true));

    const QByteArray html = exported(grid, dir, 2);
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains("&lt;VIP&gt; &amp;"));  // escaped, not markup
    EXPECT_EQ(test::ReadHtmlTable(html), BillGrid::texts(true));  // HTML folds a tab into a space

    const QByteArray rtf = exported(grid, dir, 3);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // RTF writes a character as its decimal code, followed by a plain substitute for readers
    // without Unicode: 张 is U+5F20, which is 24352.
    EXPECT_TRUE(rtf.contains("\\u24352?\\u19977?"));  // 张三: no byte outside ASCII
    for (const char byte : rtf)
        ASSERT_LT(uchar(byte), 0x80);
    EXPECT_EQ(test::ReadRtfTable(rtf), BillGrid::texts(false));
}

TEST(GridExport, FileNamesAndFailures) {
    EXPECT_EQ(ExportFileName(QStringLiteral("a.XLSX"), 0), QStringLiteral("a.XLSX"));
    // For a workbook .xls is replaced, for text the extension is appended, and one that already
    // fits is kept in whatever case it was typed.
    EXPECT_EQ(ExportFileName(QStringLiteral("a.xls"), 0), QStringLiteral("a.xlsx"));
    EXPECT_EQ(ExportFileName(QStringLiteral("a.xls"), 1), QStringLiteral("a.xls.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("a"), 1), QStringLiteral("a.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("a"), 2), QStringLiteral("a.htm"));
    EXPECT_EQ(ExportFilter(3), QStringLiteral("*.rtf"));
    QStandardItemModel empty;
    // With no rows to export the call succeeds silently, even though the folder in the path does
    // not exist.
    const OpResult nothing = ExportGrid(empty, {0}, QStringLiteral("/nonexistent/x.xlsx"), 0);
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.message.isEmpty());
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("x")));
    // The same missing folder with a filled model must be reported as a failure by each of the
    // four writers.
    for (int kind = 0; kind < 4; ++kind) {
        const OpResult failed = ExportGrid(model, {0}, QStringLiteral("/nonexistent/folder/x") + ExportExtension(kind), kind);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.message, QStringLiteral("导出失败！"));
    }
}

TEST(MessageBox, ModesDecideWhatIsShownAndReturned) {
    test::ScriptedPrompter prompter;
    prompter.answer(true);
    // Mode 0 shows its text but returns false despite the scripted yes, mode 1 passes the answer
    // on, and mode 2 returns false without showing anything, so "c" is absent from the shown list.
    EXPECT_FALSE(MsgBox(prompter, QStringLiteral("a"), 0));
    EXPECT_TRUE(MsgBox(prompter, QStringLiteral("b"), 1));
    EXPECT_FALSE(MsgBox(prompter, QStringLiteral("c"), 2));
    EXPECT_EQ(prompter.shown, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}
