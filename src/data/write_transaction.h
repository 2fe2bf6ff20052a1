#pragma once
// Write transactions the server gave up. PostgreSQL aborts a whole transaction to let another
// through (deadlock victim 40P01, serialisation failure 40001): nothing of it landed, and running
// it again from the start may well succeed. Operations run their write transaction through
// RunWriteTransaction, so a retry is one rule for all of them.

#include "data/database.h"

#include <functional>

namespace qarvo {

// Thrown by Database for the server's 40001 and 40P01.
class TransactionGivenUp : public DbError {
public:
    using DbError::DbError;
};

// How often RunWriteTransaction runs a given-up transaction before it lets the error through to
// the operation, which shows its own failure message.
inline constexpr int kWriteAttempts = 5;

// The restore lock of a shop's schema on PostgreSQL: every transaction takes it shared as it
// begins (Database::begin), a restore holds it exclusive from its safety backup to the swap, so
// no write can land in a schema that is about to be replaced.
inline constexpr int kRestoreLockClass = 7102;
void TakeRestoreLockShared(Database& db);

// Runs |work| in one write transaction and commits it. A transaction the server gave up is rolled
// back whole and run again from the start, at most kWriteAttempts times in all; any other error,
// or one inside a caller's transaction (which alone could run it again), is rethrown after the
// rollback.
void RunWriteTransaction(Database& db, const std::function<void()>& work);

}  // namespace qarvo
