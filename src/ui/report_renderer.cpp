/*
 * Prints a report by filling an HTML template with the job's data, laying it out as a text
 * document and painting it on a QPrinter. print() stops at a template error, then takes one of
 * three routes: a PDF file when one is set, a preview, or a named or chosen printer. The routes
 * share one Layout, which measures afresh for the printer it is given. A paper width above 0 makes
 * a single receipt page as long as its text; otherwise the report runs over A5 pages.
 */
#include "ui/report_renderer.h"

#include "data/report_template.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextFrame>
#include <functional>
#include <memory>

namespace qarvo {

namespace {

constexpr double kReceiptMarginMm = 2.0;
constexpr double kPageMarginMm = 12.0;
constexpr double kMinimumReceiptMm = 60.0;
const QString kReportFont = QStringLiteral("Noto Sans CJK SC");

// Width 0, the A5 case, gets 10 points and 58 mm gets 8; other widths get 9, for example 80 mm.
int fontPointsFor(int paperMm) { return paperMm == 0 ? 10 : paperMm == 58 ? 8 : 9; }

// The laid-out document of one job; rendering lays it out for the target printer's resolution.
class Layout {
public:
    Layout(const QString& html, int paperMm) : paperMm_(paperMm) {
        QFont font(kReportFont);
        font.setPointSize(fontPointsFor(paperMm));
        document_.setDefaultFont(font);
        // The printer's page margins already make the border, so the document adds none of its
        // own.
        document_.setDocumentMargin(0);
        document_.setHtml(html);
    }

    // Sets the paper on |printer| and paints every page.
    void render(QPrinter& printer) {
        // This comes before any measuring: the layout then takes its font metrics from the
        // printer, and the sizes below are in that printer's dots.
        document_.documentLayout()->setPaintDevice(&printer);
        const double dotsPerMm = printer.resolution() / 25.4;
        if (paperMm_ > 0) {
            const double contentMm = paperMm_ - 2 * kReceiptMarginMm;
            document_.setTextWidth(contentMm * dotsPerMm);
            // The height is known only once the text width is set, since the width decides the
            // wrapping. On 58 mm paper the text is 54 mm wide; text 100 mm tall makes a 104 mm
            // page, while 30 mm makes 34 and is raised to 60.
            const double heightMm = qMax(kMinimumReceiptMm, document_.size().height() / dotsPerMm + 2 * kReceiptMarginMm);
            // Size and margins are settled before the painter starts, as they define the page it
            // opens. ExactMatch keeps the computed height from snapping to a standard size that is
            // merely close.
            printer.setPageSize(QPageSize(QSizeF(paperMm_, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            printer.setPageOrientation(QPageLayout::Portrait);
            printer.setPageMargins(QMarginsF(kReceiptMarginMm, kReceiptMarginMm, kReceiptMarginMm, kReceiptMarginMm),
                                   QPageLayout::Millimeter);
            QPainter painter(&printer);
            document_.drawContents(&painter);
            return;
        }
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm), QPageLayout::Millimeter);
        // Read after the size and margins are set, because the printable area depends on both; it
        // becomes the document's page size and so decides pageCount().
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        document_.setPageSize(page.size());
        QPainter painter(&printer);
        const int pages = document_.pageCount();
        for (int i = 0; i < pages; ++i) {
            // The painter opens on the first page, so three pages need only two calls of
            // newPage().
            if (i > 0)
                printer.newPage();
            painter.save();
            // The document is one tall strip. With pages 1000 dots high, i = 2 moves it up by 2000
            // and draws only the part from 2000 to 3000; save and restore keep the shifts from
            // adding up.
            painter.translate(0, -i * page.height());
            document_.drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
            painter.restore();
        }
    }

private:
    int paperMm_;
    QTextDocument document_;
};

OpResult choosePrinter(QPrinter& printer, const QString& name, QWidget* parent) {
    if (!name.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        // A name that matches no printer ends the job instead of falling back to another printer.
        if (info.isNull())
            return OpResult::failure(QStringLiteral("找不到打印机：") + name);
        // A stopped queue would hold the receipt silently until someone starts it again.
        if (info.state() == QPrinter::Error)
            return OpResult::failure(QStringLiteral("打印机已停止：") + name);
        printer.setPrinterName(info.printerName());
        return OpResult::success();
    }
    QPrintDialog dialog(&printer, parent);
    // The empty message marks a cancelled dialog, which print() reports as success rather than as
    // an error.
    if (dialog.exec() != QDialog::Accepted)
        return OpResult::failure(QString());  // the operator chose not to print
    return OpResult::success();
}

}  // namespace

QtReportOutput::QtReportOutput(QStringList templateFolders, QWidget* dialogParent)
    : folders_(std::move(templateFolders)), dialogParent_(dialogParent) {}

OpResult QtReportOutput::print(const ReportJob& job) {
    const ReportTemplateFile file = FindReportTemplate(folders_, job.templateName);
    if (!file.error.isEmpty())
        return OpResult::failure(file.error);
    const TemplateExpansion filled = ExpandReportTemplate(file.text, job.data);
    if (!filled.ok())
        return OpResult::failure(QStringLiteral("打印模板文件有错误：") + QDir::toNativeSeparators(file.path) +
                                 QStringLiteral("\n") + filled.error);
    // Shared, so that the preview's paint handler holds the layout too and can render it again for
    // each request.
    auto layout = std::make_shared<Layout>(filled.html, ReportPaperWidth(job.templateName));

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.templateName);
    printer.setCopyCount(qMax(1, job.copies));
    // With full page off, the painter's origin lies inside the margins, so the layout draws from
    // 0, 0 without adding them.
    printer.setFullPage(false);
    if (!pdfFile_.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile_);
        layout->render(printer);
        return OpResult::success();
    }
    if (job.preview) {
        // For a preview an unknown printer is no error: the name is simply not applied.
        if (!job.printerName.isEmpty() && !QPrinterInfo::printerInfo(job.printerName).isNull())
            printer.setPrinterName(job.printerName);
        QPrintPreviewDialog preview(&printer, dialogParent_);
        preview.setWindowTitle(job.templateName);
        // The paper's width fills the window: a narrow receipt reads at a useful size.
        preview.resize(900, 660);
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->fitToWidth();
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [layout](QPrinter* target) { layout->render(*target); });
        preview.exec();
        return OpResult::success();
    }
    if (OpResult chosen = choosePrinter(printer, job.printerName, dialogParent_); !chosen)
        return chosen.message.isEmpty() ? OpResult::success() : chosen;
    layout->render(printer);
    // The painter inside render() has been destroyed by now, which ends the print job before its
    // state is read.
    if (printer.printerState() == QPrinter::Error)
        return OpResult::failure(QStringLiteral("打印失败：") + printer.printerName());
    return OpResult::success();
}


}  // namespace qarvo
