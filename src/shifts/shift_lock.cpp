/*
 * Takes a transaction-level advisory lock on PostgreSQL, with the same two keys in both modes so
 * that exclusive waits for shared and shared for exclusive.
 */
#include "shifts/shift_lock.h"

#include "data/database.h"

namespace qarvo {

void TakeShiftLockShared(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock_shared(7101, hashtext(current_schema()))"));  // our own fixed key, per shop
}

void TakeShiftLockExclusive(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock(7101, hashtext(current_schema()))"));
}

}  // namespace qarvo
