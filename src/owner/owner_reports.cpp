/*
 * Gathers the figures behind the owner's pages by calling the desk's own queries and reshaping
 * their results. A request's range and dates go through ParsePeriodChoice into a choice and
 * through PeriodOf into two timestamps, the period the staff and shift loaders work on. The today
 * overview builds its period from the server's clock instead, and TodayOverviewJson turns it into
 * text. Failures travel in the result member of the returned structures, so callers must look
 * there before using the figures.
 */
#include "owner/owner_reports.h"

#include "consumption/technician_board.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/server_time.h"
#include "reports/settled_bills.h"
#include "shifts/shift_history.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace qarvo {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDate readDate(const QString& text, const QDate& fallback) {
    const QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    return date.isValid() ? date : fallback;
}

// |total| ÷ |count|, rounded half away from zero to the cent.
Money averageOf(Money total, int count) {
    if (count <= 0)
        return Money();
    // Doubling both sides lets half a divisor be added without fractions, and that half takes the
    // total's sign because integer division cuts toward zero. 5 cents over 2 gives (10 + 2) / 4 =
    // 3; -5 cents gives (-10 - 2) / 4 = -3.
    const qint64 twice = 2 * total.cents();
    return Money::fromCents((twice + (twice < 0 ? -count : count)) / (2 * qint64(count)));
}

}  // namespace

// An unknown or empty range leaves the default, Day. The dates are read whatever the range is.
OwnerPeriodChoice ParsePeriodChoice(const QString& range, const QString& date, const QString& from, const QString& to,
                                    const QDate& today) {
    OwnerPeriodChoice choice;
    choice.date = readDate(date, today);
    if (range == QLatin1String("week"))
        choice.range = OwnerRange::Week;
    else if (range == QLatin1String("month"))
        choice.range = OwnerRange::Month;
    else if (range == QLatin1String("period"))
        choice.range = OwnerRange::Period;
    choice.from = readDate(from, today);
    // A missing end falls back to the start and not to today, so giving only from selects that
    // single day.
    choice.to = readDate(to, choice.from);
    // Dates entered the wrong way round are exchanged, which keeps first <= last in PeriodOf.
    if (choice.to < choice.from)
        std::swap(choice.from, choice.to);
    return choice;
}

ReportPeriod PeriodOf(const OwnerPeriodChoice& choice) {
    QDate first = choice.date, last = choice.date;
    switch (choice.range) {
    case OwnerRange::Day:
        break;
    case OwnerRange::Week:
        // Qt counts Monday as 1 and Sunday as 7: a Wednesday moves by 1 - 3 = -2 days, a Sunday by
        // -6, and a Monday stays.
        first = choice.date.addDays(1 - choice.date.dayOfWeek());
        last = first.addDays(6);
        break;
    case OwnerRange::Month:
        first = QDate(choice.date.year(), choice.date.month(), 1);
        // Stepping back one day from the next month's first gives the right month length, leap
        // years included.
        last = first.addMonths(1).addDays(-1);
        break;
    case OwnerRange::Period:
        first = choice.from;
        last = choice.to;
        break;
    }
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

// Takings are required: if that query fails, its result is returned at once. The settled bills are
// optional, and their failure only leaves billsShown false. A standard exception becomes the
// general failure text, while fields filled before it keep their values.
TodayOverview LoadTodayOverview(Database& db, const Session& session) {
    TodayOverview today;
    try {
        // One clock reading ends the period and later serves as the reference for the rooms'
        // minutes, so the figures agree on the time.
        today.now = ServerTime(db);
        const ReportPeriod period{QDateTime(today.now.date(), QTime(0, 0)), today.now};
        const BusinessSummary takings = QueryBusinessTakings(db, session, period, SummaryTimeKind::Settled);
        if (!takings.result) {
            today.result = takings.result;
            return today;
        }
        today.takings = takings.payments;
        for (const MethodSum& method : takings.payments)
            today.takingsTotal += method.amount;
        // A withdrawal is a recharge row without a method, its cash negative.
        for (const RechargeSum& recharge : takings.recharges) {
            if (recharge.method.isEmpty()) {
                // Subtracting turns the negative cash positive: a row of -200.00 adds 200.00 to
                // withdrawals.
                today.withdrawals -= recharge.received;
                continue;
            }
            today.recharges.push_back(recharge);
            today.rechargeReceived += recharge.received;
            today.rechargeCredited += recharge.credited;
        }

        SettledBillsFilter bills;
        bills.period = period;
        if (const SettledBillsResult settled = QuerySettledBills(db, session, bills); settled.result) {
            today.billsShown = true;
            today.bills = static_cast<int>(settled.bills.size());
            today.billsDue = settled.due;
            today.averageBill = averageOf(settled.due, today.bills);
        }

        today.openRooms = LoadOpenRooms(db);
        // Should a technician turn up under several kinds, the set counts the staff number once,
        // by the tile met first.
        QSet<QString> counted;
        for (const TechnicianKindTab& kind : TechnicianKindTabs(db))
            for (const TechnicianTile& tile : LoadTechnicianTiles(db, kind.code)) {
                if (counted.contains(tile.staffNo))
                    continue;
                counted.insert(tile.staffNo);
                if (tile.state == QStringLiteral("忙"))
                    ++today.busy;
                else if (tile.state == QStringLiteral("休"))
                    ++today.resting;
                else
                    ++today.idle;
            }
        today.result = OpResult::success();
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("今日概况"), error);
        today.result = OpResult::failure(kOperationFailedText);
    }
    return today;
}

