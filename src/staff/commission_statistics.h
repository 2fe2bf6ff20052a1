#pragma once
// "员工提成统计": what employees earned in a period, from the settled commission lines
// (Ygtcmx), the card-sale commission lines (Card_Tcmx) and the guests' ratings (JSxf). Every
// page is one query with its footer sums taken by SQL over the same rows; nothing is written.

#include "data/chart_point.h"
#include "data/money.h"
#include "data/report_job.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kCommissionStatisticsRight = QStringLiteral("fwtccx");
inline const QString kAllEmployeesChoice = QStringLiteral("所有员工");

// "时间类型：" in choice order; nothing chosen counts as the settlement time.
enum class CommissionTimeKind { Settled, HandedOver, DailyClose };
const QStringList& CommissionTimeKinds();
CommissionTimeKind CommissionTimeKindOf(const QString& choice);

// "提成类型：" in choice order.
enum class CommissionType { All, Technician, Attendant, Extra, Rotation, Requested, Bought };
const QStringList& CommissionTypes();
CommissionType CommissionTypeOf(const QString& choice);

struct CommissionPeriod {
    QDateTime from;  // inclusive, to the second
    QDateTime to;    // inclusive
    CommissionTimeKind kind = CommissionTimeKind::Settled;
};

// Refused without "服务提成查询".
OpResult OpenCommissionStatistics(const Session& session);

// "所有员工" and every staff number (operators: OperatorChoices; technicians and attendants:
// the sales detail's lists).
QStringList CommissionEmployeeChoices(Database& db);

// "项目提成汇总"
struct CommissionSummaryFilter {
    CommissionPeriod period;
    CommissionType type = CommissionType::All;
    QString technician;  // staff number; empty or "所有技师" for all
    QString attendant;   // empty or "所有服务员" for all
};
struct CommissionSummaryRow {
    QString staffNo, name, initials, kind, area;
    double quantity = 0;
    Money amount;
};
struct CommissionSummary {
    OpResult result;
    std::vector<CommissionSummaryRow> rows;
    double quantity = 0;
    Money amount;
};
CommissionSummary QueryCommissionSummary(Database& db, const Session& session, const CommissionSummaryFilter& filter);

// "项目提成明细统计"
struct CommissionDetailFilter {
    CommissionPeriod period;
    CommissionType type = CommissionType::All;
    QString operatorNo;  // empty or "所有操作员" for all
    QString technician;
    QString attendant;
    QString item;        // name, code or initials contain it
    QString category;    // category code; empty or the root for all
};
struct CommissionDetailRow {
    QString bill, itemName, itemCode, itemInitials, staffNo, name, initials, kind, area, operatorNo;
    double quantity = 0;
    Money price;
    Money amount;
    QDateTime dailyClose, settled, handedOver;
    double requested = 0, extra = 0, rotation = 0, bought = 0;  // 点, 加, 轮, 买
};
struct CommissionDetail {
    OpResult result;
    std::vector<CommissionDetailRow> rows;
    Money amount;
    Money price;
    double requested = 0, extra = 0, rotation = 0, bought = 0;
};
CommissionDetail QueryCommissionDetail(Database& db, const Session& session, const CommissionDetailFilter& filter);

// The drill-down from a summary row: its period and type, its employee in the technician list
// when the row is a technician's, else in the attendant list.
CommissionDetailFilter DrillDown(const CommissionSummaryFilter& summary, const CommissionSummaryRow& row);

// "售卡提成统计"
struct CardCommissionRow {
    QString staffNo, name, occasion, cardType, ticket, operatorNo;
    Money amount;
    QDateTime at;
};
struct CardCommissions {
    OpResult result;
    std::vector<CardCommissionRow> rows;
    Money amount;
};
CardCommissions QueryCardCommissions(Database& db, const Session& session, const CommissionPeriod& period,
                                     const QString& employee);

// "员工提成汇总": one grouped query over technician, attendant, card-issue and recharge lines.
struct EmployeeCommissionRow {
    QString staffNo, name;
    double requested = 0, extra = 0, rotation = 0, bought = 0, turns = 0;  // 点 加 轮 买 钟总计
    Money technicianAmount;   // zlje
    double serviceQuantity = 0;  // spsl
    Money serviceAmount;      // spje
    double cardCount = 0;     // skl
    Money cardAmount;         // sktc
    Money total;              // zje
};
struct EmployeeCommissions {
    OpResult result;
    std::vector<EmployeeCommissionRow> rows;
    EmployeeCommissionRow sums;
};
EmployeeCommissions QueryEmployeeCommissions(Database& db, const Session& session, const CommissionPeriod& period,
                                             const QString& employee);

// The chart of the employee summary: one point per employee whose total is not 0.
std::vector<ChartPoint> EmployeeChartPoints(const EmployeeCommissions& summary);
QString EmployeeChartTitle(const CommissionPeriod& period);

// "技师评价汇总": always by settlement time.
struct RatingRow {
    int rank = 0;
    QString staffNo, name;
    int satisfied = 0, fair = 0, unsatisfied = 0;  // 满意, 基本满意, 不满意
};
struct RatingSummary {
    OpResult result;
    std::vector<RatingRow> rows;
    int satisfied = 0, fair = 0, unsatisfied = 0;
};
RatingSummary QueryRatings(Database& db, const Session& session, const QDateTime& from, const QDateTime& to);

// Prints: the page's rows as dataset "frxDBDtt1" with the variables "czy", "date_beg" and
// "date_end" of the last period searched on any page.
enum class CommissionPage { Summary, Detail, CardSales, Employees };
QString CommissionTemplateBase(CommissionPage page);
ReportDataset CommissionDataset(const CommissionSummary& summary);
ReportDataset CommissionDataset(const CommissionDetail& detail);
ReportDataset CommissionDataset(const CardCommissions& cards);
ReportDataset CommissionDataset(const EmployeeCommissions& employees);
// Refused with "缺少打印文件名(<file>),请添加！" when none of |templateFolders| has the template for the paper.
OpResult PrintCommissionPage(const QStringList& templateFolders, CommissionPage page, const QString& paper,
                             const ReportDataset& rows, const QString& operatorNo, const CommissionPeriod& lastPeriod);

}  // namespace qarvo
