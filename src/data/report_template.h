#pragma once
// Fills a report template's text from a job's data. Templates are HTML: {{变量}} is a variable,
// {{dataset.column}} a column of the dataset's current row (its first row outside a section),
// and <!--each dataset-->…<!--end dataset--> repeats its content once per row. Values are
// HTML-escaped, so a remark can never add markup to the page.

#include "data/report_job.h"

#include <QString>
#include <QStringList>

namespace qarvo {

struct TemplateExpansion {
    QString html;
    QString error;  // empty when the template was well formed
    bool ok() const { return error.isEmpty(); }
};

TemplateExpansion ExpandReportTemplate(const QString& text, const ReportData& data);

// The paper a template was named for: 58, 76 or 80 (mm) from its suffix; 0 for a full page.
int ReportPaperWidth(const QString& templateName);

}  // namespace qarvo

namespace qarvo {

class ProgramFolder;

// A template read from the first folder that holds "<templateName>.html".
struct ReportTemplateFile {
    QString path;
    QString text;
    QString error;  // the message naming the file; empty when found and readable
};

ReportTemplateFile FindReportTemplate(const QStringList& folders, const QString& templateName);

// The shipped templates (ShippedFolder "Report").
QString ShippedReportFolder();

// Where a shop's templates are looked for: its own Report/ first, then the shipped ones.
QStringList ReportTemplateFolders(const ProgramFolder& folder);

}  // namespace qarvo
