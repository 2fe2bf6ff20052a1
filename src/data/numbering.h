#pragma once
// Codes and document numbers. Allocation that must be unique across workstations happens inside
// the caller's write transaction under a numbering lock; unique keys are the safety net.

#include <QString>
#include <stdexcept>

namespace qarvo {

class Database;

class NumberingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Proposes the next code after the largest |field| of |table| that starts with |prefix|:
// prefix + zeroTemplate when there is none, else the last zeroTemplate.size() characters of the
// largest (compared as text) plus one, zero-padded to that width (wider when it overflows).
// |field| and |table| are fixed identifiers of our own code. Throws NumberingError when the tail of
// the largest code is not a number.
QString NextCode(Database& db, const QString& field, const QString& table, const QString& prefix,
                 const QString& zeroTemplate);

// Takes the numbering lock of |table| until the current transaction ends (PostgreSQL; SQLite's
// write transaction already excludes other writers). Throws unless a transaction is open.
void LockNumbering(Database& db, const QString& table);

// The next day number "yymmdd" + counter of |field| in |table| for the server's date, taken under
// the numbering lock. Counters compare as numbers, so a day's 10,001st number ("…10000") still
// comes after "…9999" instead of repeating it.
QString NextDayNumber(Database& db, const QString& field, const QString& table);

// Reserves the next consumption number in the register Table_id (kind "ZJXF") inside the
// caller's transaction. The caller writes its rows with the number as their key.
QString ReserveConsumptionNumber(Database& db);

}  // namespace qarvo
