#include "shifts/shift_lock.h"

#include "data/database.h"

namespace qarvo {

void TakeShiftLockShared(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock_shared(7101)"));  // our own fixed key
}

void TakeShiftLockExclusive(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock(7101)"));
}

}  // namespace qarvo
