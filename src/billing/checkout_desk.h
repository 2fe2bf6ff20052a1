#pragma once
// What the checkout window asks of logic besides computing and settling the bill: which room may
// be opened, the lines handed to the per-item dialog, which lines open the commission editor,
// whether technicians are rated first, and the station message texts of an open checkout.

#include "billing/checkout.h"
#include "billing/discount_authority.h"
#include "data/money.h"
#include "data/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kNoCheckoutRoomText = QStringLiteral("请选择要你要结账的房间！");

// "房间结账[*]": only an occupied room of this area is checked out.
OpResult CheckCheckoutRoom(Database& db, const Session& session, const QString& room);

// The bill grid's footer: the line amounts (xfje) summed.
Money BillLinesTotal(const CheckoutState& state);

// "单品打折" lists the discountable lines of the bill in bill order, with their current rates.
std::vector<ItemRateRow> ItemRateRowsFor(const CheckoutState& state);

// A double click opens the technician commission editor of a line with a positive quantity,
// when commissions are taken from the amounts recorded per service (AJSTC).
bool LineCommissionEditable(const Session& session, const BillLine& line);

// The technicians the guest rates before settling; empty when ratings are off (QT_TEACHER_PJ) or
// the bill has none.
QStringList TechniciansToRate(Database& db, const CheckoutState& state);

// The room entry never takes these characters: they are the window's keys.
bool RefusedInRoomEntry(const QString& typed);

// Station message texts: "00" every second while open, "01" when the window closes.
QString CheckoutBusyText(const QString& room);          // "|101|"
QString CheckoutClosedText(const CheckoutState& state);  // "#|" + related rooms text + "|"

}  // namespace qarvo
