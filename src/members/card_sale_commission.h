#pragma once
// Commission lines (Card_Tcmx) for the employee who sold a card or introduced a recharge: one per
// rule of Card_Tcsz matching his position, the occasion, the card type and the level.

#include "data/money.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

class Database;

inline const QString kIssueOccasion = QStringLiteral("办卡时提成");
inline const QString kRechargeOccasion = QStringLiteral("充值提成");

struct CardSale {
    QString employee;     // yggh; empty writes nothing
    QString occasion;     // Cardsj
    QString cardCaption;  // Cardlb: "储值卡", "折扣卡", "浴资卡"
    QString levelCode;    // Carddj
    Money base;           // the amount a "%" rule applies to
    QString ticket;       // Tcdh: "*" at issue, the recharge number at recharge
    QString memberId;     // skid
    QString operatorNo;   // skr
    QDateTime at;
};

// "%": base × value × 0.01; "元": the value; any other method 0. Rounded half away from zero.
Money CardSaleCommission(const QString& method, double value, Money base);

// Inside the caller's transaction; returns the number of lines written.
int WriteCardSaleCommissions(Database& db, const CardSale& sale);

}  // namespace qarvo
