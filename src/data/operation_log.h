#pragma once
// The operation log xtrz: one row per business event, stamped with the database clock.

#include <QString>

namespace qarvo {

class Database;

// Writes the row once the current transaction has committed (at once when none is open), so the
// log never records a change that was rolled back. A failing insert throws DbError.
void WriteLog(Database& db, const QString& operatorNo, const QString& text, const QString& code);

}  // namespace qarvo
