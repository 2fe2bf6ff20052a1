#include "frontdesk/hand_tag_areas.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/guarded_delete.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "data/settings_file.h"

namespace qarvo {

namespace {
const QString kDuplicateText = QStringLiteral("区域编号已存在！");
}  // namespace

std::vector<HandTagArea> LoadHandTagAreas(Database& db, bool hideClosed) {
    QString sql = QStringLiteral("SELECT * FROM Area");
    Params params;
    // COALESCE turns a NULL state into an empty string, which differs from the closed state, so
    // areas without a state stay listed. A plain comparison with NULL would drop them.
    if (hideClosed) {
        sql += QStringLiteral(" WHERE COALESCE(dqzt, '') <> ?");
        params << kAreaClosed;
    }
    std::vector<HandTagArea> areas;
    for (const Row& row : db.query(sql + QStringLiteral(" ORDER BY qybm"), params)) {
        areas.push_back({row.text(QStringLiteral("qybm")), row.text(QStringLiteral("qymc")),
                         row.text(QStringLiteral("dqzt")), row.text(QStringLiteral("czy")),
                         row.dateTime(QStringLiteral("czsj")), row.flag(QStringLiteral("xtmr"))});
    }
    return areas;
}

// The code is only a proposal and nothing reserves it: two stations can be offered the same one,
// and SaveHandTagArea settles who gets it. A failure here yields an empty string instead of an
// error, so the code can still be typed by hand.
QString SuggestHandTagAreaCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("qybm"), QStringLiteral("Area"), QString(), QStringLiteral("00"));
    } catch (const std::exception&) {
        return {};
    }
}

HandTagAreaSaveResult SaveHandTagArea(Database& db, const Session& session, RoomSetupMode mode, const QString& codeText,
                                      const QString& nameText, bool open) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return {right};
    const QString code = codeText.trimmed();
    const QString name = nameText.trimmed();
    if (code.isEmpty())
        return {OpResult::failure(QStringLiteral("区域编号不能为空！")), HandTagAreaField::Code};
    if (name.isEmpty())
        return {OpResult::failure(QStringLiteral("区域名称不能为空！")), HandTagAreaField::Name};
    const QString state = open ? kAreaOpen : kAreaClosed;
    try {
        const auto refusal = RunRefusableWrite<HandTagAreaSaveResult>(db, [&]() -> std::optional<HandTagAreaSaveResult> {
            if (mode == RoomSetupMode::Add) {
                if (db.exists(QStringLiteral("SELECT 1 FROM Area WHERE qybm = ?"), {code}))
                    return HandTagAreaSaveResult{OpResult::failure(kDuplicateText), HandTagAreaField::Code};
                db.exec(QStringLiteral("INSERT INTO Area (qybm, qymc, czy, czsj, dqzt, xtmr) VALUES (?, ?, ?, ?, ?, FALSE)"),
                        {code, name, session.operatorNo, ServerTime(db), state});
                WriteLog(db, session.operatorNo, QStringLiteral("增加区域") + name, QStringLiteral("SCXG"));
            } else {
                if (db.exec(QStringLiteral("UPDATE Area SET qymc = ?, dqzt = ? WHERE qybm = ?"), {name, state, code}) == 0)
                    return HandTagAreaSaveResult{OpResult::failure(kOperationFailedText)};
                WriteLog(db, session.operatorNo, QStringLiteral("修改区域") + name, QStringLiteral("SCXG"));
            }
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveHandTagArea"), e);
        if (mode == RoomSetupMode::Add) {
            if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM Area WHERE qybm = ?"), {code}))
                return {OpResult::failure(kDuplicateText), HandTagAreaField::Code};
        }
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

OpResult CheckModifyHandTagArea(Database& db, const Session& session, const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return right;
    // Without a selection the test stops at the first operand, so *code is not read from an empty
    // optional.
    if (!code || !db.exists(QStringLiteral("SELECT 1 FROM Area WHERE qybm = ?"), {*code}))
        return OpResult::failure(QStringLiteral("没有可修改的区域信息！"));
    return OpResult::success();
}

OpResult DeleteHandTagArea(Database& db, const Session& session, Prompter& prompter,
                           const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return right;
    const auto area = code ? db.queryOne(QStringLiteral("SELECT qymc, xtmr FROM Area WHERE qybm = ?"), {*code})
                           : std::nullopt;
    if (!area)
        return OpResult::failure(QStringLiteral("没有可删除的区域信息！"));
    if (area->flag(QStringLiteral("xtmr")))
        return OpResult::failure(QStringLiteral("系统默认区域不能删除！"));
    return DeleteUnlessUsed(db, prompter, session.operatorNo, *code,
                            {QStringLiteral("SELECT 1 FROM Syd WHERE syqy = ?"), QStringLiteral("该区域正在被使用，不能删除！"),
                             QStringLiteral("DELETE FROM Area WHERE qybm = ?"),
                             QStringLiteral("删除区域") + area->text(QStringLiteral("qymc")), QStringLiteral("SCXG"),
                             QStringLiteral("DeleteHandTagArea")});
}

// Closed areas are shown as long as the setting has not been written.
bool ReadHideClosedAreas(const SettingsFile& system) {
    return system.flag(QStringLiteral("spStop"), QStringLiteral("spStop"), false);
}

void WriteHideClosedAreas(SettingsFile& system, bool hide) {
    system.setFlag(QStringLiteral("spStop"), QStringLiteral("spStop"), hide);
}

}  // namespace qarvo
