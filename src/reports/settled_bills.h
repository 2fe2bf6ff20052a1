#pragma once
// "结帐单统计": the settled bills of a period with one column per payment method, and for the bill
// under the cursor its consumption, payment and complimentary lines.

#include "billing/payment_lines_query.h"
#include "billing/problem_bills.h"
#include "data/money.h"
#include "data/result.h"
#include "reports/report_filters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kSettledBillsRight = QStringLiteral("jzdcx");

// "时间类型：" in choice order: Jzzd.jzsj, jbsj, rjsj (the methods of the period by Fkmx.jbsj for handover).
enum class BillTimeKind { Settled, HandedOver, DailyClose };
const QStringList& BillTimeKinds();

struct SettledBillsFilter {
    ReportPeriod period;
    BillTimeKind timeKind = BillTimeKind::Settled;
    QString operatorNo;  // empty for "所有操作员"
    QString bill;        // "结账单号：" contains
    QString room;        // "房间号：": zdfth or lhsp contains
    QString guest;       // "姓名/备注：": member key, name or initials contains (the remark too, for the method columns)
};

struct SettledBill {
    QString bill;                // Zdh
    std::vector<Money> paid;     // one per method of SettledBillsResult::methods; 0 when not used
    QString room;                // zdfth
    QString guest;               // zdkhxm
    Money consumption, discount, given, rounding, due;  // xfje, yhje, zsje, mlje, ysje
    QString remark;              // jzbz
    QDateTime settledAt;         // jzsj
    QString operatorNo;          // Users
    QString scheme;              // ZKms
    QDateTime handedOverAt;      // jbsj
    QString relatedRooms;        // lhsp
    QDateTime changedAt;         // xgsj
    QString changeLog;           // xgms
};

struct SettledBillsResult {
    OpResult result;
    QStringList methods;          // payment method names in the order read
    std::vector<SettledBill> bills;
    // Footer: the sums of the same bills as computed by the database.
    std::vector<Money> paidSums;  // per method
    Money consumption, discount, given, rounding, due;
};

struct SettledBillDetail {
    OpResult result;
    std::vector<ProblemBillLine> lines;    // xfzs other than "赠"
    std::vector<PaymentLine> payments;
    std::vector<ProblemBillLine> gifts;    // xfzs "赠"
    Money linesSum, paymentsSum, giftsSum;
};

// Refused without "结帐单查询".
OpResult OpenSettledBills(const Session& session);

// "查找": the bills ordered by settlement time and number.
SettledBillsResult QuerySettledBills(Database& db, const Session& session, const SettledBillsFilter& filter);

// The three detail grids of bill |bill|.
SettledBillDetail LoadSettledBillDetail(Database& db, const Session& session, const QString& bill);
QString SettledBillLinesCaption(const QString& bill);
QString SettledBillPaymentsCaption(const QString& bill);
QString SettledBillGiftsCaption(const QString& bill);

}  // namespace qarvo
