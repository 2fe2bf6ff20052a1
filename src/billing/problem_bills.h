#pragma once
// "问题单处理": the settled bills not yet handed over, their lines and payments, and taking one
// back through the settlement cancellation.

#include "billing/payment_lines_query.h"
#include "data/bill_line_row.h"
#include "data/money.h"
#include "data/result.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
class Row;
struct Session;

inline const QString kReprintBillRight = QStringLiteral("bdsfd");
inline const QString kBillHandlingRight = QStringLiteral("bdqxd");

struct ProblemBillFilter {
    QDateTime from;  // 结账起始时间, inclusive
    QDateTime to;    // 结账截至时间, inclusive
    QString billNumber;  // Zdh contains it
    QString room;        // zdfth or lhsp contains it
};

struct ProblemBill {
    QString number;        // Zdh
    QString guest;         // zdkhxm
    QString room;          // zdfth
    Money consumption;     // xfje
    Money discount;        // yhje
    Money complimentary;   // zsje
    Money roundingOff;     // mlje
    Money due;             // ysje
    QDateTime settledAt;   // jzsj
    QString operatorNo;    // Users
    QString discountNote;  // ZKms
    QString station;       // jzd
    QString stationName;   // its sydmc; the code when the station is gone
    QString relatedRooms;  // lhsp
};

struct ProblemBillsResult {
    OpResult result;
    std::vector<ProblemBill> bills;
};

struct ProblemBillDetail {
    OpResult result;
    std::vector<ProblemBillLine> lines;
    std::vector<PaymentLine> payments;
    QMap<QString, QString> stationNames;  // sydmc by station code, for the payments' stations
};

struct ProblemBillCancellation {
    OpResult result;
    QStringList rooms;  // the bill's rooms, for the board and the other workstations
    bool asked = false; // false when refused before the question or answered No
};

// Opens with "补打收费单" or the second bill-handling right; otherwise "没有可操作的权限！".
OpResult OpenProblemBills(const Session& session);

// "查找": bills settled in the span whose shift mark is still "*", by settlement time.
ProblemBillsResult SearchProblemBills(Database& db, const Session& session, const ProblemBillFilter& filter);

// The lines and payments of |bill| for the two detail grids.
ProblemBillDetail LoadProblemBill(Database& db, const Session& session, const QString& bill);
QString ProblemBillLinesCaption(const QString& bill);
QString ProblemBillPaymentsCaption(const QString& bill);

// "撤销结账": asks, then cancels; the result carries the message to show.
ProblemBillCancellation CancelProblemBill(Database& db, const Session& session, Prompter& prompter, const QString& bill,
                                          Database* memberDb = nullptr);

}  // namespace qarvo
