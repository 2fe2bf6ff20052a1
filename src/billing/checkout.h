#pragma once
// The checkout window's state and what it reads: the group of the room being settled, its rooms
// and pending lines priced by one discount mode, the amount-due rounding, and adding a room to
// the group.

#include "billing/bill_computation.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kCheckoutRight = QStringLiteral("sfjz");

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

    QString relatedRoomsText() const;  // "|101||102|"
};

AmountRounding ReadAmountRounding(Database& db);

// Opens the checkout state for |room|: group key, room panel, rounding.
CheckoutState OpenCheckout(Database& db, const Session& session, const QString& room);
// Reads the group's rooms and pending lines again and prices them by |choice|.
void RecomputeBill(Database& db, const Session& session, CheckoutState& state, const DiscountChoice& choice);

// "其它房回车可多房结账": finds the open room of this area matching |typed| and merges it (and its
// group) into the checkout group. A partial match asks first and names the room found.
OpResult AddRoomToCheckout(Database& db, const Session& session, Prompter& prompter, const QString& group,
                           const QString& typed);

}  // namespace qarvo
