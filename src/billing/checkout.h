#pragma once
// The checkout window's state and what it reads: the group of the room being settled, its rooms
// and pending lines priced by one discount mode, the amount-due rounding, and adding a room to
// the group.

#include "admin/permission_check.h"
#include "billing/bill_computation.h"
#include "billing/discount_authority.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;


// A room of the group, with its "保留" (keep open) mark.
struct RelatedRoom {
    QString code;
    int persons = 0;
    QString attendant;
    QDateTime openedAt;
    QString remark;
    bool keep = false;
};

struct CheckoutState {
    QString room;           // the current room
    QString group;          // the group key
    QString openingRemark;  // 开房备注
    QString openedBy;       // 操作员
    QDateTime openedAt;     // 开房时间
    std::vector<RelatedRoom> rooms;
    std::vector<BillLine> lines;
    BillTotals totals;
    AmountRounding rounding;
    QString schemeCode;
    QString schemeCaption = QStringLiteral("无");
    QString customerClass = QStringLiteral("0000");  // commission class: a member's level code
    QString discountNote;
    DiscountAuthority authority;  // who may discount this bill, and how far
    DiscountChoice choice;        // the discount the lines are priced by

    // A member's level scheme may be applied without the scheme rights.
    QString memberLevel() const { return customerClass == QLatin1String("0000") ? QString() : customerClass; }

    QString relatedRoomsText() const;  // "|101||102|"
};

AmountRounding ReadAmountRounding(Database& db);

// Opens the checkout state for |room|: group key, room panel, rounding, the operator's own
// discount authority.
CheckoutState OpenCheckout(Database& db, const Session& session, const QString& room);
// Reads the group's rooms and pending lines again and prices them by |choice| (a scheme's lines
// are read by its code). A discount beyond the state's authority is refused ("折扣的权限不足！")
// and leaves the state as it was.
OpResult RecomputeBill(Database& db, const Session& session, CheckoutState& state, const DiscountChoice& choice);

// The group's pending lines as the checkout reads them, each with its technician rows.
std::vector<BillLine> ReadPendingLines(Database& db, const QString& group);
// Inside a settlement, under the group lock: the pending lines priced again by the bill's own
// discount are exactly the bill's lines, every priced field and technician row, with the same
// totals.
bool PendingLinesMatchBill(Database& db, const CheckoutState& bill);

// "其它房回车可多房结账": finds the open room of this area matching |typed| and merges it (and its
// group) into the checkout group. A partial match asks first and names the room found.
OpResult AddRoomToCheckout(Database& db, const Session& session, Prompter& prompter, const QString& group,
                           const QString& typed);

}  // namespace qarvo
