#pragma once
// Settlement of a checkout group: payment checks, then one transaction that debits the member,
// writes the bill, its payments, the account charge and the commissions, archives lines, rooms,
// occupation records and technician turns, and releases or keeps each room.

#include "billing/checkout.h"
#include "data/money.h"
#include "data/payment_split.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kSettlementFailedText = QStringLiteral("结账失败！");
inline const QString kNegativePaymentText = QStringLiteral("付款金额不能为负数！");
inline const QString kNonCashAboveDueText = QStringLiteral("非现金付款不能超过应收金额！");

struct SettlementRequest {
    std::vector<PaymentAmount> payments;  // any order; written cash, card, account, voucher, then the rest
    QString memberId;                     // hy.Id of the swiped member; empty = walk-in guest
    QString memberCardNo;                 // the card handed over by the swipe; empty when identified otherwise
    QString memberName;                   // as shown; "无" without a member
    QString customerCode;                 // agreement customer; empty or "*" = none
    QString customerName;
    QString remark;                       // the remark box
    bool invoice = false;
    Database* memberDb = nullptr;         // the member database; null = the session's (MemberDatabase)
};

enum class SettlementFocus { None, Tendered, Account };

struct SettlementOutcome {
    OpResult result;
    SettlementFocus focus = SettlementFocus::None;
    bool billChanged = false;  // another workstation changed the group: recompute and look again
    // The member database's side of this or an earlier write is not known yet; the resolver
    // settles it before the group can be settled again.
    bool outcomeUnknown = false;
    QString billNumber;
    QDateTime settledAt;
    int points = 0;
    Money change;  // what the guest gets back from the cash handed over
};

// Settles |bill| as shown. The group is locked and re-read inside the transaction: when its rooms
// or pending lines differ from the bill, nothing is written ("结账失败！", billChanged). Card,
// account, voucher and other payments together never exceed the amount due and no amount is
// negative; the payment lines written always add up to the amount due.
SettlementOutcome Settle(Database& db, const Session& session, const CheckoutState& bill, const SettlementRequest& request);

}  // namespace qarvo
