/*
 * Looks up recorded shifts and produces their reports for the history window. FindShifts,
 * ShiftHistoryReport and PrintShiftHistory each check the history right themselves before touching
 * the database, so none relies on the window having done so. Exceptions caught here are logged and
 * turned into a general failure message, which means callers have to look at the result before
 * using the data. The report itself comes from BuildHandoverReport and printing is left to
 * PrintRecordedShift.
 */
#include "shifts/shift_history.h"

#include "admin/operators.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"

namespace qarvo {

namespace {

const QString kHistoryRight = QStringLiteral("jbcx");

// Drops the milliseconds, so that a start of 08:00:00.400 still finds a shift that ended at
// 08:00:00.
QDateTime toSecond(const QDateTime& at) {
    QDateTime cut = at;
    cut.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return cut;
}

// Queries the database and may throw, so both callers run it inside their try block.
QString historyStatus(Database& db, const QString& shiftId) {
    return QStringLiteral("历史") + db.scalar(QStringLiteral("SELECT jbgh FROM hbgl WHERE Hbid = ?"), {shiftId}).toString().trimmed();
}

}  // namespace

OpResult OpenShiftHistory(const Session& session) { return RequirePermission(session, kHistoryRight); }

ShiftList FindShifts(Database& db, const Session& session, const QDateTime& from, const QDateTime& to, const QString& operatorNo) {
    ShiftList list;
    if (list.result = RequirePermission(session, kHistoryRight); !list.result)
        return list;
    // Only the end decides: a shift that began before |from| but ended within the period is
    // listed.
    QString sql = QStringLiteral("SELECT Hbid, begtime, endtime, jbgh FROM hbgl WHERE endtime <= ? AND endtime >= ?");
    Params params{toSecond(to), toSecond(from)};
    const QString chosen = operatorNo.trimmed();
    // The caption of the first choice arrives here as plain text and means no filter, just like an
    // empty value.
    if (!chosen.isEmpty() && chosen != kAllOperatorsText) {
        sql += QStringLiteral(" AND jbgh = ?");
        params << chosen;
    }
    // Hbid settles the order of shifts that ended at the same moment.
    sql += QStringLiteral(" ORDER BY endtime, Hbid");
    try {
        for (const Row& row : db.query(sql, params))
            list.shifts.push_back({row.text(QStringLiteral("Hbid")), row.dateTime(QStringLiteral("begtime")),
                                   row.dateTime(QStringLiteral("endtime")), row.text(QStringLiteral("jbgh"))});
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班历史查询"), error);
        list.result = OpResult::failure(kOperationFailedText);
    }
    return list;
}

// A failed lookup is logged and not reported, leaving a list with just the first choice.
QStringList ShiftOperatorChoices(Database& db) {
    QStringList choices{kAllOperatorsText};
    try {
        choices << OperatorNumbers(db);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班历史查询"), error);  // the list still offers every operator
    }
    return choices;
}

HistoryReport ShiftHistoryReport(Database& db, const Session& session, const QString& shiftId) {
    HistoryReport history;
    if (history.result = RequirePermission(session, kHistoryRight); !history.result)
        return history;
    try {
        // |shiftId| must not be empty, as the builder would take that for an open shift. The empty
        // period and count are placeholders, replaced by the recorded values.
        const auto report = BuildHandoverReport(db, {shiftId, {}, std::nullopt, historyStatus(db, shiftId), &MemberDatabase(db, session)});
        if (!report)
            history.result = OpResult::failure(kNoRowText);
        else
            history.report = *report;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班历史查询"), error);
        history.result = OpResult::failure(kOperationFailedText);
    }
    return history;
}

OpResult PrintShiftHistory(Database& db, const Session& session, const QString& shiftId, const HandoverPrinter& printer) {
    // PrintRecordedShift leaves the right to its callers, so it has to be checked here.
    if (const OpResult right = RequirePermission(session, kHistoryRight); !right)
        return right;
    QString status;
    try {
        status = historyStatus(db, shiftId);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班历史查询"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return PrintRecordedShift(db, session, shiftId, status, printer);
}

}  // namespace qarvo
