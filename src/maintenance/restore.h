#pragma once
// "数据恢复": puts a backup in place of the live database. The chosen file is checked before
// anything is touched, brought to the current version by the upgrade program on a copy, and only
// then swapped in; any failure leaves the live database as it was.

#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace qarvo {

class Database;
class ProgramFolder;
struct Session;

inline const QString kRestoreFailedText = QStringLiteral("数据恢复失败！");
inline const QString kDatabaseInUseText = QStringLiteral("其他站点正在使用数据库！");
// A restore loads a file made elsewhere: never with the rights of a superuser.
inline const QString kSuperuserRestoreText = QStringLiteral("数据库用户是超级用户，不能恢复数据！请用店铺自己的数据库用户连接。");

struct RestoreRequest {
    QString chosenFile;     // from the open-file dialog
    QString updateProgram;  // the Update executable beside the program
    QDateTime localNow;     // stamp of the safety backup
};

struct RestoreOutcome {
    OpResult result;
    bool endProgram = false;  // after success: "软件退出后重新进入！", then the program ends
};

// Where a restore may be made to fail, for tests: called with the phase's name; throwing there
// counts as that phase failing.
void SetRestoreFaultHook(std::function<void(const QString& phase)> hook);

// Station flag sy_bf. An SQLite file or, on a server, a dump of pg_dump's custom format.
RestoreOutcome RestoreDatabase(Database& live, ProgramFolder& folder, const Session& session, const RestoreRequest& request);

// Temporaries a restore that was cut off left: files beside the database file, or the server's
// scratch schema.
void RemoveRestoreLeftovers(Database& db);

}  // namespace qarvo
