#pragma once
// Checkout groups of open rooms (BFH.BF_zsp, Tlbxf.xfhb, TBFXf.Bfsph kept together) and the
// room change that moves a guest with his lines, technicians and group to a free room.

#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
struct Session;

// "更换房间[/]".
inline const QString kRoomChangeRight = QStringLiteral("spgh");

// Inside the caller's transaction: locks both groups' rows, then gives every occupied room of
// group |fromKey|, with its pending lines and occupation record, the group key |toKey|. Throws
// when |toKey| is not an occupied room heading its own group (it may have been settled), so the
// caller rolls back. Returns the number of rooms moved.
int MoveGroup(Database& db, const QString& fromKey, const QString& toKey);

// Inside the caller's transaction, before |leavingHead| leaves its group: the first other
// occupied room of the group in room-code order becomes its main room and the rest follow it.
// Returns the new main room, or empty when the group had no other room.
QString HandOverGroup(Database& db, const QString& leavingHead);

enum class RoomChangeField { None, Source, Target };

struct RoomChangeOutcome {
    OpResult result;
    RoomChangeField focus = RoomChangeField::None;  // the field to focus after a refusal
};

// Needs the room-change right. Moves the occupation record, pending lines, technician rows and
// busy technicians of |from| to the free room |to| and frees |from|, in one transaction. When
// |from| headed its group, the group follows to |to|.
RoomChangeOutcome ChangeRoom(Database& db, const Session& session, const QString& from,
                             const QString& to);

}  // namespace qarvo
