/*
 * Runs a unit of work in its own transaction, repeating it from the start when the server gives it
 * up, and takes the shared restore lock on PostgreSQL.
 */
#include "data/write_transaction.h"

namespace qarvo {

void TakeRestoreLockShared(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock_shared(%1, hashtext(current_schema()))").arg(kRestoreLockClass));
}

void RunWriteTransaction(Database& db, const std::function<void()>& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(db);
            work();
            transaction.commit();
            return;
        } catch (const TransactionGivenUp& error) {
            // Unwinding has already destroyed |transaction|, so one still open here is the
            // caller's. The fifth given-up attempt ends the loop too.
            if (db.inTransaction() || attempt == kWriteAttempts)
                throw;
            qInfo("write transaction given up by the server, running it again (%d): %s", attempt, error.what());
        }
    }
}

}  // namespace qarvo
