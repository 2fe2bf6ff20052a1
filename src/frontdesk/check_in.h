#pragma once
// Check-in of a free room: occupation record, room occupied and heading its own bill group.

#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
class Prompter;
struct Session;

// Opening a room and booking on it ("开房/加单").
inline const QString kCheckInRight = QStringLiteral("zjxf");

struct CheckInRequest {
    QString room;
    QString ticket;         // 单据编号
    QString attendantNo;    // 服务工员
    QString attendantName;  // as the lookup showed it
    int persons = 1;
    QString remark;
    // The reservation arriving ("预订抵达"): marked arrived in the check-in's own transaction,
    // without the take-over question.
    QString reservation;
};

// Which field the window should focus after a refusal.
enum class CheckInField { None, Ticket, Attendant };

struct CheckInOutcome {
    OpResult result;
    CheckInField focus = CheckInField::None;
    bool clearAttendant = false;
    QString consumptionNumber;  // reserved for the room, kept as the session's current number
    QString checkInId;          // TBFXf.BFid
};

inline const QString kUnknownStaffText = QStringLiteral("工号不存在！");

// The name of an attendant (position containing "FW"), or the failure "工号不存在！".
OpResult LookupAttendant(Database& db, const QString& staffNo, QString* name);

// Needs the check-in right. Runs the station's input rules, asks about a pending reservation, and opens the room in one
// transaction. The room is opened only while it is still neither occupied nor under repair, so
// two workstations never both open it: the loser gets "开房失败！". An accepted reservation is
// marked arrived inside the same transaction.
CheckInOutcome CheckIn(Database& db, Session& session, Prompter& prompter, const CheckInRequest& request);

}  // namespace qarvo
