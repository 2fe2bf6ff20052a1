/*
 * Reads the chosen columns of an item model into an ExportTable and decides once, per cell,
 * whether the value is text, a number or a date. ReadExportTable passes each model value to
 * ClassifyExportCell, which goes by the variant's type and falls back to matching the text's
 * shape. The writers then use ExportText for the text of a cell and FittedColumnWidths for the
 * layout. Widths are measured on ExportText's result, so they follow any change made there.
 */
#include "data/export_table.h"

#include <QAbstractItemModel>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace qarvo {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Sheets count days from 1900; an earlier date stays text.
bool sheetDate(const QDate& date) { return date.isValid() && date.year() >= 1900 && date.year() <= 9999; }

ExportCell number(const QString& text, double value, int decimals) {
    ExportCell cell;
    cell.kind = ExportCell::Kind::Number;
    cell.text = text;
    cell.number = value;
    cell.decimals = decimals;
    return cell;
}

ExportCell date(const QDateTime& when, bool withTime) {
    ExportCell cell;
    cell.kind = withTime ? ExportCell::Kind::DateTime : ExportCell::Kind::Date;
    cell.when = when;
    cell.text = when.toString(withTime ? kDateTimeFormat : kDateFormat);
    return cell;
}

ExportCell text(const QString& value) {
    ExportCell cell;
    cell.text = value;
    return cell;
}

// A shape match alone is not enough for a date: "2024-02-30" fits the day pattern but does not
// parse, so it stays text. "0012" has no decimal point and stays text with its zeros, as does an
// amount with more than 12 digits before the point.
ExportCell classifyText(const QString& value) {
    // At most 15 significant digits: a double holds them exactly.
    static const QRegularExpression decimal(QStringLiteral("^-?(\\d{1,12})\\.(\\d{1,3})$"));
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression moment(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    // At least two decimals are kept: "12.5" is later written as 12.50, and "1.234" keeps its
    // three.
    if (const QRegularExpressionMatch m = decimal.match(value); m.hasMatch())
        return number(value, value.toDouble(), std::max<int>(2, int(m.capturedLength(2))));
    if (day.match(value).hasMatch()) {
        const QDate d = QDate::fromString(value, kDateFormat);
        if (sheetDate(d))
            return date(QDateTime(d, QTime(0, 0)), false);
    }
    if (moment.match(value).hasMatch()) {
        const QDateTime t = QDateTime::fromString(value, kDateTimeFormat);
        if (t.isValid() && sheetDate(t.date()))
            return date(t, true);
    }
    return text(value);
}

// Tests one UTF-16 code unit, so both halves of a surrogate pair count as wide.
bool wide(char16_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || QChar::isSurrogate(c);
}

// Only the longest line of a multi-line text counts: a first line of two Chinese characters over
// "abc" measures 4, not 7.
double displayWidth(const QString& text) {
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        double width = 0;
        for (const QChar c : line)
            width += wide(c.unicode()) ? 2 : 1;
        widest = std::max(widest, width);
    }
    return widest;
}

}  // namespace

ExportCell ClassifyExportCell(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A typed floating-point value carries no digit count of its own, so it gets two decimals.
        return number(value.toString(), value.toDouble(), 2);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return number(value.toString(), value.toDouble(), 0);
    case QMetaType::QDate:
        return sheetDate(value.toDate()) ? date(QDateTime(value.toDate(), QTime(0, 0)), false) : text(value.toString());
    case QMetaType::QDateTime:
        return sheetDate(value.toDateTime().date()) ? date(value.toDateTime(), true) : text(value.toString());
    default:
        // Strings arrive here, and so does an empty variant, which becomes an empty text cell.
        return classifyText(value.toString());
    }
}

// Titles and cells both follow the order of |columns|, so every row has exactly one cell per
// title. FittedColumnWidths indexes the rows by title and relies on this.
ExportTable ReadExportTable(const QAbstractItemModel& model, const std::vector<int>& columns) {
    ExportTable table;
    for (int column : columns)
        table.titles.push_back(model.headerData(column, Qt::Horizontal).toString());
    table.rows.reserve(size_t(model.rowCount()));
    for (int row = 0; row < model.rowCount(); ++row) {
        std::vector<ExportCell>& cells = table.rows.emplace_back();
        for (int column : columns)
            cells.push_back(ClassifyExportCell(model.data(model.index(row, column))));
    }
    return table;
}

bool LooksLikeFormula(const QString& text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

// Only Text cells get the quote. "-12.50" was classified as a number and is written bare, while
// "+12.50" matches no number pattern, stays text and becomes "'+12.50".
QString ExportText(const ExportCell& cell) {
    if (cell.kind == ExportCell::Kind::Number)
        return QString::number(cell.number, 'f', cell.decimals);
    if (cell.kind == ExportCell::Kind::Text && LooksLikeFormula(cell.text))
        return QLatin1Char('\'') + cell.text;
    return cell.text;
}

std::vector<double> FittedColumnWidths(const ExportTable& table) {
    constexpr double kNarrowest = 6, kWidest = 60, kPadding = 2;
    std::vector<double> widths;
    for (size_t column = 0; column < table.titles.size(); ++column) {
        double width = displayWidth(table.titles[column]) * 1.1;  // titles are bold
        for (const std::vector<ExportCell>& row : table.rows)
            width = std::max(width, displayWidth(ExportText(row[column])));
        // A title of four Chinese characters over short cells gives 8 * 1.1 + 2 = 10.8; an empty
        // column is raised to 6 and a very long text is cut back to 60.
        widths.push_back(std::clamp(width + kPadding, kNarrowest, kWidest));
    }
    return widths;
}

}  // namespace qarvo
