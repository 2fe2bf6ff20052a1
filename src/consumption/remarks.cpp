/*
 * Reads the remark lists and their texts, and writes single texts after checking the right and the
 * input. Saving runs the duplicate check and the write inside one RunRefusableWrite call and turns
 * exceptions into a failed result. Deleting goes through DeleteConfirmedRow once the operator has
 * been asked. Refusals come back as OpResult messages for the windows to show.
 */
#include "consumption/remarks.h"

#include "admin/permission_check.h"
#include "consumption/items.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/row_delete.h"

namespace qarvo {

std::vector<RemarkList> LoadRemarkLists(Database& db) {
    std::vector<RemarkList> lists;
    for (const Row& row : db.query(QStringLiteral("SELECT bzbm, bzmc FROM Bzlb ORDER BY bzbm")))
        lists.push_back({row.text(QStringLiteral("bzbm")), row.text(QStringLiteral("bzmc"))});
    return lists;
}

std::vector<RemarkText> LoadRemarkTexts(Database& db, const QString& listCode) {
    std::vector<RemarkText> texts;
    for (const Row& row : db.query(QStringLiteral("SELECT id, mc, lb FROM bzsm WHERE lb = ? ORDER BY id"), {listCode}))
        texts.push_back({row.text(QStringLiteral("id")), row.value(QStringLiteral("mc")).toString(),
                         row.text(QStringLiteral("lb"))});
    return texts;
}

OpResult SaveRemark(Database& db, const Session& session, RemarkFormMode mode, const QString& id,
                    const QString& listCode, const QString& textInput) {
    if (OpResult right = RequirePermission(session, kRemarkSetupRight); !right)
        return right;
    if (listCode.trimmed().isEmpty())
        return OpResult::failure(QStringLiteral("请选择说明类别！"));
    // Trimmed before the comparison and the write, so " tea " is stored as "tea" and collides with
    // an existing "tea".
    const QString text = textInput.trimmed();
    if (text.isEmpty())
        return OpResult::failure(QStringLiteral("请填写说明内容！"));
    try {
        // The lambda returns a refusal to report, or nullopt once the row is written. The
        // duplicate check looks across all lists, so the same text cannot be filed under two of
        // them.
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // The text itself does not count, so a text can be moved to another list.
            if (db.exists(QStringLiteral("SELECT 1 FROM bzsm WHERE mc = ? AND id <> ?"),
                          {text, mode == RemarkFormMode::Modify ? id : QString()}))
                return OpResult::failure(QStringLiteral("该说明已经存在！"));
            // An added text gets its number inside the same call as its insert. In modify mode an
            // update that touches no row means the id is gone, and that is reported as a failure
            // rather than a silent success.
            if (mode == RemarkFormMode::Add) {
                db.exec(QStringLiteral("INSERT INTO bzsm (id, mc, lb) VALUES (?, ?, ?)"),
                        {NextDayNumber(db, QStringLiteral("id"), QStringLiteral("bzsm")), text, listCode.trimmed()});
            } else if (db.exec(QStringLiteral("UPDATE bzsm SET mc = ?, lb = ? WHERE id = ?"), {text, listCode.trimmed(), id}) ==
                       0) {
                return OpResult::failure(kOperationFailedText);
            }
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("SaveRemark"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeleteRemark(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& id) {
    if (OpResult right = RequirePermission(session, kRemarkSetupRight); !right)
        return right;
    // Tested before the prompt below, so the operator is not asked to confirm a delete that has no
    // row.
    if (!id || id->isEmpty())
        return OpResult::failure(kNoRowText);
    // The prompt is an argument and therefore answered before DeleteConfirmedRow starts; the
    // answer decides there what happens to the row.
    return DeleteConfirmedRow(db, prompter.confirm(kDefaultConfirmText), QStringLiteral("DELETE FROM bzsm WHERE id = ?"), *id,
                              QStringLiteral("DeleteRemark"));
}

}  // namespace qarvo
