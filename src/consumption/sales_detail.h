#pragma once
// "项目销售明细": settled or pending consumption lines of a time span, by technician, attendant,
// operator, room and item, with their sums.

#include "data/bill_line_row.h"
#include "data/money.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kSalesDetailRight = QStringLiteral("xmxscx");
inline const QString kAllTechniciansChoice = QStringLiteral("所有技师");
inline const QString kAllAttendantsChoice = QStringLiteral("所有服务员");

// "时间类型" in choice order: xfsj, jzsj, jbsj, rjxf.
enum class SalesTimeKind { Booked, Settled, HandedOver, DailyClose };
const QStringList& SalesTimeKinds();
// "记账类型" in choice order: the archive lbxf, then the pending Tlbxf.
enum class SalesBillKind { Settled, Pending };
const QStringList& SalesBillKinds();

struct SalesDetailFilter {
    QDateTime from;  // inclusive
    QDateTime to;    // inclusive
    SalesTimeKind timeKind = SalesTimeKind::Booked;
    SalesBillKind billKind = SalesBillKind::Settled;
    QString technician;  // jsgh, whole field; empty for all
    QString attendant;   // fwygh; empty for all
    QString operatorNo;  // Users; empty for all
    QString room;        // fth or xfhb contains it
    QString item;        // xmbm, xmmc, sjdh or jp contains it
};

struct SalesDetailResult {
    OpResult result;
    std::vector<ProblemBillLine> lines;
    double quantity = 0;  // SUM(xssl) of the same rows
    Money amount;         // SUM(xfje) of the same rows
};

// Refused without the right "销售明细查询".
OpResult OpenSalesDetail(const Session& session);

// The window's choices, each led by its "all" entry.
QStringList SalesTechnicianChoices(Database& db);
QStringList SalesAttendantChoices(Database& db);

// "查找": ordered by the chosen time.
SalesDetailResult QuerySalesDetail(Database& db, const Session& session, const SalesDetailFilter& filter);

}  // namespace qarvo
