#pragma once
// "结帐单统计": the settled bills of a period with one column per payment method, and for the bill
// under the cursor its consumption, payment and complimentary lines.

#include "billing/payment_lines_query.h"
#include "billing/problem_bills.h"
#include "data/money.h"
#include "data/report_filters.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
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
    qint64 billCount = 0;         // bills of the period, counted by the database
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

// Bills read at a time: a small first page is on screen at once, the rest in large pages, so a
// year stays a few dozen reads.
inline constexpr int kSettledBillsFirstPage = 200;
inline constexpr int kSettledBillsPage = 5000;

// "查找": the bills ordered by settlement time and number.
SettledBillsResult QuerySettledBills(Database& db, const Session& session, const SettledBillsFilter& filter);

// The methods, the footer sums and the count of the period's bills, all summed by the database,
// without the bills themselves: a year of bills is read page by page (SettledBillsPager).
SettledBillsResult QuerySettledBillsHeader(Database& db, const Session& session, const SettledBillsFilter& filter);

// The period's bills a page at a time, in the list's order. A page resumes after the last bill read
// (by time and number), so a page costs the same at the start of a year and at its end. Bills
// without a settlement time come first. Payments are placed by the methods in the order the pager
// met them (methods()): a bill's paid holds one amount per method met up to its page. Only for a
// session QuerySettledBillsHeader let through.
class SettledBillsPager {
public:
    SettledBillsPager(Database& db, SettledBillsFilter filter);
    // Up to |limit| bills; empty once every bill was read. Throws DbError.
    std::vector<SettledBill> next(int limit);
    bool done() const { return done_; }
    const QStringList& methods() const { return methods_; }

private:
    Database& db_;
    SettledBillsFilter filter_;
    QStringList methods_;
    bool untimedRead_ = false;  // the bills without jzsj, read as the first page
    // The last bill read: its time as stored (compared as the database orders it) and its number.
    std::optional<std::pair<QVariant, QString>> after_;
    bool done_ = false;
};

// For each of |columns|, where its amount sits in a paid list in |met| order (-1: never met).
std::vector<int> MethodPlaces(const QStringList& columns, const QStringList& met);
// Puts each bill's paid list from the pager's order into the columns |places| came from.
void PlacePayments(std::vector<SettledBill>& bills, const std::vector<int>& places);

// The three detail grids of bill |bill|.
SettledBillDetail LoadSettledBillDetail(Database& db, const Session& session, const QString& bill);
// The gifts grid's caption; the lines and payments grids take ProblemBillLinesCaption and
// ProblemBillPaymentsCaption.
QString SettledBillGiftsCaption(const QString& bill);

}  // namespace qarvo
