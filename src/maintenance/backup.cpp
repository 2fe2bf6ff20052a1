#include "maintenance/backup.h"

#include "data/database.h"
#include "data/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace qarvo {

namespace {

// The program folder's own backup folder, whatever the letter case of its name.
QString ownBackupRoot(ProgramFolder& folder) {
    const QDir dir(folder.path());
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QStringLiteral("autobak"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(QStringLiteral("Autobak"));
}

BackupOutcome failed(const QString& detail) { return {kBackupFailed, {}, detail}; }

// Each copier returns nothing on success, else what went wrong.
std::optional<QString> copySqlite(Database& db, const QString& target) {
    try {
        db.exec(QStringLiteral("VACUUM INTO ?"), {target});
        return std::nullopt;
    } catch (const DbError& e) {
        return e.text();
    }
}

std::optional<QString> dumpPostgres(Database& db, const QString& target) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (tool.isEmpty())
        return QStringLiteral("未找到 pg_dump，无法备份服务器数据库！");
    const ConnectionSettings& s = db.settings();
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), s.password);  // never on the command line
    dump.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--file"), target,
                     QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port),
                     QStringLiteral("--username"), s.user};
    if (!s.searchPath.isEmpty())
        args << QStringLiteral("--schema") << s.searchPath;
    args << QStringLiteral("--dbname") << s.databaseName;
    dump.start(tool, args);
    if (!dump.waitForFinished(30 * 60 * 1000) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return QStringLiteral("备份失败！") + QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    return std::nullopt;
}

}  // namespace

QString BackupFolder(ProgramFolder& folder) {
    QString path = folder.system().text(QStringLiteral("Dbpth"), QStringLiteral("Dbpath1"), folder.defaultBackupFolder()).trimmed();
    if (path.isEmpty())
        path = folder.defaultBackupFolder();
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QString BackupStamp(const QDateTime& localNow) {
    return QStringLiteral("BAK") + localNow.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss"));
}

BackupOutcome BackupDatabase(Database& db, ProgramFolder& folder, const QDateTime& localNow) {
    const QString root = BackupFolder(folder);
    if (!QDir().mkpath(root))
        return failed(QStringLiteral("无法创建备份目录：") + root);
    const bool embedded = db.engine() == Engine::SQLite;
    if (embedded) {
        const QDir databaseDir = QFileInfo(db.settings().sqliteFile).absoluteDir();
        if (!databaseDir.exists() || databaseDir.isEmpty())
            return {kBackupNoDatabase, {}, QStringLiteral("没有找到数据库！")};
    }
    const QString target = QDir(root).filePath(BackupStamp(localNow));
    if (!QDir().mkpath(target))
        return failed(QStringLiteral("无法创建备份目录：") + target);
    const auto error = embedded ? copySqlite(db, QDir(target).filePath(QStringLiteral("Qar.dat")))
                                : dumpPostgres(db, QDir(target).filePath(QStringLiteral("Qar.dump")));
    if (error)
        return {kBackupFailed, target, *error};
    PruneBackups(ownBackupRoot(folder));
    return {kBackupDone, target, {}};
}

int PruneBackups(const QString& backupRoot, int keep) {
    QDir dir(backupRoot);
    if (!dir.exists())
        return 0;
    QFileInfoList entries;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.fileName().contains(QStringLiteral("BAK")))
            entries << entry;
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    int deleted = 0;
    for (int i = 0; i + keep < entries.size(); ++i) {
        const QFileInfo& old = entries[i];
        const bool removed = old.isDir() ? QDir(old.absoluteFilePath()).removeRecursively() : QFile::remove(old.absoluteFilePath());
        if (removed)
            ++deleted;
    }
    return deleted;
}

}  // namespace qarvo
