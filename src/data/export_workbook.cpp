/*
 * Builds an .xlsx workbook with libxlsxwriter and returns its bytes. Workbook creates the file in
 * a temporary folder, writeSheet fills one sheet with titles, cells and column widths, and closing
 * the workbook puts the file on disk, from where it is read back. A failure at any checked step
 * ends in an empty result, so callers never get part of a workbook.
 */
#include "data/export_workbook.h"

#include "data/export_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace qarvo {

namespace {

constexpr int kLongestCellText = 32767;  // the sheet format's limit

// The pointers belong to the workbook and are freed when it closes, so they must not be used or
// released after workbook_close.
struct Formats {
    lxw_format* title;
    lxw_format* amount;   // two decimals
    lxw_format* amount3;  // three (quantities kept to the gram)
    lxw_format* whole;
    lxw_format* day;
    lxw_format* moment;
};

lxw_format* numberFormat(lxw_workbook* book, const char* pattern) {
    lxw_format* format = workbook_add_format(book);
    format_set_num_format(format, pattern);
    return format;
}

Formats makeFormats(lxw_workbook* book) {
    Formats f{};
    f.title = workbook_add_format(book);
    format_set_bold(f.title);
    f.amount = numberFormat(book, "0.00");
    f.amount3 = numberFormat(book, "0.000");
    f.whole = numberFormat(book, "0");
    f.day = numberFormat(book, "yyyy-mm-dd");
    f.moment = numberFormat(book, "yyyy-mm-dd hh:mm:ss");
    return f;
}

// The limit is applied to UTF-16 units before the conversion to UTF-8. The temporary byte array
// lives until the call returns, which keeps the pointer valid for it.
lxw_error writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format) {
    return worksheet_write_string(sheet, row, column, text.left(kLongestCellText).toUtf8().constData(), format);
}

// The number itself is stored and the format only governs its display: 0 decimals use the whole
// format, 1 or 2 the amount format, 3 or more amount3. Text cells take cell.text rather than
// ExportText, since a string cell needs no leading quote.
lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const ExportCell& cell, const Formats& f) {
    switch (cell.kind) {
    case ExportCell::Kind::Number:
        return worksheet_write_number(sheet, row, column, cell.number,
                                      cell.decimals == 0 ? f.whole : cell.decimals > 2 ? f.amount3 : f.amount);
    case ExportCell::Kind::Date:
    case ExportCell::Kind::DateTime: {
        const QDate d = cell.when.date();
        const QTime t = cell.when.time();
        lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
        return worksheet_write_datetime(sheet, row, column, &when, cell.kind == ExportCell::Kind::Date ? f.day : f.moment);
    }
    case ExportCell::Kind::Text:
        break;
    }
    // A string cell: the sheet shows it as it is and never evaluates it.
    return writeText(sheet, row, column, cell.text, nullptr);
}

bool writeSheet(lxw_workbook* book, const ExportTable& table) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet)
        return false;
    const Formats formats = makeFormats(book);
    for (size_t column = 0; column < table.titles.size(); ++column)
        if (writeText(sheet, 0, lxw_col_t(column), table.titles[column], formats.title) != LXW_NO_ERROR)
            return false;
    // Row 0 holds the titles, so data row 0 lands on sheet row 1. The first failed write, such as
    // a row beyond the sheet's limit, stops the whole export.
    for (size_t row = 0; row < table.rows.size(); ++row)
        for (size_t column = 0; column < table.rows[row].size(); ++column)
            if (writeCell(sheet, lxw_row_t(row + 1), lxw_col_t(column), table.rows[row][column], formats) != LXW_NO_ERROR)
                return false;
    const std::vector<double> widths = FittedColumnWidths(table);
    for (size_t column = 0; column < widths.size(); ++column)
        if (worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], nullptr) != LXW_NO_ERROR)
            return false;
    // One row and no column stay in place while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    return true;
}

}  // namespace

std::optional<QByteArray> Workbook(const ExportTable& table) {
    // The library writes a file by name; it is built aside and handed back whole.
    QTemporaryDir work;
    if (!work.isValid())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(work.filePath(QStringLiteral("export.xlsx")));
    // options.tmpdir points into this array, so it must outlive the workbook. The library's own
    // scratch files thus land in the same folder, which QTemporaryDir deletes on every return
    // path.
    QByteArray scratch = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book)
        return std::nullopt;
    const bool written = writeSheet(book, table);
    // Closing frees the workbook whatever happened, and writes the file only now.
    if (workbook_close(book) != LXW_NO_ERROR || !written)
        return std::nullopt;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace qarvo
