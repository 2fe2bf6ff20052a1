#pragma once
// Documents printed through the report layer for this workstation's cashier station.

#include "data/money.h"
#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
struct Session;

struct RechargeReceipt {
    QString rechargeNumber;  // Czdh
    QString timeText;
    QString memberKey;       // Hy.Id
    Money bonus;
    Money credit;
    Money cash;
};

// Nothing is printed (and success returned) when the station does not print receipts.
OpResult PrintRechargeReceipt(Database& db, const Session& session, const RechargeReceipt& receipt);

}  // namespace qarvo
