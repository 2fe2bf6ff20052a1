#include "data/server_time.h"

#include "data/database.h"

#include <QFileInfo>

namespace qarvo {

namespace {

// The clock as it reads now, cut (not rounded) to the second: a transaction's start time would
// lag behind inside long work, and rounding could read half a second ahead.
QString currentSecondSql(Engine engine) {
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("SELECT CAST(date_trunc('second', clock_timestamp()) AS TIMESTAMP) AS sj");
    return QStringLiteral("SELECT datetime('now', 'localtime') AS sj");
}

}  // namespace

QDateTime ServerTime(Database& db) {
    QDateTime at;
    if (db.pinnedClock())
        at = *db.pinnedClock();
    else
        at = Row(*db.queryOne(currentSecondSql(db.engine()))).dateTime(QStringLiteral("sj"));
    const QTime t = at.time();
    return QDateTime(at.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDate ServerDate(Database& db) { return ServerTime(db).date(); }

QString ServerDayPrefix(Database& db) { return ServerDate(db).toString(QStringLiteral("yyMMdd")); }

void ReadLocalTimeZoneOnce() {
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

}  // namespace qarvo
