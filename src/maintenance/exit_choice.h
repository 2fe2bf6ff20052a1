#pragma once
// The exit dialog's three answers: stay, leave, or back up and leave.

#include "maintenance/backup.h"

namespace qarvo {

class Database;
class ProgramFolder;

enum class ExitChoice { Cancel, Direct, Backup };

struct ExitOutcome {
    bool programEnds = false;
    BackupOutcome backup;  // for ExitChoice::Backup
};

// Logs the choice (code "TC": staff number + "放弃退出" / "直接退出" / "备份退出") and, for a backup
// exit, backs the database up. A backup exit from a station that may not back up does nothing:
// the button is not offered there.
ExitOutcome RecordExit(Database& db, ProgramFolder& folder, const QString& operatorNo, ExitChoice choice,
                       bool stationMayBackUp, const QDateTime& localNow);

}  // namespace qarvo
