/*
 * Makes backups of the database, checks each copy before it gets its final name and thins out old
 * ones. BackupDatabase chooses the folder and the time stamp and leaves the copying to
 * WriteCheckedCopy, which uses VACUUM INTO for SQLite and pg_dump for PostgreSQL. The matching
 * inspection then opens the copy and looks for the ver table. Old backups are pruned only after a
 * new one is complete, and only in the program folder's own backup folder.
 */
#include "maintenance/backup.h"

#include "data/database.h"
#include "data/settings_file.h"
#include "maintenance/server_tools.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QRegularExpression>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <optional>

namespace qarvo {

namespace {

// The program folder's own backup folder, whatever the letter case of its name.
QString ownBackupRoot(ProgramFolder& folder) {
    const QDir dir(folder.path());
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QStringLiteral("autobak"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    // Returned even when no such folder exists; PruneBackups then finds nothing to do.
    return dir.filePath(QStringLiteral("Autobak"));
}

BackupOutcome backupFailed(const QString& detail) { return {kBackupFailed, {}, detail}; }

// Each copier returns nothing on success, else what went wrong.
std::optional<QString> copySqlite(Database& db, const QString& target) {
    try {
        // Writes a consistent, compacted copy while the database stays open. SQLite refuses a
        // target that already has content, so the caller removes any leftover first.
        db.exec(QStringLiteral("VACUUM INTO ?"), {target});
        return std::nullopt;
    } catch (const DbError& e) {
        return e.text();
    }
}

// pg_dump reads --schema as a pattern: quoted, the name is taken as it is (case, '*', '?').
QString literalPattern(const QString& name) {
    // Inner quotes are doubled, so my"shop becomes "my""shop" with the outer quotes included.
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::optional<QString> dumpPostgres(Database& db, const QString& target) {
    const QString tool = FindServerTool(QStringLiteral("pg_dump"));
    if (tool.isEmpty())
        return QStringLiteral("未找到 pg_dump，无法备份服务器数据库！");
    // The shop's own schema only, so a restore finds one set of tables in the dump.
    QString schema;
    try {
        schema = db.scalar(QStringLiteral("SELECT current_schema()")).toString();
    } catch (const DbError& e) {
        return e.text();
    }
    // current_schema() is NULL when the search path names no existing schema, and that arrives
    // here as an empty string.
    if (schema.isEmpty())
        return QStringLiteral("没有找到数据库！");
    // The custom format is one that pg_restore can list, which InspectDump relies on. With
    // --no-password a missing password ends in an error instead of a prompt that would wait for an
    // answer.
    const ToolRun dump = RunServerTool(tool,
                                       {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"),
                                        target, QStringLiteral("--schema"), literalPattern(schema)},
                                       ServerToolEnvironment(db.settings()));
    if (!dump.ok)
        return QStringLiteral("备份失败！") + dump.error;
    return std::nullopt;
}

}  // namespace

// An unset problem means the copy passed; version is filled in only then.
CopyCheck InspectSqliteCopy(const QString& file) {
    CopyCheck check;
    if (!QFileInfo(file).isFile()) {
        check.problem = QStringLiteral("没有找到数据库文件！");
        return check;
    }
    // Qt keeps connections in a global list by name, and adding a name twice replaces the earlier
    // connection, so each check uses a fresh one.
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block ends the lives of the query and the connection object before
        // removeDatabase is called; Qt requires that no object still uses the connection by then.
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        copy.setDatabaseName(file);
        // Read-only, so the check cannot alter the file it is judging.
        copy.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!copy.open()) {
            check.problem = QStringLiteral("不是足疗数据库文件！");
        } else {
            QSqlQuery query(copy);
            // A file from elsewhere must not run functions its schema names.
            query.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
            // SQLite reads the file only at the first real query, so a file of another kind can
            // pass open() and fails here. A sound file answers with the single row "ok". The ver
            // table is asked for next, because an intact SQLite file may still belong to another
            // program.
            if (!query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next() ||
                query.value(0).toString() != QLatin1String("ok"))
                check.problem = QStringLiteral("不是足疗数据库文件或文件已损坏！");
            else if (!query.exec(QStringLiteral("SELECT ver1 FROM ver")) || !query.next())
                check.problem = QStringLiteral("不是足疗数据库文件！");
            else
                check.version = query.value(0).toString().trimmed();
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase(name);
    return check;
}

// Reads only the table of contents of the dump, so no database connection is needed and nothing is
// restored.
CopyCheck InspectDump(const QString& file) {
    CopyCheck check;
    const QString tool = FindServerTool(QStringLiteral("pg_restore"));
    if (tool.isEmpty()) {
        check.problem = QStringLiteral("未找到 pg_restore！");
        return check;
    }
    const ToolRun list = RunServerTool(tool, {QStringLiteral("--list"), file}, QProcessEnvironment::systemEnvironment(),
                                       10 * 60 * 1000);
    if (!list.ok) {
        check.problem = QStringLiteral("不是足疗数据库备份文件！");
        return check;
    }
    const QString entries = QString::fromUtf8(list.output);
    // Matches an entry such as " TABLE DATA shop ver owner", whatever the schema. The spaces
    // around ver keep a table called version from matching.
    static const QRegularExpression verTable(QStringLiteral(" TABLE DATA \\S+ ver "));
    if (!entries.contains(verTable))
        check.problem = QStringLiteral("不是足疗数据库备份文件！");
    return check;
}

QString BackupFolder(ProgramFolder& folder) {
    QString path = folder.system().text(QStringLiteral("Dbpth"), QStringLiteral("Dbpath1"), folder.defaultBackupFolder()).trimmed();
    if (path.isEmpty())
        path = folder.defaultBackupFolder();
    // Drops one trailing separator: "/data/bak/" becomes "/data/bak", while a lone "/" is kept.
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// The name must contain "BAK", which PruneBackups searches for. It has no colons, which Windows
// forbids in file names, and its zero-padded parts, largest unit first, make names sort by time.
QString BackupStamp(const QDateTime& localNow) {
    return QStringLiteral("BAK") + localNow.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss"));
}

BackupOutcome WriteCheckedCopy(Database& db, const QString& target) {
    // Must be noted before mkpath, so that a failure removes only a folder created by this call.
    const bool existed = QFileInfo(target).isDir();
    if (!QDir().mkpath(target))
        return backupFailed(QStringLiteral("无法创建备份目录：") + target);
    const bool embedded = db.engine() == Engine::SQLite;
    const QString file = QDir(target).filePath(embedded ? QStringLiteral("Qar.dat") : QStringLiteral("Qar.dump"));
    // The copy is written beside its name and takes it only once checked, in one step: a full disk
    // or a broken copy leaves no half file, and an earlier backup of that name stays as it was.
    const QString partial = file + QStringLiteral(".partial");
    // An interrupted run may have left a partial file behind.
    QFile::remove(partial);
    const auto giveUp = [&](const QString& detail) -> BackupOutcome {
        QFile::remove(partial);
        if (!existed)
            QDir().rmdir(target);  // only when empty: a folder of a failed backup would count as one
        return {kBackupFailed, target, detail};
    };
    if (const auto error = embedded ? copySqlite(db, partial) : dumpPostgres(db, partial))
        return giveUp(*error);
    if (const CopyCheck check = embedded ? InspectSqliteCopy(partial) : InspectDump(partial); check.problem)
        return giveUp(*check.problem);
    std::error_code renamed;
    // Replaces an existing backup of that name, where QFile::rename would refuse. Both names lie
    // in the same folder, so the file is renamed and not copied.
    std::filesystem::rename(partial.toStdString(), file.toStdString(), renamed);
    if (renamed)
        return giveUp(QStringLiteral("无法写入备份文件：") + file);
    return {kBackupDone, target, {}};
}

BackupOutcome BackupDatabase(Database& db, ProgramFolder& folder, const QDateTime& localNow) {
    const QString root = BackupFolder(folder);
    if (!QDir().mkpath(root))
        return backupFailed(QStringLiteral("无法创建备份目录：") + root);
    if (db.engine() == Engine::SQLite) {
        const QDir databaseDir = QFileInfo(db.settings().sqliteFile).absoluteDir();
        if (!databaseDir.exists() || databaseDir.isEmpty())
            return {kBackupNoDatabase, {}, QStringLiteral("没有找到数据库！")};
    }
    const BackupOutcome outcome = WriteCheckedCopy(db, QDir(root).filePath(BackupStamp(localNow)));
    // A failed backup must not cost an older one. Backups written to a configured folder elsewhere
    // are not pruned, since only the program's own folder is passed.
    if (outcome.code == kBackupDone)
        PruneBackups(ownBackupRoot(folder));
    return outcome;
}

// Considers only entries with "BAK" in upper case in their name and leaves everything else in the
// folder alone. The result counts what was really removed; an entry that cannot be deleted is
// skipped.
int PruneBackups(const QString& backupRoot, int keep) {
    QDir dir(backupRoot);
    if (!dir.exists())
        return 0;
    QFileInfoList entries;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.fileName().contains(QStringLiteral("BAK")))
            entries << entry;
    // Oldest first, with the name deciding between equal times so the order is fixed.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    int deleted = 0;
    // Stops when keep entries remain: with 7 entries and keep 5, indexes 0 and 1 are deleted. With
    // keep entries or fewer the loop does not run.
    for (int i = 0; i + keep < entries.size(); ++i) {
        const QFileInfo& old = entries[i];
        const bool removed = old.isDir() ? QDir(old.absoluteFilePath()).removeRecursively() : QFile::remove(old.absoluteFilePath());
        if (removed)
            ++deleted;
    }
    return deleted;
}

}  // namespace qarvo
