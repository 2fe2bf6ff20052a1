#pragma once
// The spreadsheet kind of a grid export: an Excel workbook (.xlsx).

#include <QByteArray>
#include <optional>

namespace qarvo {

struct ExportTable;

// One sheet: bold titles, amounts as numbers with their decimals, dates as dates, text always as
// text (a formula-looking text too), fitted columns, the title row frozen. Nothing when the
// workbook cannot be written.
std::optional<QByteArray> Workbook(const ExportTable& table);

}  // namespace qarvo
