#pragma once
// Documents printed through the report layer for this workstation's cashier station: the
// checkout receipt and the pre-bill, the open-bill printout, the check-in ticket, and the reprint
// of a settled bill (the recharge receipt: devices/station_printing).

#include "billing/bill_computation.h"
#include "data/money.h"
#include "data/result.h"
#include "devices/station_printing.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace qarvo {

class Database;
struct CheckoutState;
struct Session;
struct SettlementOutcome;
struct SettlementRequest;

inline const QString kCheckoutReceiptKind = QStringLiteral("结账单");
inline const QString kPreBillKind = QStringLiteral("预结单");
inline const QString kReceiptTimeFormat = QStringLiteral("MM-dd HH:mm");

struct CheckoutReceipt {
    QString billNumber;  // "无" for a pre-bill
    QString room;
    bool invoice = false;
    QString remark;
    int points = 0;
    Money discount;
    Money complimentary;
    QString kind = kCheckoutReceiptKind;
    QString schemeCaption;
    Money change;
    Money tendered;
    Money deposit;
    Money amountToPay;
    QString timeText;
    QString memberKey;  // hy.Id; empty for a walk-in guest
    std::vector<BillLine> lines;
};

// The pre-bill of the bill as the checkout window shows it: no number, no payments.
CheckoutReceipt PreBillReceipt(const CheckoutState& bill, const QDateTime& now);
// The receipt of a bill just settled: "宾客支付" as tendered, the change as shown.
CheckoutReceipt SettledBillReceipt(const CheckoutState& bill, const SettlementRequest& request,
                                   const SettlementOutcome& outcome, Money tendered, Money change);

// Nothing is printed (and success returned) when the station row is missing or sy_dyj is off.
// A settled bill's receipt opens the drawer afterwards when sy_Box is set; a pre-bill never does.
OpResult PrintCheckoutReceipt(Database& db, const Session& session, const CheckoutReceipt& receipt,
                              Database* memberDb = nullptr);

// "未结单打印": the pending lines of every occupied room of |area|.
OpResult PrintOpenBills(Database& db, const Session& session, const QString& area);

// Needs only the station row; nothing is printed without the room's occupation record.
OpResult PrintCheckInTicket(Database& db, const Session& session, const QString& room);
// After a check-in: the ticket when this workstation asks for it (System.ini KFD).
OpResult PrintCheckInTicketAfterCheckIn(Database& db, const Session& session, const QString& room);

// "补打账单": the settled bill's receipt again, lines from lbxf and payments from Fkmx; needs
// "补打收费单" (bdsfd). The drawer stays shut.
OpResult ReprintSettledBill(Database& db, const Session& session, const QString& billNumber, Database* memberDb = nullptr);

}  // namespace qarvo
