#pragma once
// Export of a grid's rows to a file: tab-separated text of the visible columns, titles first.

#include "data/result.h"

#include <QString>
#include <vector>

class QAbstractItemModel;

namespace qarvo {

// Kinds 0-3: ".xls", ".txt", ".htm", ".rtf"; the content is the same text whatever the kind.
QString ExportExtension(int kind);
QString ExportFilter(int kind);

// The name the operator chose, trimmed, with the kind's extension appended unless already there.
QString ExportFileName(const QString& chosen, int kind);

// Writes |columns| of every row of |model| (UTF-8 with a byte-order mark, so spreadsheets read the
// Chinese text). Success: "导出成功！"; any write error: "导出失败！". An empty model writes nothing
// and returns success with no message.
OpResult ExportGrid(const QAbstractItemModel& model, const std::vector<int>& columns, const QString& path);

}  // namespace qarvo
