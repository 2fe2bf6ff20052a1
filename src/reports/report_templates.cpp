/*
 * Turns a template lookup into success or a failure text naming the missing file, with .html added
 * to the bare template name.
 */
#include "reports/report_templates.h"

#include "data/report_template.h"

namespace qarvo {

OpResult RequireReportTemplate(const ProgramFolder& folder, const QString& templateName) {
    if (!FindReportTemplate(ReportTemplateFolders(folder), templateName).path.isEmpty())
        return OpResult::success();
    return OpResult::failure(QStringLiteral("缺少打印文件名(") + templateName + QStringLiteral(".html),请添加！"));
}

}  // namespace qarvo
