#pragma once
// The operator's shift handover: the open period, the cash count, the handover itself (one
// transaction under the exclusive shift lock that records the shift and stamps its rows) and the
// prints of the handover report.

#include "data/money.h"
#include "data/result.h"
#include "shifts/handover_report.h"

#include <optional>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kRepeatedHandoverText = QStringLiteral("不能重复交班！");
inline const QString kCashCountedInvalidText = QStringLiteral("实交现金金额有误！");
inline const QString kHandoverQuestion = QStringLiteral("交班后系统会自动退出,确认交班吗？");
inline const QString kNoHandoverToPrintText = QStringLiteral("没有查找到可打印的交班信息");

// Handing over needs the operator's czy_jb and the station's sy_jb.
OpResult RequireHandoverRight(const Session& session);

// Opening the handover window: the right, then the open period.
struct HandoverOpening {
    OpResult result;
    ShiftPeriod period;
};
HandoverOpening OpenHandover(Database& db, const Session& session);

// From the end of the operator's newest shift (2000-01-01 00:00:00 when he has none) to now.
ShiftPeriod OpenShiftPeriod(Database& db, const QString& operatorNo);

// 实交现金 as typed: empty is "not counted"; not a number, more than two decimals or negative is
// refused with "实交现金金额有误！".
struct CashCount {
    OpResult result;
    std::optional<Money> counted;
};
CashCount ParseCashCounted(const QString& text);

// Where handover prints go: the station's paper width picks the template.
struct HandoverPrinter {
    QString printerName;  // System.ini sydPrint; empty: the print dialog
    bool preview = false;
};

// The report of the open period for the window, with the cash count as typed.
struct PreviewOutcome {
    OpResult result;
    HandoverReport report;
};
PreviewOutcome PreviewHandover(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted);

// "交班预打": prints the open period's report marked "预打".
OpResult PrintHandoverPreview(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted,
                              const HandoverPrinter& printer);

// "交班补打": the operator's newest shift again, marked "补打".
OpResult ReprintLastHandover(Database& db, const Session& session, const HandoverPrinter& printer);

struct HandoverOutcome {
    OpResult result;         // failure with an empty message: the operator said no
    QString shiftId;         // set once the shift is recorded
    bool handedOver = false; // the program ends now, even when printing failed
};

// "确认交班": asks, then records the shift and stamps its rows in one transaction; prints the
// report marked "交班" and queues the manager's notice.
HandoverOutcome HandOver(Database& db, const Session& session, Prompter& prompter, const ShiftPeriod& period,
                         const QString& cashCounted, const HandoverPrinter& printer);

// The same handover without asking, printing or texting the manager: the shift is recorded and its
// rows stamped exactly as "确认交班" does. The demo shop hands its past days over this way.
HandoverOutcome RecordHandover(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted);

// The print job of a recorded shift with |status|; its callers (reprint, history) check the right.
OpResult PrintRecordedShift(Database& db, const Session& session, const QString& shiftId, const QString& status,
                            const HandoverPrinter& printer);

}  // namespace qarvo
