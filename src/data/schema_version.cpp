/*
 * Turns a text comparison of the database's ver1 with kSchemaVersion into success or an upgrade
 * message.
 */
#include "data/schema_version.h"

#include "data/database.h"
#include "data/schema.h"

namespace qarvo {

OpResult CheckSchemaVersion(Database& db) {
    const auto row = db.queryOne(QStringLiteral("SELECT ver1 FROM ver") + db.dialect().limit(1));
    // Without a row the version is empty, which sorts below "5.1", so the database is reported as
    // older.
    const QString version = row ? row->text(QStringLiteral("ver1")) : QString();
    const int order = QString::compare(version, kSchemaVersion, Qt::CaseSensitive);
    if (order < 0)
        return OpResult::failure(QStringLiteral("数据库版本") + version + QStringLiteral(",请升级数据库！"));
    if (order > 0)
        return OpResult::failure(QStringLiteral("数据库版本") + version + QStringLiteral(",请升级软件！"));
    return OpResult::success();
}

}  // namespace qarvo
