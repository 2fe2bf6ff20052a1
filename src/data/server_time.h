#pragma once
// The business clock: the database server's time (the local clock for the embedded file),
// to the second. Tests pin it through Database::pinClock.

#include <QDateTime>

namespace qarvo {

class Database;

QDateTime ServerTime(Database& db);                 // to the second
QDate ServerDate(Database& db);                     // the server's date
QString ServerDayPrefix(Database& db);              // "yymmdd" of the server's date

}  // namespace qarvo
