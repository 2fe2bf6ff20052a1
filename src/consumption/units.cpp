/*
 * Lists, adds and deletes the units of measure in jldw. Adding and deleting ask for the item setup
 * right before they look at their input, while listing asks for none. A duplicate name is looked
 * for inside the write and once more after a failed write, so that it gets its own message instead
 * of the general one.
 */
#include "consumption/units.h"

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

namespace {
const QString kExistsText = QStringLiteral("名称已经存在！");
}  // namespace

std::vector<ItemUnit> LoadUnits(Database& db) {
    std::vector<ItemUnit> units;
    for (const Row& row : db.query(QStringLiteral("SELECT dwcode, dwmc FROM jldw ORDER BY dwcode")))
        units.push_back({row.text(QStringLiteral("dwcode")), row.text(QStringLiteral("dwmc"))});
    return units;
}

OpResult AddUnit(Database& db, const Session& session, const QString& nameText) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    const QString name = nameText.trimmed();
    if (name.isEmpty())
        return OpResult::failure(QStringLiteral("名称不能为空！"));
    const QString existsSql = QStringLiteral("SELECT 1 FROM jldw WHERE dwmc = ?");
    try {
        // The callback's result decides the outcome: an OpResult is a refusal that goes back to
        // the operator, and nullopt means the insert was carried out.
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            if (db.exists(existsSql, {name}))
                return OpResult::failure(kExistsText);
            db.exec(QStringLiteral("INSERT INTO jldw (dwcode, dwmc) VALUES (?, ?)"),
                    {NextDayNumber(db, QStringLiteral("dwcode"), QStringLiteral("jldw")), name});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("AddUnit"), e);
        // The unique key on the name catches a unit added elsewhere after our check.
        try {
            // This lookup can fail as well, for instance when the connection is gone. Its error is
            // dropped because the first one is already logged and the general message below still
            // applies.
            if (db.exists(existsSql, {name}))
                return OpResult::failure(kExistsText);
        } catch (const DbError&) {
        }
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeleteUnit(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    // Checked before the question, so the operator is not asked to confirm a deletion with no row
    // selected.
    if (!code || code->isEmpty())
        return OpResult::failure(kNoRowText);
    // MsgBox is evaluated as an argument, so the operator has answered before DeleteConfirmedRow
    // begins.
    return DeleteConfirmedRow(db, MsgBox(prompter, QStringLiteral("删除可能会造成部分数据的丢失,真的要删除吗？"), 1),
                              QStringLiteral("DELETE FROM jldw WHERE dwcode = ?"), *code, QStringLiteral("DeleteUnit"));
}

}  // namespace qarvo
