#pragma once
// The history of recorded shifts: those that ended in a period, optionally of one operator, and
// the handover report of any of them, built from the rows stamped with its identifier.

#include "data/result.h"
#include "shifts/handover.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kAllOperatorsText = QStringLiteral("所有操作员");

struct ShiftRecord {
    QString shiftId;     // Hbid
    QDateTime begin;
    QDateTime end;
    QString operatorNo;  // jbgh
};

struct ShiftList {
    OpResult result;
    std::vector<ShiftRecord> shifts;
};

// Opening the history window needs jbcx.
OpResult OpenShiftHistory(const Session& session);

// Shifts whose end lies in [from, to], both to the second and inclusive; |operatorNo| empty or
// "所有操作员" lists every operator's. Needs jbcx.
ShiftList FindShifts(Database& db, const Session& session, const QDateTime& from, const QDateTime& to, const QString& operatorNo);

// "所有操作员" followed by every operator's number.
QStringList ShiftOperatorChoices(Database& db);

// The report of a recorded shift as the history shows and prints it ("历史" + operator).
struct HistoryReport {
    OpResult result;
    HandoverReport report;
};
HistoryReport ShiftHistoryReport(Database& db, const Session& session, const QString& shiftId);

// "打印": the shown report to the station's printer.
OpResult PrintShiftHistory(Database& db, const Session& session, const QString& shiftId, const HandoverPrinter& printer);

}  // namespace qarvo
