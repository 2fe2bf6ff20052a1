/*
 * Maps an export kind to a file extension, a name filter and a writer, and saves a grid in that
 * form. ExportGrid reads the model into a table, builds the entire content in memory and only then
 * opens the target file.
 */
#include "data/grid_export.h"

#include "data/export_documents.h"
#include "data/export_table.h"
#include "data/export_workbook.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QSaveFile>

namespace qarvo {

namespace {

// Any kind other than 1 to 3 gives a workbook, matching the default in ExportExtension; a new kind
// needs a case in both.
std::optional<QByteArray> fileContent(const ExportTable& table, int kind, const QString& path) {
    switch (kind) {
    case 1: return TabSeparatedText(table);
    case 2: return HtmlTable(table, QFileInfo(path).completeBaseName());
    case 3: return RtfTable(table);
    default: return Workbook(table);
    }
}

}  // namespace

QString ExportExtension(int kind) {
    switch (kind) {
    case 1: return QStringLiteral(".txt");
    case 2: return QStringLiteral(".htm");
    case 3: return QStringLiteral(".rtf");
    default: return QStringLiteral(".xlsx");
    }
}

QString ExportFilter(int kind) { return QLatin1Char('*') + ExportExtension(kind); }

// For kind 0, "a" and "a.xls" both become "a.xlsx", and "A.XLSX" stays as it is. For kind 1,
// "a.xls" becomes "a.xls.txt".
QString ExportFileName(const QString& chosen, int kind) {
    const QString name = chosen.trimmed();
    const QString extension = ExportExtension(kind);
    if (name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    // The old workbook's extension, typed from habit: the file is a new-style workbook all the same.
    if (kind == 0 && name.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return name + QLatin1Char('x');
    return name + extension;
}

OpResult ExportGrid(const QAbstractItemModel& model, const std::vector<int>& columns, const QString& path, int kind) {
    if (model.rowCount() == 0)
        return OpResult::success();
    const std::optional<QByteArray> content = fileContent(ReadExportTable(model, columns), kind, path);
    QSaveFile file(path);
    // The content is tested first, so it is not dereferenced when empty. QSaveFile replaces the
    // target only in commit(), so a failure before that leaves an existing file untouched.
    if (!content || !file.open(QIODevice::WriteOnly) || file.write(*content) != content->size() || !file.commit())
        return OpResult::failure(QStringLiteral("导出失败！"));
    return OpResult::success(QStringLiteral("导出成功！"));
}

}  // namespace qarvo
