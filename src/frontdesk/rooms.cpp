/*
 * Maintains the room register: loads rooms for the grid or one by id, proposes codes, and saves or
 * deletes a single room. Rows from both loaders pass through listRow, so their queries must
 * deliver the same columns. Saving and deleting check the right and the input first, then look at
 * the room's state again within the write, because other workstations change it at the same time.
 * Expected refusals come back as results with a message, and database errors are logged and turned
 * into a general failure.
 */
#include "frontdesk/rooms.h"

#include "admin/permission_check.h"
#include "admin/station_message.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/room_state_colours.h"
#include "data/server_time.h"

namespace qarvo {

namespace {

const QString kInUseText = QStringLiteral("该客房正在被使用，不能进行修改！");
const QString kRoomDuplicateText = QStringLiteral("客房编号已存在！");

// Works on its own copy, so the caller's record stays as typed. The list names the text fields one
// by one; a text field added to RoomRecord must be added here too or it is stored with its blanks.
RoomRecord trimmed(RoomRecord r) {
    for (QString* field : {&r.code, &r.name, &r.typeCode, &r.areaCode, &r.tel, &r.lockNo, &r.building, &r.floor,
                           &r.beds, &r.roomPrinter, &r.deskPrinter, &r.remark})
        *field = field->trimmed();
    return r;
}

// Expects the columns of BFH plus BFLB_mc and Partname from the joined tables; a query that leaves
// one out cannot be used with it.
RoomListRow listRow(const Row& row) {
    RoomListRow r;
    r.id = row.integer(QStringLiteral("BF_id"));
    r.status = int(row.integer(QStringLiteral("BF_Status")));
    r.room.code = row.text(QStringLiteral("BF_bm"));
    r.room.name = row.text(QStringLiteral("bf_mc"));
    r.room.typeCode = row.text(QStringLiteral("Bf_lx"));
    r.room.areaCode = row.text(QStringLiteral("BF_syd"));
    r.room.tel = row.text(QStringLiteral("BF_Tel"));
    r.room.lockNo = row.text(QStringLiteral("BF_Key"));
    r.room.building = row.text(QStringLiteral("BF_LD"));
    r.room.floor = row.text(QStringLiteral("BF_LC"));
    r.room.beds = row.text(QStringLiteral("BF_Bed"));
    r.room.roomPrinter = row.text(QStringLiteral("BF_Bf"));
    r.room.deskPrinter = row.text(QStringLiteral("BF_ZF"));
    r.room.remark = row.text(QStringLiteral("Bf_Remark"));
    r.room.doorLock = row.flag(QStringLiteral("Bf_Mk"));
    r.typeName = row.text(QStringLiteral("BFLB_mc"));
    r.areaName = row.text(QStringLiteral("Partname"));
    r.created = row.dateTime(QStringLiteral("BF_CJ"));
    r.modified = row.dateTime(QStringLiteral("BF_xg"));
    r.operatorNo = row.text(QStringLiteral("BF_Czy"));
    return r;
}

// Ends right after PartCode, so whatever is appended must begin with a space.
const QString kListSql = QStringLiteral(
    "SELECT BFH.*, BFLB.BFLB_mc, bmgl.Partname FROM BFH, BFLB, bmgl "
    "WHERE BFH.Bf_lx = BFLB.BFLb_id AND BFH.BF_syd = bmgl.PartCode");

// nullopt means there is no such room, which callers must keep apart from status 0.
std::optional<int> roomStatus(Database& db, qint64 id) {
    const auto row = db.queryOne(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_id = ?"), {id});
    if (!row)
        return std::nullopt;
    return int(row->integer(QStringLiteral("BF_Status")));
}

}  // namespace

bool RoomSetupAllowed(const Session& session) { return session.permissions.has(kRoomSetupRight); }

std::vector<RoomListRow> LoadRoomList(Database& db) {
    std::vector<RoomListRow> rows;
    // The id settles the order of rooms created at the same moment, so the grid does not shuffle
    // between loads.
    for (const Row& row : db.query(kListSql + QStringLiteral(" ORDER BY BFH.BF_CJ, BFH.BF_id")))
        rows.push_back(listRow(row));
    return rows;
}

std::optional<RoomListRow> LoadRoom(Database& db, qint64 id) {
    // A room whose type or area is gone can still be opened for repair.
    const auto row = db.queryOne(QStringLiteral("SELECT BFH.*, BFLB.BFLB_mc, bmgl.Partname FROM BFH "
                                                "LEFT JOIN BFLB ON BFH.Bf_lx = BFLB.BFLb_id "
                                                "LEFT JOIN bmgl ON BFH.BF_syd = bmgl.PartCode WHERE BFH.BF_id = ?"),
                                 {id});
    if (!row)
        return std::nullopt;
    return listRow(*row);
}

std::array<int, 3> RoomStateRgb(int status) {
    // The fallback is evaluated even when the status is known, so KnownRoomStateRgb must have a
    // colour for 0; dereferencing an empty optional would be undefined.
    return KnownRoomStateRgb(status).value_or(*KnownRoomStateRgb(0));  // an unknown state shows as free
}

// Any exception from the numbering ends in an empty proposal, so the form can still be opened and
// the code typed.
QString SuggestRoomCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("BF_bm"), QStringLiteral("BFH"), QString(), QStringLiteral("000"));
    } catch (const std::exception&) {
        return {};
    }
}

