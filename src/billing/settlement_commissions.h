#pragma once
// The commission lines (Ygtcmx) of a bill being settled, written inside its transaction.

#include "billing/checkout.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

class Database;

struct CommissionStamp {
    QString billNumber;
    QDateTime at;
    QString areaCode;
    QString customerClass;  // "0000" or the member's level
    bool typedCommission = false;  // AJSTC: the commissions stored per service at booking
};

// Technician rows, then attendant rows.
void WriteBillCommissions(Database& db, const CheckoutState& bill, const CommissionStamp& stamp);

}  // namespace qarvo
