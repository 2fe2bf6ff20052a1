#pragma once
// Where a printed report's template is found: the program folder's Report/ first, then the
// templates shipped with the program (resources/Report/).

#include "data/result.h"

#include <QString>

namespace qarvo {

class ProgramFolder;

// The file of template |templateName| (e.g. "商品销售排行58"); empty when neither place has it.
QString FindReportTemplate(const ProgramFolder& folder, const QString& templateName);

// "缺少打印文件名(<file>),请添加！" when the template is missing.
OpResult RequireReportTemplate(const ProgramFolder& folder, const QString& templateName);

}  // namespace qarvo
