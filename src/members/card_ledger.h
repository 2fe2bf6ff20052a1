#pragma once
// The one place a card's stored balance changes: recharge, withdrawal and the checkout's debit.
// The change is relative and in cents inside the statement, with the no-overdraw condition in the
// same statement, so two workstations can never both spend the same money; the caller writes the
// history row (HyCz or Fkmx) in the same transaction.

#include "data/money.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

namespace qarvo {

class Database;

enum class OverdraftRule {
    CardDecides,  // below zero only when the card allows overdraft (Ktz)
    Never,        // never below zero, whatever Ktz says
};

struct BalanceChange {
    QString memberId;                  // hy.Id
    Money amount;                      // positive credits the card, negative debits it
    OverdraftRule overdraft = OverdraftRule::CardDecides;
    // A card payment: adds to xfze and stamps xfsj; when money leaves the card, the card must be
    // usable ("KY") and, when |cardNo| is set, still be the card handed over (a card reported lost
    // and replaced is not).
    std::optional<QDateTime> spentAt;
    QString cardNo;
    // A cancelled card payment given back: also lowers xfze by the amount, whatever the card's
    // state now (a card reported lost still gets its money back).
    bool paymentRefund = false;
    // A withdrawal: the card must be usable ("KY") when the balance changes, in either direction,
    // whatever the window read before.
    bool usableCardOnly = false;
};

enum class BalanceOutcome { Applied, Insufficient, CardStopped, NoMember };

// Applies |change| inside the caller's transaction. Anything but Applied changed nothing.
BalanceOutcome ChangeCardBalance(Database& db, const BalanceChange& change);

// The HyCz rows that are recharges: a recharge names its payment method; a withdrawal and a
// carried-forward row name none.
inline const QString kRechargeRows = QStringLiteral("CZfs IS NOT NULL AND CZfs <> ''");

// One row of HyCz: a recharge, or a withdrawal with negated amounts.
struct CardMoneyRecord {
    QString number;      // Czdh
    QString memberId;    // CzHyId
    Money cash;          // Czssje
    Money credit;        // Czczje
    QDateTime at;        // CzCreated
    QString operatorNo;  // CzUser
    QString remark;      // CzRemark
    QString station;     // CZsyd
    // Recharge only; a withdrawal leaves these at their defaults.
    bool recharge = false;
    QString introducer;  // Czbm
    QString areaCode, areaName;  // CzDd, CzDdmc
    QString method;      // CZfs
};
void WriteCardMoneyRecord(Database& db, const CardMoneyRecord& record);

// The balance its history gives: opening balance + all recharges and withdrawals − card payments.
Money RebuiltBalance(Database& db, const QString& memberId);
// The points its history gives: all points lines.
double RebuiltPoints(Database& db, const QString& memberId);

// A clearing of old data (initialisation, the clearing of settled bills, a member's deletion)
// removes history rows or resets stored figures. It reads every card's standing first and, in
// the same transaction after its deletions, writes one carried-forward row per card it moved
// apart (money in HyCz, points in JFmx), so that stored = history holds as it held before.
struct CardStanding {
    qint64 balanceCents = 0;  // czje
    qint64 historyCents = 0;  // what RebuiltBalance gives
    double points = 0;        // dqjf
    double pointsHistory = 0; // what RebuiltPoints gives
};
using CardStandings = std::map<QString, CardStanding>;  // by hy.Id
CardStandings ReadCardStandings(Database& db);

// Carried-forward rows carry this as remark and shift mark: no shift and no recharge takes them.
inline const QString kCarriedForwardMark = QStringLiteral("结转");
inline const QString kCarriedForwardPrefix = QStringLiteral("JZ");  // their numbers: "JZ" + yyMMdd + six digits

struct CarryForwardStamp {
    QString operatorNo;
    QString station;
};
// Returns the number of rows written.
int WriteCarriedForward(Database& db, const CardStandings& before, const CarryForwardStamp& stamp);

}  // namespace qarvo
