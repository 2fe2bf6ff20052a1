#include "maintenance/exit_choice.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/operation_log.h"

namespace qarvo {

namespace {

// The exit's log row. A database that can take no write (a full disk, a read-only file) must not
// keep the program from closing: the failure goes to log/qarvo.log, the status bar has the reason.
void logExit(Database& db, const QString& operatorNo, const QString& text) {
    try {
        WriteLog(db, operatorNo, operatorNo + text, QStringLiteral("TC"));
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RecordExit"), e);
    }
}

}  // namespace

ExitOutcome RecordExit(Database& db, ProgramFolder& folder, const QString& operatorNo, ExitChoice choice,
                       bool stationMayBackUp, const QDateTime& localNow) {
    ExitOutcome outcome;
    switch (choice) {
    case ExitChoice::Cancel:
        logExit(db, operatorNo, QStringLiteral("放弃退出"));
        return outcome;
    case ExitChoice::Direct:
        logExit(db, operatorNo, QStringLiteral("直接退出"));
        outcome.programEnds = true;
        return outcome;
    case ExitChoice::Backup:
        if (!stationMayBackUp)
            return outcome;
        logExit(db, operatorNo, QStringLiteral("备份退出"));
        outcome.backup = BackupDatabase(db, folder, localNow);
        if (outcome.backup.code != kBackupDone)
            LogFailure(QStringLiteral("ExitBackup"), outcome.backup.detail);
        outcome.programEnds = true;
        return outcome;
    }
    return outcome;
}

}  // namespace qarvo
