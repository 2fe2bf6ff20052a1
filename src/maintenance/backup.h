#pragma once
// Backup of the live database into dated "BAK" folders, keeping the newest 19 in the program
// folder's autobak folder.

#include <QDateTime>
#include <QString>
#include <optional>

namespace qarvo {

class Database;
class ProgramFolder;

enum BackupCode { kBackupFailed = 0, kBackupDone = 1, kBackupNoDatabase = 3 };

struct BackupOutcome {
    int code = kBackupFailed;
    QString target;   // the dated folder written
    QString detail;   // why it failed, for the operator
};

inline constexpr int kBackupsKept = 19;

// Dbpth/Dbpath1, default program folder + "autobak", with one trailing separator dropped.
QString BackupFolder(ProgramFolder& folder);

// "BAK" + local time "yyyy_MM_dd hh_mm_ss".
QString BackupStamp(const QDateTime& localNow);

// A consistent copy of the live database into |target| (created), done only once the copy is
// checked: Qar.dat (SQLite) or Qar.dump (PostgreSQL).
BackupOutcome WriteCheckedCopy(Database& db, const QString& target);

// A consistent copy of the live database (SQLite VACUUM INTO; PostgreSQL pg_dump), then pruning.
BackupOutcome BackupDatabase(Database& db, ProgramFolder& folder, const QDateTime& localNow);

// What a copy of the database holds, checked without changing it.
struct CopyCheck {
    std::optional<QString> problem;  // why it is no usable database; nullopt when it is
    QString version;                 // ver1 trimmed (SQLite files only)
};
// Opened read-only with its schema's functions untrusted: integrity "ok" and a ver table.
CopyCheck InspectSqliteCopy(const QString& file);
// A server dump pg_restore can list, holding the ver table.
CopyCheck InspectDump(const QString& file);

// Deletes the oldest entries whose names contain "BAK" (by last-write time) until |keep| remain;
// returns how many were deleted.
int PruneBackups(const QString& backupRoot, int keep = kBackupsKept);

}  // namespace qarvo
