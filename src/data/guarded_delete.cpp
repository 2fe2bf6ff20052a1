/*
 * Deletes one row by key after checking that nothing uses it, with the SQL and texts supplied by
 * the caller. The use check runs before the question, to spare the operator a pointless one, and
 * again inside the write.
 */
#include "data/guarded_delete.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"

namespace qarvo {

OpResult DeleteUnlessUsed(Database& db, Prompter& prompter, const QString& operatorNo, const QString& key,
                          const GuardedDelete& what) {
    if (db.exists(what.usedSql, {key}))
        return OpResult::failure(what.usedText);
    if (!MsgBox(prompter, kDefaultConfirmText, 1))
        return OpResult::failure({});
    try {
        // An empty return means the delete and its log line went through; a value is the refusal
        // handed back to the operator.
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            if (db.exists(what.usedSql, {key}))
                return OpResult::failure(what.usedText);
            db.exec(what.deleteSql, {key});
            WriteLog(db, operatorNo, what.logText, what.logKind);
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(what.operation, e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