// The keys are written even when ok is false, so a reader has to test ok first.
QString TodayOverviewJson(const TodayOverview& today) {
    QJsonObject out;
    out[QStringLiteral("ok")] = today.result.ok;
    out[QStringLiteral("message")] = today.result.message;
    out[QStringLiteral("now")] = today.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QJsonArray takings;
    for (const MethodSum& method : today.takings)
        takings.append(QJsonObject{{QStringLiteral("method"), method.method}, {QStringLiteral("amount"), method.amount.toString()}});
    out[QStringLiteral("takings")] = takings;
    out[QStringLiteral("takingsTotal")] = today.takingsTotal.toString();
    out[QStringLiteral("billsShown")] = today.billsShown;
    out[QStringLiteral("bills")] = today.bills;
    out[QStringLiteral("averageBill")] = today.averageBill.toString();
    QJsonArray rooms;
    for (const RunningRoom& room : today.openRooms) {
        // Whole minutes, cut down: 125 seconds give 2. A room opened after the overview's time, or
        // without a valid opening time, shows 0.
        const qint64 minutes = room.openedAt.isValid() ? std::max<qint64>(0, room.openedAt.secsTo(today.now) / 60) : 0;
        rooms.append(QJsonObject{{QStringLiteral("room"), room.code},
                                 {QStringLiteral("type"), room.typeName},
                                 {QStringLiteral("running"), room.running.toString()},
                                 {QStringLiteral("openedAt"), room.openedAt.toString(QStringLiteral("HH:mm"))},
                                 {QStringLiteral("minutes"), minutes}});
    }
    out[QStringLiteral("openRooms")] = rooms;
    out[QStringLiteral("busy")] = today.busy;
    out[QStringLiteral("idle")] = today.idle;
    out[QStringLiteral("resting")] = today.resting;
    out[QStringLiteral("rechargeReceived")] = today.rechargeReceived.toString();
    out[QStringLiteral("rechargeCredited")] = today.rechargeCredited.toString();
    out[QStringLiteral("withdrawals")] = today.withdrawals.toString();
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

EmployeeCommissions LoadStaffPerformance(Database& db, const Session& session, const ReportPeriod& period) {
    return QueryEmployeeCommissions(db, session, CommissionPeriod{period.from, period.to, CommissionTimeKind::Settled},
                                    kAllEmployeesChoice);
}

ShiftLines LoadShiftLines(Database& db, const Session& session, const ReportPeriod& period, int limit) {
    ShiftLines out;
    const ShiftList found = FindShifts(db, session, period.from, period.to, kAllOperatorsText);
    if (out.result = found.result; !out.result)
        return out;
    std::vector<ShiftRecord> shifts = found.shifts;
    // The reversal has to come before the cut, because resize drops the tail: with 75 shifts and a
    // limit of 60, the last 15 of the reversed list go.
    std::reverse(shifts.begin(), shifts.end());
    if (static_cast<int>(shifts.size()) > limit) {
        shifts.resize(static_cast<size_t>(limit));
        out.cut = true;
    }
    for (const ShiftRecord& shift : shifts) {
        const HistoryReport history = ShiftHistoryReport(db, session, shift.shiftId);
        // One failed report ends the whole load; lines gathered so far stay in shifts while result
        // tells of the failure.
        if (out.result = history.result; !out.result)
            return out;
        const auto& vars = history.report.data.variables;
        const auto value = [&vars](const char* name) {
            // A variable absent from the report yields an empty string, which a ShiftLine uses for
            // not counted.
            const auto it = vars.find(QString::fromUtf8(name));
            return it == vars.end() ? QString() : it->second;
        };
        out.shifts.push_back({shift.shiftId, shift.operatorNo, shift.begin, shift.end, history.report.cashDue, value("实交现金"),
                              value("差额")});
    }
    return out;
}

}  // namespace qarvo
