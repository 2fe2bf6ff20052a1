#pragma once
// A printed document as logic hands it over: the template to fill, its named datasets and text
// variables, and where it goes. Logic builds the job and calls PrintReport; the program installs
// the output that renders templates to printers, preview or PDF, and tests install a recorder.

#include "data/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

namespace qarvo {

struct ReportDataset {
    QStringList columns;
    std::vector<QVariantList> rows;  // one value per column
};

struct ReportData {
    std::map<QString, ReportDataset> datasets;  // by name, e.g. "frxDBDtt1"
    std::map<QString, QString> variables;       // by name, e.g. "收银员"
};

struct ReportJob {
    QString templateName;  // base name with its paper suffix, e.g. "结帐单58"
    int copies = 1;
    QString printerName;   // empty: ask with the print dialog
    bool preview = false;
    ReportData data;
};

// "58", "76", "80" add their suffix to |base|; any other paper ("其它", empty) adds none.
QString TemplateNameForPaper(const QString& base, const QString& paper);

class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual OpResult print(const ReportJob& job) = 0;
};

// Process-wide; the caller keeps |output| alive while installed (nullptr uninstalls).
void InstallReportOutput(ReportOutput* output);
OpResult PrintReport(const ReportJob& job);

}  // namespace qarvo
