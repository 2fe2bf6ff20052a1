#pragma once
// What the owner's pages show, taken from the desk's own report logic so that every figure is
// the one the desk prints for the same period: the business summary, the rankings, the
// employees' commissions, the shift history and the boards.

#include "admin/session.h"
#include "data/chart_point.h"
#include "data/money.h"
#include "data/result.h"
#include "frontdesk/room_board.h"
#include "reports/business_summary.h"
#include "reports/rankings.h"
#include "staff/commission_statistics.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace qarvo {

class Database;

// Which period a page shows: one day, its week (Monday to Sunday), its month, or from .. to.
enum class OwnerRange { Day, Week, Month, Period };
struct OwnerPeriodChoice {
    OwnerRange range = OwnerRange::Day;
    QDate date;      // Day, Week, Month
    QDate from, to;  // Period
};
// From the page's query values "range", "date", "from", "to"; anything missing or unreadable
// means |today|.
OwnerPeriodChoice ParsePeriodChoice(const QString& range, const QString& date, const QString& from, const QString& to,
                                    const QDate& today);
// Whole days, both ends included (to 23:59:59).
ReportPeriod PeriodOf(const OwnerPeriodChoice& choice);

// 今日概况: from today 00:00:00 to the server's now.
struct TodayOverview {
    OpResult result;
    QDateTime now;
    std::vector<MethodSum> takings;  // payments by method (the business summary's)
    Money takingsTotal;
    bool billsShown = false;         // the settled-bill query's right
    int bills = 0;
    Money billsDue;                  // Σ 应收
    Money averageBill;
    std::vector<RunningRoom> openRooms;
    int busy = 0, idle = 0, resting = 0;
    std::vector<RechargeSum> recharges;  // by method, withdrawals left out
    Money rechargeReceived, rechargeCredited;
    Money withdrawals;                   // paid out of cards (positive)
};
TodayOverview LoadTodayOverview(Database& db, const Session& session);
QString TodayOverviewJson(const TodayOverview& today);

// 技师业绩: the employees' commission summary of the period, by settlement time.
EmployeeCommissions LoadStaffPerformance(Database& db, const Session& session, const ReportPeriod& period);

// 交班记录: the shifts that ended in the period, newest first, at most |limit|, each with its
// expected cash and, when counted, the counted cash and the difference.
struct ShiftLine {
    QString shiftId, operatorNo;
    QDateTime begin, end;
    Money cashDue;
    QString counted, difference;  // empty when not counted
};
struct ShiftLines {
    OpResult result;
    std::vector<ShiftLine> shifts;
    bool cut = false;  // more shifts than |limit|
};
ShiftLines LoadShiftLines(Database& db, const Session& session, const ReportPeriod& period, int limit = 60);

}  // namespace qarvo
