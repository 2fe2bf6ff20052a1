/*
 * Keeps the group key of open rooms the same in three tables while rooms change groups, hand over
 * the lead or move to another room. MoveGroup is the common step: HandOverGroup and ChangeRoom
 * call it after making the new head an occupied room that carries its own code as key. MoveGroup
 * and HandOverGroup work inside the caller's transaction and throw so that it rolls back.
 * ChangeRoom opens its own transaction and reports refusals and failures as a RoomChangeOutcome.
 */
#include "frontdesk/room_groups.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/lock_pause.h"
#include "data/write_transaction.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <optional>
#include <stdexcept>

namespace qarvo {

namespace {

RoomChangeOutcome refused(const QString& message, RoomChangeField focus) {
    return {OpResult::failure(message), focus};
}

// A room whose group key is empty heads its own group, as bookings treat it.
QString groupKeyOf(const Row& room) {
    const QString key = room.text(QStringLiteral("BF_zsp")).trimmed();
    return key.isEmpty() ? room.text(QStringLiteral("BF_bm")).trimmed() : key;
}

}  // namespace

int MoveGroup(Database& db, const QString& fromKey, const QString& toKey) {
    // The same row locks a booking and a settlement of either group take.
    LockRoomGroups(db, {toKey}, {fromKey, toKey});
    if (fromKey == toKey)
        return 0;
    if (!db.exists(QStringLiteral("SELECT 1 FROM BFH WHERE BF_bm = ? AND BF_zsp = ? AND BF_Status = ?"),
                   {toKey, toKey, kRoomOccupied}))
        throw std::runtime_error("the destination group has no open main room");
    // The main room's own rows are keyed again too: a head just promoted still carries its old key.
    db.exec(QStringLiteral("UPDATE TBFXf SET Bfsph = ? WHERE BFbm IN "
                           "(SELECT BF_bm FROM BFH WHERE (BF_zsp = ? OR BF_bm = ?) AND BF_Status = ?)"),
            {toKey, fromKey, toKey, kRoomOccupied});
    db.exec(QStringLiteral("UPDATE Tlbxf SET xfhb = ? WHERE fth IN "
                           "(SELECT BF_bm FROM BFH WHERE (BF_zsp = ? OR BF_bm = ?) AND BF_Status = ?)"),
            {toKey, fromKey, toKey, kRoomOccupied});
    // Must come last: the two updates above find the members by BF_zsp = fromKey, and after this
    // statement no occupied room carries it. The count covers these rows alone, so a head that
    // already had toKey is not included.
    return db.exec(QStringLiteral("UPDATE BFH SET BF_zsp = ? WHERE BF_zsp = ? AND BF_Status = ?"), {toKey, fromKey, kRoomOccupied});
}

// With 101, 102 and 103 under 101, a leaving 101 makes 102 the head; MoveGroup then takes 103
// along, and 101 too while it is still occupied. An empty return means that no key was changed.
QString HandOverGroup(Database& db, const QString& leavingHead) {
    LockRoomGroups(db, {leavingHead}, {leavingHead});
    const auto next = db.queryOne(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_zsp = ? AND BF_bm <> ? AND BF_Status = ? "
                                                 "ORDER BY BF_bm") +
                                      db.dialect().limit(1),
                                  {leavingHead, leavingHead, kRoomOccupied});
    if (!next)
        return {};
    const QString head = next->text(QStringLiteral("BF_bm"));
    // The new head gets its own key first because MoveGroup refuses a destination that does not
    // head itself. Testing BF_zsp again and demanding exactly one row catches a room that has left
    // the group.
    if (db.exec(QStringLiteral("UPDATE BFH SET BF_zsp = BF_bm WHERE BF_bm = ? AND BF_zsp = ? AND BF_Status = ?"),
                {head, leavingHead, kRoomOccupied}) != 1)
        throw std::runtime_error("the next main room changed meanwhile");
    MoveGroup(db, leavingHead, head);
    return head;
}