// The first failing check decides the message and the field to focus, in the order code, type,
// area. In Modify mode the code finds the row and is not itself changed, and the test whether it
// fits a station message applies only to new rooms.
RoomSaveResult SaveRoom(Database& db, const Session& session, RoomSetupMode mode, const RoomRecord& input) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return {right};
    const RoomRecord r = trimmed(input);
    // Other workstations refresh a tile by the code a station message carries.
    if (r.code.isEmpty() || (mode == RoomSetupMode::Add && !StationCodeTravels(r.code)))
        return {OpResult::failure(QStringLiteral("客房编号不能为空！")), RoomField::Code};
    if (r.typeCode.isEmpty())
        return {OpResult::failure(QStringLiteral("客房类型不能为空！")), RoomField::Type};
    if (r.areaCode.isEmpty())
        return {OpResult::failure(QStringLiteral("收银区域不能为空！")), RoomField::Area};

    try {
        const auto refusal = RunRefusableWrite<RoomSaveResult>(db, [&]() -> std::optional<RoomSaveResult> {
            const QDateTime now = ServerTime(db);
            if (mode == RoomSetupMode::Add) {
                if (db.exists(QStringLiteral("SELECT 1 FROM BFH WHERE BF_bm = ?"), {r.code}))
                    return RoomSaveResult{OpResult::failure(kRoomDuplicateText), RoomField::Code};
                // A new room starts with status 0. The values follow the column order, in which
                // BF_ZF comes before BF_Bf: the desk printer is bound before the room printer, and
                // swapping them would exchange the two without any error.
                db.exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_CJ, BF_Czy, Bf_lx, BF_syd, BF_Tel, BF_Key, BF_LD, "
                                       "BF_LC, BF_Bed, BF_ZF, BF_Bf, Bf_Mk, Bf_Remark, BF_Status) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {r.code, r.name, now, session.operatorNo, r.typeCode, r.areaCode, r.tel, r.lockNo, r.building,
                         r.floor, r.beds, r.deskPrinter, r.roomPrinter, r.doorLock, r.remark});
            } else {
                // The row may be gone since the form was opened; without this test the update
                // would touch nothing and still be reported as saved.
                const auto current = db.queryOne(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {r.code});
                if (!current)
                    return RoomSaveResult{OpResult::failure(kOperationFailedText)};
                // Another workstation may have opened the room since the form was opened.
                if (current->integer(QStringLiteral("BF_Status")) == 1)
                    return RoomSaveResult{OpResult::failure(kInUseText)};
                // BF_Status and BF_CJ are left out on purpose of the column list, so an edit keeps
                // the room's state and its creation time.
                db.exec(QStringLiteral("UPDATE BFH SET bf_mc = ?, BF_xg = ?, BF_Czy = ?, Bf_lx = ?, BF_syd = ?, BF_Tel = ?, "
                                       "BF_Key = ?, BF_LD = ?, BF_LC = ?, BF_Bed = ?, BF_ZF = ?, BF_Bf = ?, Bf_Mk = ?, "
                                       "Bf_Remark = ? WHERE BF_bm = ?"),
                        {r.name, now, session.operatorNo, r.typeCode, r.areaCode, r.tel, r.lockNo, r.building, r.floor,
                         r.beds, r.deskPrinter, r.roomPrinter, r.doorLock, r.remark, r.code});
            }
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveRoom"), e);
        // The unique key on BF_bm catches a code saved by another workstation after our check.
        if (mode == RoomSetupMode::Add) {
            if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM BFH WHERE BF_bm = ?"), {r.code}))
                return {OpResult::failure(kRoomDuplicateText), RoomField::Code};
        }
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

// Lets the form open unless the room has status 1. DeleteRoom is stricter and refuses any status
// above 0, so a room with status 2 can be modified but not deleted.
OpResult CheckModifyRoom(Database& db, const Session& session, std::optional<qint64> id) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return right;
    // Covers two cases with one message: no row selected, and a selected room that has since been
    // deleted.
    const std::optional<int> status = id ? roomStatus(db, *id) : std::nullopt;
    if (!status)
        return OpResult::failure(QStringLiteral("没有可修改的客房信息"));
    if (*status == 1)
        return OpResult::failure(kInUseText);
    return OpResult::success();
}

OpResult DeleteRoom(Database& db, const Session& session, Prompter& prompter, std::optional<qint64> id) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return right;
    // Loads the full row because the log needs the name after the deletion. LoadRoom also finds
    // rooms whose type or area is missing, so these can be deleted as well.
    const auto room = id ? LoadRoom(db, *id) : std::nullopt;
    if (!room)
        return OpResult::failure(QStringLiteral("没有可删除的客房信息"));
    if (room->status > 0)
        return OpResult::failure(kInUseText);
    // Asked before the write begins, so no write is held open while the operator thinks. A "no" is
    // returned as a failure with an empty message: nothing was deleted and there is no error to
    // show.
    if (!MsgBox(prompter, kDefaultConfirmText, 1))
        return OpResult::failure({});
    try {
        // The statement treats a NULL status like 0, so such a room can be deleted.
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // The state is checked again in the statement: the room may have been opened meanwhile.
            if (db.exec(QStringLiteral("DELETE FROM BFH WHERE BF_id = ? AND COALESCE(BF_Status, 0) <= 0"), {*id}) == 0) {
                // No row deleted means the room is either in use or gone. Reading the status again
                // picks the message: status 2 gives the in-use text, a missing row the general
                // failure.
                const std::optional<int> status = roomStatus(db, *id);
                return OpResult::failure(status && *status > 0 ? kInUseText : kOperationFailedText);
            }
            WriteLog(db, session.operatorNo, QStringLiteral("删除客房") + room->room.name, QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteRoom"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
