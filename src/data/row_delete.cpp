/*
 * Runs one delete for a confirmed row and turns the result into an outcome. Only DbError is caught
 * here; any other exception goes on to the caller.
 */
#include "data/row_delete.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"

namespace qarvo {

OpResult DeleteConfirmedRow(Database& db, bool confirmed, const QString& deleteSql, const QVariant& key,
                            const QString& operation) {
    if (!confirmed)
        return OpResult::failure(QString());
    try {
        db.exec(deleteSql, {key});
    } catch (const DbError& e) {
        LogFailure(operation, e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
