#pragma once
// Export of a grid's rows to a file of the chosen kind: the visible columns, titles first.

#include "data/result.h"

#include <QString>
#include <vector>

class QAbstractItemModel;

namespace qarvo {

// Kinds 0-3: an Excel workbook ".xlsx", tab-separated text ".txt", an HTML table ".htm", an RTF
// table ".rtf".
QString ExportExtension(int kind);
QString ExportFilter(int kind);

// The name the operator chose, trimmed, with the kind's extension appended unless already there
// ("账单.xls" becomes "账单.xlsx").
QString ExportFileName(const QString& chosen, int kind);

// Writes |columns| of every row of |model| as a file of |kind|, whole or not at all. Amounts and
// dates are values in the workbook; a text that a spreadsheet would run as a formula is kept as
// text in every kind. Success: "导出成功！"; any write error: "导出失败！". An empty model writes
// nothing and returns success with no message.
OpResult ExportGrid(const QAbstractItemModel& model, const std::vector<int>& columns, const QString& path, int kind);

}  // namespace qarvo
