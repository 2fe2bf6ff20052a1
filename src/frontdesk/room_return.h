#pragma once
// Giving an opened room back ("退房[-]") and setting a room's state by hand (客房状态管理).

#include "data/result.h"

#include <QString>
#include <functional>

namespace qarvo {

class Database;
struct Session;

// "退房[-]".
inline const QString kRoomReturnRight = QStringLiteral("sptd");
// Forces the state of an occupied room without a second operator's authorisation.
inline const QString kForceRoomStateRight = QStringLiteral("KFQZ");

// Needs the return right. Frees a room that is in any state but free and has no pending line,
// within the "SPTD" minutes of its start, and deletes its occupation record. A main room's other
// rooms stay one group, headed by the first of them in room-code order.
OpResult ReturnRoom(Database& db, const Session& session, const QString& room);

enum class RoomStateChoice { Free, Repair, Dirty, Special };  // 转空闲, 转维修, 转脏房, 特殊

int RoomStateValue(RoomStateChoice choice);

struct RoomStateRequest {
    QString room;
    RoomStateChoice choice = RoomStateChoice::Free;
    QString remark;  // replaces the room's remark, except for 转空闲
};

// Sets the room's state. An occupied room must have no pending line, and an operator without
// KFQZ must be authorised: |authorise| shows the authorisation window, which leaves its answer in
// the session. An occupied room loses its occupation record and its place in its group, as a
// return does. A forced change is logged ("xg") after the commit.
OpResult SetRoomState(Database& db, Session& session, const RoomStateRequest& request,
                      const std::function<void()>& authorise);

}  // namespace qarvo
