#pragma once
// The program's report output: fills the template of a job and renders it with QTextDocument to
// the named printer (the print dialog when none), the preview window, or a PDF file. Receipt
// papers (58, 76, 80 mm) print as one continuous page as long as the document.

#include "data/report_job.h"

#include <QStringList>

class QPrinter;
class QWidget;

namespace qarvo {

class QtReportOutput : public ReportOutput {
public:
    // |templateFolders|: searched in order, e.g. the program folder's Report/ then the shipped set.
    explicit QtReportOutput(QStringList templateFolders, QWidget* dialogParent = nullptr);

    OpResult print(const ReportJob& job) override;

    // Every job goes to this PDF file instead of a printer (tests, "print to file"); empty: printers.
    void setPdfFile(const QString& path) { pdfFile_ = path; }

private:
    QStringList folders_;
    QWidget* dialogParent_;
    QString pdfFile_;
};

}  // namespace qarvo
