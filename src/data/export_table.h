#pragma once
// A grid's rows as the export writers see them: each cell already told apart as text, number or
// date, so every file kind writes the same values.

#include <QDateTime>
#include <QString>
#include <vector>

class QAbstractItemModel;

namespace qarvo {

struct ExportCell {
    enum class Kind { Text, Number, Date, DateTime };
    Kind kind = Kind::Text;
    QString text;       // what the grid shows
    double number = 0;  // Number
    int decimals = 0;   // Number: digits after the point
    QDateTime when;     // Date, DateTime
};

struct ExportTable {
    std::vector<QString> titles;
    std::vector<std::vector<ExportCell>> rows;
};

// Amount texts ("-12.50"), typed numbers, and date texts "yyyy-MM-dd" / "yyyy-MM-dd HH:mm:ss" (or
// typed dates) are values; everything else, whole-number codes with their leading zeros too, is text.
ExportCell ClassifyExportCell(const QVariant& value);

// |columns| of every row of |model|, titles first.
ExportTable ReadExportTable(const QAbstractItemModel& model, const std::vector<int>& columns);

// A text a spreadsheet would take for a formula (starting with =, +, -, @, tab or CR).
bool LooksLikeFormula(const QString& text);

// The text a text-format file carries for the cell: numbers with their decimals, dates as
// "yyyy-MM-dd[ HH:mm:ss]", a formula-looking text behind a leading ' so no spreadsheet runs it.
QString ExportText(const ExportCell& cell);

// Width of each column in characters of the sheet's font (a Chinese character counts two), title
// included, kept between a narrow minimum and a readable maximum.
std::vector<double> FittedColumnWidths(const ExportTable& table);

}  // namespace qarvo
