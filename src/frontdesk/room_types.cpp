/*
 * Maintains the room types: lists them, proposes a code, and adds, renames or deletes one. The
 * functions that change a type, and the check before renaming, test the room-setup right first and
 * return refusals as results with a message. What the screen checked earlier is looked up again
 * inside the write, because another workstation may have changed it since. An occupied room blocks
 * renaming its type, while a room in any state blocks deleting it.
 */
#include "frontdesk/room_types.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/guarded_delete.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/refusable_write.h"
#include "data/server_time.h"

namespace qarvo {

namespace {

const QString kOccupiedText = QStringLiteral("该类型有客房在使用，不能进行修改！");
const QString kRoomTypeDuplicateText = QStringLiteral("编号已经存在！");

// Only status 1 counts, so rooms of this type in any other state do not block a rename.
bool hasOccupiedRoom(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM BFH WHERE BF_Status = 1 AND Bf_lx = ?"), {code});
}

}  // namespace

std::vector<RoomType> LoadRoomTypes(Database& db) {
    std::vector<RoomType> types;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM BFLB ORDER BY BFLb_id"))) {
        types.push_back({row.text(QStringLiteral("BFLb_id")), row.text(QStringLiteral("BFLB_mc")),
                         row.text(QStringLiteral("BFLB_Czy")), row.dateTime(QStringLiteral("BFLB_Cj")),
                         row.dateTime(QStringLiteral("BFLB_xg"))});
    }
    return types;
}

// A proposal is a convenience: whatever exception the numbering throws, the caller gets an empty
// string and no error.
QString SuggestRoomTypeCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("BFLb_id"), QStringLiteral("BFLB"), QString(), QStringLiteral("000"));
    } catch (const std::exception&) {
        return {};
    }
}

// Both texts are trimmed before they are checked or stored, so " 001 " is saved as "001" and a
// name of blanks counts as empty. The code is the key: in Modify mode it finds the row and is
// itself never changed.
RoomTypeSaveResult SaveRoomType(Database& db, const Session& session, RoomSetupMode mode, const QString& codeText,
                                const QString& nameText) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return {right};
    const QString code = codeText.trimmed();
    const QString name = nameText.trimmed();
    if (code.isEmpty())
        return {OpResult::failure(QStringLiteral("编号不能为空！")), RoomTypeField::Code};
    if (name.isEmpty())
        return {OpResult::failure(QStringLiteral("类别名称不能为空！")), RoomTypeField::Name};

    try {
        // The lambda returns a value to refuse and nullopt once everything is written; a refusal
        // is handed to the caller unchanged.
        const auto refusal = RunRefusableWrite<RoomTypeSaveResult>(db, [&]() -> std::optional<RoomTypeSaveResult> {
            const QDateTime now = ServerTime(db);
            QString previousName;
            if (mode == RoomSetupMode::Add) {
                if (db.exists(QStringLiteral("SELECT 1 FROM BFLB WHERE BFLb_id = ?"), {code}))
                    return RoomTypeSaveResult{OpResult::failure(kRoomTypeDuplicateText), RoomTypeField::Code};
                db.exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Czy, BFLB_Cj) VALUES (?, ?, ?, ?)"),
                        {code, name, session.operatorNo, now});
            } else {
                const auto current = db.queryOne(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = ?"), {code});
                // The type may have been deleted after the form was opened.
                if (!current)
                    return RoomTypeSaveResult{OpResult::failure(kOperationFailedText)};
                // Repeats the test of CheckModifyRoomType, since a room may have been occupied
                // while the form was open.
                if (hasOccupiedRoom(db, code))
                    return RoomTypeSaveResult{OpResult::failure(kOccupiedText)};
                // Has to be taken from the row read before the update, because the log names the
                // old and the new text. When adding it stays empty, so a new type 大床 is logged as
                // "修改客房 为大床".
                previousName = current->text(QStringLiteral("BFLB_mc"));
                db.exec(QStringLiteral("UPDATE BFLB SET BFLB_mc = ?, BFLB_Czy = ?, BFLB_xg = ? WHERE BFLb_id = ?"),
                        {name, session.operatorNo, now, code});
            }
            WriteLog(db, session.operatorNo, QStringLiteral("修改客房 ") + previousName + QStringLiteral("为") + name,
                     QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveRoomType"), e);
        // An insert can still fail after the check above found the code unused, when another
        // workstation saves it in between. If the code exists now, the operator is told of the
        // duplicate and sent to the code field instead of getting the general failure text.
        if (mode == RoomSetupMode::Add) {
            if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM BFLB WHERE BFLb_id = ?"), {code}))
                return {OpResult::failure(kRoomTypeDuplicateText), RoomTypeField::Code};
        }
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

// Run before the form opens. Without a selection the test stops at the first condition, so no
// query is made and *code is not touched.
OpResult CheckModifyRoomType(Database& db, const Session& session, const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return right;
    if (!code || !db.exists(QStringLiteral("SELECT 1 FROM BFLB WHERE BFLb_id = ?"), {*code}))
        return OpResult::failure(QStringLiteral("没有可修改的客房信息"));
    if (hasOccupiedRoom(db, *code))
        return OpResult::failure(kOccupiedText);
    return OpResult::success();
}

OpResult DeleteRoomType(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return right;
    // The name is fetched before the deletion because the log text needs it once the row is gone.
    const auto type = code ? db.queryOne(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = ?"), {*code})
                           : std::nullopt;
    if (!type)
        return OpResult::failure(QStringLiteral("没有可删除的客房类型！"));
    // A room of this type may be added while the question is open: looked at again inside the write.
    return DeleteUnlessUsed(db, prompter, session.operatorNo, *code,
                            {QStringLiteral("SELECT 1 FROM BFH WHERE Bf_lx = ?"),
                             QStringLiteral("该类型有客房在使用，不能进行删除！"), QStringLiteral("DELETE FROM BFLB WHERE BFLb_id = ?"),
                             QStringLiteral("删除客房类别") + type->text(QStringLiteral("BFLB_mc")), QStringLiteral("SCXG"),
                             QStringLiteral("DeleteRoomType")});
}

}  // namespace qarvo
