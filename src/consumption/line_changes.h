#pragma once
// Correcting a pending line after booking: modification (price, attendant, technicians, turn kind)
// and return of part or all of it as a return line ("N" + "T", negative quantity). Each runs in one
// transaction under the room's row lock, on the line as it is then.

#include "consumption/consumption_booking.h"
#include "consumption/consumption_lines.h"
#include "data/result.h"

#include <QString>
#include <QStringList>

namespace qarvo {

class Database;
class Prompter;
struct Session;

enum class LineChangeField { None, Price, Technicians, Attendant, Quantity, Reason };

struct LineChangeOutcome {
    OpResult result;
    LineChangeField focus = LineChangeField::None;
    QStringList technicians;  // after a modification: the line's technicians
};

struct ModifyRequest {
    qint64 rowKey = 0;
    QString price;        // 项目单价 as typed
    QString technicians;  // 技师工号, "101,102" (lines with technicians only)
    TurnChoice turn = TurnChoice::Rotation;
    QString attendant;    // 服务工号
};

// 上钟属性 preset from the line's flags: requested, else extra, else rotation, else bought.
TurnChoice LineTurn(const ConsumptionLine& line);

// Only booked lines (quantity above 0) are modified; return lines follow their line.
bool MayModify(const ConsumptionLine& line);

// Reprices the line and its return lines (a complimentary line stays at 0 charged), restamps the
// operator and time, and clears ticket and remark. A line with technicians also takes the typed
// technicians and turn kind: its technician rows are written anew, the technicians set busy in the
// room, and the commissions recomputed.
LineChangeOutcome ModifyLine(Database& db, const Session& session, Prompter& prompter, const ModifyRequest& request);

struct ReturnRequest {
    qint64 rowKey = 0;
    QString quantity;  // 退单数量 as typed
    QString reason;    // 退单原因
};

// Adds a return line of the typed quantity while the line's net quantity allows it, gives the
// stock back when stock keeping is on and recomputes the technicians' commissions.
LineChangeOutcome ReturnLine(Database& db, const Session& session, const ReturnRequest& request);

// The 退单原因 choices: a blank entry, then every ready-made remark text.
QStringList ReturnReasons(Database& db);

}  // namespace qarvo