RoomChangeOutcome ChangeRoom(Database& db, const Session& session, const QString& from, const QString& to) {
    if (OpResult right = RequirePermission(session, kRoomChangeRight); !right)
        return {right, RoomChangeField::None};
    if (from.trimmed().isEmpty())
        return refused(QStringLiteral("请填写原房间！"), RoomChangeField::Source);
    if (to.trimmed().isEmpty())
        return refused(QStringLiteral("请填写目标房间！"), RoomChangeField::Target);
    // Carries a refusal out of the lambda. Returning early there leaves nothing written, since the
    // checks all come before the first UPDATE.
    std::optional<RoomChangeOutcome> refusal;
    try {
        RunWriteTransaction(db, [&] {
            // Checked under the group lock, so another workstation cannot open the target or settle
            // the source between the check and the move.
            const QString read = QStringLiteral("SELECT BF_bm, BF_Status, BF_Start, BF_zsp FROM BFH WHERE BF_bm = ?");
            const QString source = StoredRoomCode(db, from);
            const QString target = StoredRoomCode(db, to);
            if (const auto seen = db.queryOne(read, {source}))
                LockRoomGroups(db, {source, target}, {groupKeyOf(*seen)});
            PauseAfterLock("ChangeRoom");
            // Read again under the lock: the first read only told which group to lock and may be
            // out of date.
            const auto sourceRow = db.queryOne(read, {source});
            if (!sourceRow) {
                refusal = refused(QStringLiteral("原房间不存在！"), RoomChangeField::Source);
                return;
            }
            if (sourceRow->integer(QStringLiteral("BF_Status")) != kRoomOccupied) {
                refusal = refused(QStringLiteral("原房间还没有被使用！"), RoomChangeField::Source);
                return;
            }
            const auto targetRow = db.queryOne(read, {target});
            if (!targetRow) {
                refusal = refused(QStringLiteral("目标房间不存在！"), RoomChangeField::Target);
                return;
            }
            const auto targetState = targetRow->integer(QStringLiteral("BF_Status"));
            if (targetState == kRoomCleaning) {
                // Not in use, only not cleaned yet: the cashier should know which.
                refusal = refused(QStringLiteral("目标房间未打扫！"), RoomChangeField::Target);
                return;
            }
            if (targetState != kRoomFree) {
                refusal = refused(QStringLiteral("目标房间正在被使用！"), RoomChangeField::Target);
                return;
            }

            // If 101 heads its group and moves to 105, the key becomes 105 and the members follow;
            // if 101 is a member of group 100, room 105 simply joins 100.
            const QString oldKey = groupKeyOf(*sourceRow);
            const bool headed = oldKey == source;
            const QString key = headed ? target : oldKey;
            // The target inherits the source's start time. It has to be occupied and keyed before
            // MoveGroup runs, which throws for a destination that is not an open head.
            db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = ?, BF_zsp = ? WHERE BF_bm = ?"),
                    {kRoomOccupied, sourceRow->value(QStringLiteral("BF_Start")), key, target});
            if (headed)
                MoveGroup(db, source, target);  // the members follow their main room
            // These updates go by room code, so they carry the guest's own rows whether or not he
            // headed the group; MoveGroup changes keys but leaves the room codes in the rows
            // alone.
            db.exec(QStringLiteral("UPDATE Tlbxf SET fth = ?, xfhb = ? WHERE fth = ?"), {target, key, source});
            db.exec(QStringLiteral("UPDATE TBFXf SET BFbm = ?, Bfsph = ? WHERE BFbm = ?"), {target, key, source});
            db.exec(QStringLiteral("UPDATE TJSxf SET Fjh = ? WHERE Fjh = ?"), {target, source});
            db.exec(QStringLiteral("UPDATE ygzl SET bfbm = ? WHERE bfbm = ?"), {target, source});
            // The source stays occupied until everything has been carried over. Its start time is
            // cleared and its key returns to its own code, so the next guest does not inherit the
            // old group.
            db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = NULL, BF_zsp = BF_bm WHERE BF_bm = ?"),
                    {kRoomFree, source});
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ChangeRoom"), error);
        return refused(kOperationFailedText, RoomChangeField::None);
    }
    if (refusal)
        return *refusal;
    return {OpResult::success(), RoomChangeField::None};
}

}  // namespace qarvo
