#include "data/shift_lock.h"

#include "data/database.h"

namespace qarvo {

// Our own fixed key, per schema: two shops (or test runs) in one database never wait on each other.

void TakeShiftLockShared(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock_shared(7101, hashtext(current_schema()))"));
}

void TakeShiftLockExclusive(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock(7101, hashtext(current_schema()))"));
}

}  // namespace qarvo
