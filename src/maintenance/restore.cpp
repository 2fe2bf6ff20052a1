/*
 * Replaces the live SQLite database file with a chosen backup, and hands PostgreSQL databases to
 * RestoreServerDatabase. Once the backup and its version pass inspection, a safety backup is
 * taken, and the chosen file is copied to a temporary beside the live one, upgraded and verified
 * there. The live connection is then closed, its file taken out of WAL mode and replaced by a
 * rename. An error before the rename discards the temporary and reopens the old file; an error
 * after it starts the way back from the safety copy. phase() announces steps so that a hook can
 * make one fail.
 */
#include "maintenance/restore.h"

#include "admin/passwords.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/schema.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/restore_server.h"
#include "upgrade/upgrade_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <filesystem>

namespace qarvo {

namespace {

// A function-local static is constructed on first use, so the hook does not depend on the order in
// which static objects are initialised.
std::function<void(const QString&)>& restoreFaultHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

void phase(const QString& name) {
    if (restoreFaultHook())
        restoreFaultHook()(name);
}

// The reason travels as UTF-8 in what(), and the catch blocks read it back with fromStdString, so
// Chinese text survives the trip.
struct Failure : std::runtime_error {
    explicit Failure(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

// The temporary shares the live file's folder so that swapIn can rename it without crossing
// volumes; a.dat gives a.dat.restore.
QString restoreTemp(const QString& databaseFile) { return databaseFile + QStringLiteral(".restore"); }

// SQLite may keep companions beside a database. A stale one could be applied to a new file of the
// same name, so all four names go together; missing ones are ignored.
void removeFile(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// Runs |statements| on a connection of our own to |file|, returning the first value of the last.
QString onOwnConnection(const QString& file, const QStringList& statements, bool readOnly, const QString& lastBound = {}) {
    const QString name = QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString result;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // With a zero busy timeout, a lock held elsewhere is an error at once instead of a wait.
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString& statement : statements) {
                // Only the last statement receives the bound value, and only when one was passed;
                // a path given this way needs no quoting.
                const bool bound = statement == statements.last() && !lastBound.isNull();
                if (bound) {
                    query.prepare(statement);
                    query.addBindValue(lastBound);
                }
                if (!(bound ? query.exec() : query.exec(statement))) {
                    error = query.lastError().text();
                    break;
                }
                result = query.next() ? query.value(0).toString() : QString();
            }
            query.finish();
        }
        db.close();
    }
    // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before it is removed, hence
    // the inner block. Throwing waits until after this, so a failed statement leaves no connection
    // registered.
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw Failure(error);
    return result;
}

// Replaces |target| by |replacement| in one rename (never a copy over the live file).
void swapIn(const QString& replacement, const QString& target) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(replacement.toStdU16String()), std::filesystem::path(target.toStdU16String()),
                            error);
    if (error)
        throw Failure(QString::fromStdString(error.message()));
}

// Demands exactly kSchemaVersion, where the chosen backup may have any known version. It runs on
// the temporary before the swap and on the live file after it.
void checkCurrent(const QString& file) {
    const CopyCheck check = InspectSqliteCopy(file);
    if (check.problem)
        throw Failure(*check.problem);
    if (check.version != kSchemaVersion)
        throw Failure(QStringLiteral("数据库版本") + check.version);
}

// The live file to ourselves: checkpointed, out of WAL (so no -wal of the old file is ever
// applied to the new one), and no other connection holding it.
void takeLiveFile(const QString& file) {
    try {
        // Leaving WAL mode needs exclusive access, so another open connection makes this fail, and
        // the user is told that the database is in use.
        onOwnConnection(file, {QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("PRAGMA journal_mode=DELETE")},
                        false);
    } catch (const Failure&) {
        throw Failure(kDatabaseInUseText);
    }
    if (QFileInfo::exists(file + QStringLiteral("-wal")))
        throw Failure(kDatabaseInUseText);
}

// Prepares |chosen| as a current-version file at |temp|.
void prepareCopy(const QString& chosen, const QString& temp, const QString& updateProgram) {
    // VACUUM INTO refuses a target that already holds data, so an earlier leftover has to go
    // first.
    removeFile(temp);
    phase(QStringLiteral("copy"));
    onOwnConnection(chosen, {QStringLiteral("PRAGMA trusted_schema=OFF"),
                             QStringLiteral("VACUUM INTO ?")},
                    true, temp);
    phase(QStringLiteral("upgrade"));
    QProcess update;
    update.start(updateProgram, {QStringLiteral("--quiet"), QStringLiteral("--sqlite"), temp});
    // The limit is 30 minutes in milliseconds. Not starting, timing out, crashing and a nonzero
    // exit code all count as a failed upgrade.
    if (!update.waitForFinished(30 * 60 * 1000) || update.exitStatus() != QProcess::NormalExit || update.exitCode() != 0)
        throw Failure(QStringLiteral("升级失败：") + QString::fromLocal8Bit(update.readAllStandardError()).trimmed());
    phase(QStringLiteral("verify"));
    checkCurrent(temp);
}

}  // namespace

