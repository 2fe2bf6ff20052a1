#pragma once
// "付款方式明细": the payment lines (Fkmx) of a time span, by method, operator, invoice and guest.

#include "admin/operators.h"
#include "data/bill_line_row.h"
#include "data/money.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
class Row;
struct Session;

inline const QString kPaymentLinesRight = QStringLiteral("fkfsmx");
// The export service takes a title; it is not written into the file.
inline const QString kPaymentLinesExportTitle = QStringLiteral("充值金额明细");
inline const QString kAllMethodsChoice = QStringLiteral("所有付款方式");

// "时间类型：" in choice order: "结账时间" (Created), "交班时间" (jbsj), "日结时间" (fkrj).
enum class PaymentTimeKind { Checkout, Handover, DailyClose };
const QStringList& PaymentTimeKinds();

struct PaymentLinesFilter {
    QDateTime from;  // inclusive
    QDateTime to;    // inclusive
    PaymentTimeKind timeKind = PaymentTimeKind::Checkout;
    QString method;        // fkmc; empty for all methods
    bool invoicedOnly = false;
    QString operatorNo;    // Users; empty for all operators
    QString guest;         // "姓名/拼音码：": member key, name, initials or card number contains it
};

struct PaymentLinesResult {
    OpResult result;
    std::vector<PaymentLine> lines;
};

// Refused without the right "付款方式明细".
OpResult OpenPaymentLines(const Session& session);

// The window's choices: "所有付款方式" then every method by payment order (operators: OperatorChoices).
QStringList PaymentMethodChoices(Database& db);

// "查找": ordered by the chosen time.
PaymentLinesResult QueryPaymentLines(Database& db, const Session& session, const PaymentLinesFilter& filter);

}  // namespace qarvo
