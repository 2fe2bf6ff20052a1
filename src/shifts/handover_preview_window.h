#pragma once
// The on-screen view of a handover report, shared by the handover window and the shift history.

#include "data/report_job.h"

#include <QTextBrowser>

namespace qarvo {

class HandoverPreview : public QTextBrowser {
    Q_OBJECT
public:
    explicit HandoverPreview(QWidget* parent = nullptr);
    void showReport(const ReportData& data);
};

}  // namespace qarvo