void SetRestoreFaultHook(std::function<void(const QString& phase)> hook) { restoreFaultHook() = std::move(hook); }

void RemoveRestoreLeftovers(Database& db) {
    if (db.engine() == Engine::SQLite)
        removeFile(restoreTemp(db.settings().sqliteFile));
    else
        RemoveServerRestoreLeftovers(db);
}

// A backup carries the installation key it was made with; whoever holds any backup could work out
// the codes, so a restored database gets a key of its own.
static void ForgetRestoredKey(Database& live) {
    try {
        ReplaceInstallationKey(live);
    } catch (const std::exception& e) {
        // The data is already in place by now, so a key that could not be replaced is logged and
        // the restore still counts as done.
        LogFailure(QStringLiteral("RestoreDatabase"), e);
    }
}

RestoreOutcome RestoreDatabase(Database& live, ProgramFolder& folder, const Session& session, const RestoreRequest& request) {
    if (!session.workstation.mayBackUp)
        return {OpResult::failure(kNoRightText)};
    if (live.engine() == Engine::PostgreSQL) {
        const RestoreOutcome restored = RestoreServerDatabase(live, folder, request, phase);
        if (restored.result.ok)
            ForgetRestoredKey(live);
        return restored;
    }
    const QString liveFile = live.settings().sqliteFile;
    const QString temp = restoreTemp(liveFile);

    // Nothing is touched before the chosen file proves to be a database this program can use.
    const CopyCheck chosen = InspectSqliteCopy(request.chosenFile);
    if (chosen.problem)
        return {OpResult::failure(kRestoreFailedText + QLatin1Char('\n') + *chosen.problem)};
    if (!upgrade::KnownVersion(chosen.version))
        return {OpResult::failure(kRestoreFailedText + QLatin1Char('\n') + upgrade::VersionRefusal(chosen.version))};
    // This copy is the way back if the swapped-in file does not open, so without it the restore
    // stops here.
    const BackupOutcome safety = BackupDatabase(live, folder, request.localNow);
    if (safety.code != kBackupDone)
        return {OpResult::failure(kRestoreFailedText + QStringLiteral("\n数据库备份失败！") + safety.detail)};
    const QString safetyFile = QDir(safety.target).filePath(QStringLiteral("Qar.dat"));

    // Tells the handler whether the live connection has to be reopened; a failed copy or upgrade
    // happens while it is still open.
    bool liveClosed = false;
    try {
        prepareCopy(request.chosenFile, temp, request.updateProgram);
        phase(QStringLiteral("close"));
        live.close();
        liveClosed = true;
        takeLiveFile(liveFile);
        phase(QStringLiteral("swap"));
        swapIn(temp, liveFile);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RestoreDatabase"), e);
        removeFile(temp);
        try {
            if (liveClosed)
                live.reopen();
        } catch (const std::exception& reopenError) {
            LogFailure(QStringLiteral("RestoreDatabase"), reopenError);
        }
        return {OpResult::failure(kRestoreFailedText + QLatin1Char('\n') + QString::fromStdString(e.what()))};
    }

    try {
        phase(QStringLiteral("reopen"));
        live.reopen();
        checkCurrent(liveFile);
    } catch (const std::exception& e) {
        // The restored file does not open: the safety copy goes back the same way.
        LogFailure(QStringLiteral("RestoreDatabase"), e);
        try {
            live.close();
            removeFile(temp);
            // The safety copy is vacuumed into the temporary rather than moved, so the backup
            // itself stays where it was made.
            onOwnConnection(safetyFile, {QStringLiteral("VACUUM INTO ?")}, true, temp);
            swapIn(temp, liveFile);
            live.reopen();
        } catch (const std::exception& backError) {
            LogFailure(QStringLiteral("RestoreDatabase"), backError);
        }
        return {OpResult::failure(kRestoreFailedText + QLatin1Char('\n') + QString::fromStdString(e.what()))};
    }
    ForgetRestoredKey(live);
    return {OpResult::success(QStringLiteral("数据恢复成功！")), true};
}

}  // namespace qarvo
