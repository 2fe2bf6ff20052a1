#pragma once
// The business clock: the database server's time (the local clock for the embedded file),
// to the second. Tests pin it through Database::pinClock.

#include <QDateTime>

namespace qarvo {

class Database;

QDateTime ServerTime(Database& db);                 // to the second
QDate ServerDate(Database& db);                     // the server's date
QString ServerDayPrefix(Database& db);              // "yymmdd" of the server's date

// Without TZ, the C library looks at /etc/localtime again at every local-time conversion (a file
// system call each; a year-long report converts millions of times). Naming the same file in TZ
// lets it read the zone once. Call first thing in main(); a TZ already set is left alone.
void ReadLocalTimeZoneOnce();

}  // namespace qarvo
