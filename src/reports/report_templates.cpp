/*
 * Looks up a report's HTML template by name, first in the program folder and then among the
 * shipped ones, so a local file replaces the shipped one of the same name. RequireReportTemplate
 * turns a failed lookup into a message for the user.
 */
#include "reports/report_templates.h"

#include "data/report_template.h"
#include "data/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace qarvo {

namespace {

QString fileName(const QString& templateName) { return templateName + QStringLiteral(".html"); }

}  // namespace

QString FindReportTemplate(const ProgramFolder& folder, const QString& templateName) {
    const QString local = folder.filePath(QStringLiteral("Report/") + fileName(templateName));
    if (QFileInfo(local).isFile())
        return local;
    const QString shipped = QDir(ShippedReportFolder()).filePath(fileName(templateName));
    if (QFileInfo(shipped).isFile())
        return shipped;
    return {};
}

OpResult RequireReportTemplate(const ProgramFolder& folder, const QString& templateName) {
    if (!FindReportTemplate(folder, templateName).isEmpty())
        return OpResult::success();
    // Names the file with its extension, so the user knows exactly what to add.
    return OpResult::failure(QStringLiteral("缺少打印文件名(") + fileName(templateName) + QStringLiteral("),请添加！"));
}

}  // namespace qarvo
