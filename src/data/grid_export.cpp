/*
 * Builds the whole export in memory as tab-joined lines, then writes it in one go. Titles and data
 * pass through the same cell cleaning, so each line has one field per entry in the column list, in
 * that list's order. The file-name helpers only choose the extension and do not affect the
 * content.
 */
#include "data/grid_export.h"

#include <QAbstractItemModel>
#include <QSaveFile>
#include <QStringList>

namespace qarvo {

namespace {

QString cell(const QVariant& value) {
    // Tabs and line breaks inside a cell would break the row apart.
    QString text = value.toString();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString ExportExtension(int kind) {
    switch (kind) {
    case 1: return QStringLiteral(".txt");
    case 2: return QStringLiteral(".htm");
    case 3: return QStringLiteral(".rtf");
    // Kind 0 and any unknown kind end up here.
    default: return QStringLiteral(".xls");
    }
}

QString ExportFilter(int kind) { return QLatin1Char('*') + ExportExtension(kind); }

QString ExportFileName(const QString& chosen, int kind) {
    const QString name = chosen.trimmed();
    const QString extension = ExportExtension(kind);
    // Only the extension of the chosen kind counts: for kind 1 "A.TXT" stays as it is, while
    // "a.txt" for kind 0 becomes "a.txt.xls".
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

OpResult ExportGrid(const QAbstractItemModel& model, const std::vector<int>& columns, const QString& path) {
    if (model.rowCount() == 0)
        return OpResult::success();
    QStringList lines;
    QStringList titles;
    for (int column : columns)
        titles << cell(model.headerData(column, Qt::Horizontal));
    lines << titles.join(QLatin1Char('\t'));
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells << cell(model.data(model.index(row, column)));
        lines << cells.join(QLatin1Char('\t'));
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return OpResult::failure(QStringLiteral("导出失败！"));
    file.write("\xEF\xBB\xBF");
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // A failed write above is remembered by QSaveFile and makes commit return false, so this one
    // check covers both writes.
    if (!file.commit())
        return OpResult::failure(QStringLiteral("导出失败！"));
    return OpResult::success(QStringLiteral("导出成功！"));
}

}  // namespace qarvo
