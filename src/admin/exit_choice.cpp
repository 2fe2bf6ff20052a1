/*
 * Turns the answer given on exit into a log row, an optional backup and the programEnds flag,
 * which starts false and is set only for a direct or a backup exit.
 */
#include "admin/exit_choice.h"

#include "data/operation_log.h"

namespace qarvo {

ExitOutcome RecordExit(Database& db, ProgramFolder& folder, const QString& operatorNo, ExitChoice choice,
                       bool stationMayBackUp, const QDateTime& localNow) {
    ExitOutcome outcome;
    switch (choice) {
    case ExitChoice::Cancel:
        WriteLog(db, operatorNo, operatorNo + QStringLiteral("放弃退出"), QStringLiteral("TC"));
        return outcome;
    case ExitChoice::Direct:
        WriteLog(db, operatorNo, operatorNo + QStringLiteral("直接退出"), QStringLiteral("TC"));
        outcome.programEnds = true;
        return outcome;
    case ExitChoice::Backup:
        // Tested before the log row is written, so this case logs nothing and programEnds stays
        // false.
        if (!stationMayBackUp)
            return outcome;
        WriteLog(db, operatorNo, operatorNo + QStringLiteral("备份退出"), QStringLiteral("TC"));
        outcome.backup = BackupDatabase(db, folder, localNow);
        outcome.programEnds = true;
        return outcome;
    }
    return outcome;
}

}  // namespace qarvo
