#pragma once
// The pending lines of a room and what the order window does to them: delete, lock, quantity
// plus and minus, complimentary, switching to another room. Single lines are addressed by their
// row key; a line and its return lines ("N" and "N" + "T") share one net quantity.

#include "data/money.h"
#include "data/result.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

struct ConsumptionLine {
    qint64 rowKey = 0;
    QString number;       // Pkid
    QString room;         // fth
    QString group;        // xfhb
    QString ticket;       // sjdh
    QString itemCode, itemName, unit;
    Money listPrice;      // xsdj
    Money price;          // dqdj
    double discount = 1;  // dzbl
    double quantity = 0;  // xssl
    Money amount;         // xfje
    QString operatorNo;   // Users
    QDateTime bookedAt;   // xfsj
    bool extra = false, requested = false, rotation = false, bought = false;
    QString technicians;  // jsgh
    QString complimentary;  // xfzs: "否" or "赠"
    QString attendant;    // fwygh
    QString remark;       // xfbz
    bool locked = false;  // xfld = 1
    bool isReturn() const { return number.contains(QLatin1Char('T')); }
};

// The room's pending lines in booking order.
std::vector<ConsumptionLine> RoomLines(Database& db, const QString& room);
std::optional<ConsumptionLine> LoadLine(Database& db, qint64 rowKey);

// The quantity of a line less its returns: the sum over "N" and "N" + "T", to three decimals.
double NetQuantity(Database& db, const QString& number);

// Moves the item's stock by |delta| (negative: taken) on its first stock row; no row, no change.
void MoveStock(Database& db, const QString& itemCode, double delta);

// Sets the stored commission of each technician row of line |number| from the plan and the
// line's net quantity (a fully returned service earns nothing).
void RecomputeLineCommissions(Database& db, const QString& number);

// Deletes a line booked in this window instance (|bookedHere| holds their numbers), with its
// technician rows, and gives its stock back.
OpResult DeleteLine(Database& db, const Session& session, Prompter& prompter, qint64 rowKey,
                    const QSet<QString>& bookedHere);

// Locks every line the operator booked, so they are corrected by return from now on.
void LockOperatorLines(Database& db, const QString& operatorNo);

// Quantity plus or minus one ("+"/"=", "-"). Plus leaves return lines alone; minus keeps the
// quantity at 1 or more and the net quantity at 0 or more. Stock and the technicians'
// commissions follow the quantity.
OpResult ChangeQuantity(Database& db, const Session& session, qint64 rowKey, int step);

inline const QString kComplimentaryRight = QStringLiteral("Sfzkfa");
inline const QString kComplimentaryMark = QStringLiteral("赠");

// Makes a line complimentary after the operator's Yes; |askReason| returns the reason or nullopt
// when the operator gives up (asked only when the shop requires a reason).
OpResult MakeComplimentary(Database& db, const Session& session, Prompter& prompter, std::optional<qint64> rowKey,
                           const std::function<std::optional<QString>()>& askReason);

// Whether the order window may switch to |room|; success when it is another occupied room.
OpResult CheckSwitchRoom(Database& db, const QString& currentRoom, const QString& room);

}  // namespace qarvo
