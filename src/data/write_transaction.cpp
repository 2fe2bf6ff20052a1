#include "data/write_transaction.h"

namespace qarvo {

void RunWriteTransaction(Database& db, const std::function<void()>& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(db);
            work();
            transaction.commit();
            return;
        } catch (const TransactionGivenUp& error) {
            if (db.inTransaction() || attempt == kWriteAttempts)
                throw;
            qInfo("write transaction given up by the server, running it again (%d): %s", attempt, error.what());
        }
    }
}

}  // namespace qarvo
