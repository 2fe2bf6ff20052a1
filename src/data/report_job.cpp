/*
 * Keeps one process-wide output pointer and sends print jobs through it; with none installed,
 * PrintReport returns a failure.
 */
#include "data/report_job.h"

#include <atomic>

namespace qarvo {

namespace {

std::atomic<ReportOutput*> installedOutput{nullptr};

}  // namespace

QString TemplateNameForPaper(const QString& base, const QString& paper) {
    const QString width = paper.trimmed();
    if (width == QLatin1String("58") || width == QLatin1String("76") || width == QLatin1String("80"))
        return base + width;
    return base;
}

void InstallReportOutput(ReportOutput* output) { installedOutput = output; }

OpResult PrintReport(const ReportJob& job) {
    // Read once, so the null test and the call use the same pointer even if another thread swaps
    // it.
    ReportOutput* output = installedOutput;
    if (!output)
        return OpResult::failure(QStringLiteral("打印功能不可用！"));
    return output->print(job);
}

}  // namespace qarvo
