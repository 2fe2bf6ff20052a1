#pragma once
// Stand-ins for the printer side: a report output that keeps every job (from any thread), and a
// cash drawer that keeps every raw send. Each installs itself while it lives.

#include "data/report_job.h"
#include "devices/cash_drawer.h"

#include <mutex>
#include <utility>
#include <vector>

namespace qarvo::test {

class RecordingReportOutput : public ReportOutput {
public:
    RecordingReportOutput() { InstallReportOutput(this); }
    ~RecordingReportOutput() override { InstallReportOutput(nullptr); }
    OpResult print(const ReportJob& job) override {
        std::lock_guard lock(mutex);
        jobs.push_back(job);
        return OpResult::success();
    }
    std::mutex mutex;
    std::vector<ReportJob> jobs;
};

class RecordingCashDrawer : public CashDrawerDevice {
public:
    RecordingCashDrawer() { InstallCashDrawerDevice(this); }
    ~RecordingCashDrawer() override { InstallCashDrawerDevice(nullptr); }
    bool sendRaw(const QString& printer, const QByteArray& bytes) override {
        sent.emplace_back(printer, bytes);
        return works;
    }
    bool works = true;
    std::vector<std::pair<QString, QByteArray>> sent;
};

}  // namespace qarvo::test
