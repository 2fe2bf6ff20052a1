/*
 * Frees an opened room or sets a room's state by hand, keeping its checkout group and occupation
 * record in step with the room row. Both operations run their checks and writes inside
 * RunRefusableWrite: lock, read again, check, release the occupation, then update the row only if
 * its state is still the one read. A refusal comes back as an OpResult with its own text, while an
 * exception is logged and becomes the general failure text. The state change also settles the
 * operator's authorisation before it starts the write.
 */
#include "frontdesk/room_return.h"

#include "admin/authorisation.h"
#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"

#include <optional>
#include <stdexcept>

namespace qarvo {

namespace {

const QString kHasLinesText = QStringLiteral("该房间有消费信息,不能进行退房间！");
const QString kStateHasLinesText = QStringLiteral("该房间有消费信息,不能进行退房！");

// The room row as read under the lock; the checks and the final update rely on this copy.
struct LockedRoom {
    int state = kRoomFree;
    QDateTime start;
    QString group;
};

// Locks the room and its group, then reads it again.
std::optional<LockedRoom> lockRoom(Database& db, const QString& code, const char* operation) {
    const QString read = QStringLiteral("SELECT BF_Status, BF_Start, BF_zsp FROM BFH WHERE BF_bm = ?");
    const auto seen = db.queryOne(read, {code});
    if (!seen)
        return std::nullopt;
    // This first read only tells which group to lock. The values returned come from the second
    // read, since the room may have changed before the lock was held.
    const QString group = seen->text(QStringLiteral("BF_zsp"));
    // A room without a group key is treated as its own group, so its code stands in for the key.
    LockRoomGroups(db, {code, group.isEmpty() ? code : group}, {code});
    PauseAfterLock(operation);
    const auto row = db.queryOne(read, {code});
    if (!row)
        return std::nullopt;
    return LockedRoom{static_cast<int>(row->integer(QStringLiteral("BF_Status"))), row->dateTime(QStringLiteral("BF_Start")),
                      row->text(QStringLiteral("BF_zsp"))};
}

bool hasLines(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM Tlbxf WHERE fth = ?"), {code});
}

// An occupied room leaves its group (its other rooms keep a main room) and its occupation record.
void releaseOccupiedRoom(Database& db, const QString& code, const LockedRoom& room) {
    if (room.state != kRoomOccupied)
        return;
    if (room.group.isEmpty() || room.group == code)
        HandOverGroup(db, code);
    db.exec(QStringLiteral("DELETE FROM TBFXf WHERE BFbm = ?"), {code});
}

}  // namespace

int RoomStateValue(RoomStateChoice choice) {
    switch (choice) {
    case RoomStateChoice::Free: return kRoomFree;
    case RoomStateChoice::Repair: return kRoomRepair;
    case RoomStateChoice::Dirty: return kRoomCleaning;
    case RoomStateChoice::Special: return kRoomSpecial;
    }
    // Reached only by a value outside the enum, which is then treated as free.
    return kRoomFree;
}

OpResult ReturnRoom(Database& db, const Session& session, const QString& typed) {
    if (OpResult right = RequirePermission(session, kRoomReturnRight); !right)
        return right;
    if (typed.trimmed().isEmpty())
        return OpResult::failure(QStringLiteral("请填写房间号！"));
    try {
        const int limit = ReadParameter(db, QStringLiteral("SPTD")).intValue;
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // Typed text is turned into the stored code first, since the group comparison in
            // releaseOccupiedRoom is exact.
            const QString code = StoredRoomCode(db, typed);
            const auto room = lockRoom(db, code, "ReturnRoom");
            if (!room)
                return OpResult::failure(QStringLiteral("该房间不存在！"));
            if (room->state == kRoomFree)
                return OpResult::failure(QStringLiteral("该房间还没有发,不需要退！"));
            // Checked under the lock for any state but free, not just for an occupied room.
            if (hasLines(db, code))
                return OpResult::failure(kHasLinesText);
            // A limit of zero or less, or a room without a start time, switches the check off.
            // With a limit of 10 and a start at 12:00:00, 12:10:00 still passes and 12:10:01 is
            // refused.
            if (limit > 0 && room->start.isValid() && ServerTime(db) > room->start.addSecs(60LL * limit))
                return OpResult::failure(QStringLiteral("该手牌已超过%1分,不能进行退手牌！").arg(limit));
            releaseOccupiedRoom(db, code, *room);
            // The state in the WHERE clause makes the update miss if the row differs from what was
            // checked. COALESCE lets a NULL status match 0. Any count but 1 throws, so the release
            // above is not kept on its own.
            if (db.exec(QStringLiteral("UPDATE BFH SET BF_zsp = BF_bm, BF_Status = ?, BF_Start = NULL, BF_ktr = '', Bf_Remark = '' "
                                       "WHERE BF_bm = ? AND COALESCE(BF_Status, 0) = ?"),
                        {kRoomFree, code, room->state}) != 1)
                throw std::runtime_error("the room changed meanwhile");
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ReturnRoom"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult SetRoomState(Database& db, Session& session, const RoomStateRequest& request, const std::function<void()>& authorise) {
    // Drops any earlier approval, so one given for another operation cannot count for this one.
    ClearAuthorisation(session);
    if (request.room.trimmed().isEmpty())
        return OpResult::failure(QStringLiteral("请输入房间号！"));
    const QString code = StoredRoomCode(db, request.room);
    const auto seen = db.queryOne(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {code});
    if (!seen)
        return OpResult::failure(QStringLiteral("该房间号不存在！"));
    const int seenState = static_cast<int>(seen->integer(QStringLiteral("BF_Status")));
    // This check comes before the write so that the authorisation window is not shown while locks
    // are held. Other states need no second operator.
    if (seenState == kRoomOccupied) {
        if (hasLines(db, code))
            return OpResult::failure(kStateHasLinesText);
        if (!session.permissions.has(kForceRoomStateRight)) {
            if (authorise)
                authorise();
            // Without a callback nothing sets the flag, so the operator is refused.
            if (!session.authorised)
                return OpResult::failure(QStringLiteral("该操作员无权限操作！"));
        }
    }
    const bool keepRemark = request.choice == RoomStateChoice::Free;
    try {
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            const auto room = lockRoom(db, code, "SetRoomState");
            // The authorisation was given for the state seen; a room opened meanwhile is not forced.
            if (!room || (room->state == kRoomOccupied && seenState != kRoomOccupied))
                throw std::runtime_error("the room changed meanwhile");
            // Lines may have been added while the authorisation window was open, so the earlier
            // check is repeated under the lock.
            if (room->state == kRoomOccupied && hasLines(db, code))
                return OpResult::failure(kStateHasLinesText);
            releaseOccupiedRoom(db, code, *room);
            const QString remark = keepRemark ? QString() : QStringLiteral(", Bf_Remark = ?");
            // The order must match the placeholders. Free gives five values: state, time,
            // operator, code, old state. The other choices add the remark after the operator,
            // giving six to match the extra ", Bf_Remark = ?".
            Params params{RoomStateValue(request.choice), ServerTime(db), session.operatorNo};
            if (!keepRemark)
                params.push_back(request.remark);
            params << code << room->state;
            if (db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = ?, BF_ktr = ?, BF_zsp = BF_bm") + remark +
                            QStringLiteral(" WHERE BF_bm = ? AND COALESCE(BF_Status, 0) = ?"),
                        params) != 1)
                throw std::runtime_error("the room changed meanwhile");
            // Logged only when a second operator approved. An operator who holds the force right
            // leaves no row here.
            if (!session.authorisingOperator.isEmpty())
                WriteLog(db, session.operatorNo,
                         QStringLiteral("操作员") + session.operatorNo + QStringLiteral("通过") + session.authorisingOperator +
                             QStringLiteral("更换客房") + code + QStringLiteral("状态"),
                         QStringLiteral("xg"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("SetRoomState"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
