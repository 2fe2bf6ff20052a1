#include "data/server_time.h"

#include "data/database.h"

namespace qarvo {

QDateTime ServerTime(Database& db) {
    QDateTime at;
    if (db.pinnedClock())
        at = *db.pinnedClock();
    else if (db.engine() == Engine::PostgreSQL)
        at = Row(*db.queryOne(QStringLiteral("SELECT LOCALTIMESTAMP(0) AS sj"))).dateTime(QStringLiteral("sj"));
    else
        at = QDateTime::currentDateTime();
    const QTime t = at.time();
    return QDateTime(at.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDate ServerDate(Database& db) { return ServerTime(db).date(); }

QString ServerDayPrefix(Database& db) { return ServerDate(db).toString(QStringLiteral("yyMMdd")); }

}  // namespace qarvo
