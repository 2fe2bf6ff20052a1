#pragma once
// The handover report: what a shift took in, by payment method, concessions, item category,
// cards issued and recharges, with its totals and cash count. The handover print, its preview,
// the reprint and the shift history all show this one report.

#include "data/money.h"
#include "data/report_job.h"
#include "shifts/shift_scope.h"

#include <optional>

namespace qarvo {

class Database;

inline const QString kHandoverTemplate = QStringLiteral("操作员交班");

struct HandoverReportRequest {
    QString shiftId;                   // a recorded shift; empty: the open shift of |period|
    ShiftPeriod period;                // open shift only
    std::optional<Money> cashCounted;  // open shift only (a recorded one reads its own count)
    QString status;                    // "预打", "交班", "补打", "历史" + operator
    Database* memberDb = nullptr;      // where cards and recharges are kept; null = |db|
};

struct HandoverReport {
    ReportData data;
    Money cashDue;                                  // 应交现金
    std::vector<std::pair<QString, Money>> payments;  // by method, in method order
};

// Throws DbError; std::nullopt when |shiftId| names no recorded shift.
std::optional<HandoverReport> BuildHandoverReport(Database& db, const HandoverReportRequest& request);

// 应交现金 of a shift: its 现金 payments and 现金 recharges less its withdrawals.
// |memberDb| holds the recharges (null = |db|).
Money ShiftCashDue(Database& db, const ShiftScope& scope, Database* memberDb = nullptr);

}  // namespace qarvo
