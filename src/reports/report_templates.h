#pragma once
// A printed report refuses to start when its template is in neither of the shop's template
// folders (ReportTemplateFolders).

#include "data/result.h"

#include <QString>

namespace qarvo {

class ProgramFolder;

// "缺少打印文件名(<file>),请添加！" when the template is missing.
OpResult RequireReportTemplate(const ProgramFolder& folder, const QString& templateName);

}  // namespace qarvo
