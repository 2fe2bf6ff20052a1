#pragma once
// The page "系统数据维护" of the parameter window: member maintenance, the backup folder, the
// manual backup and the clearing of settled bills.

#include "data/result.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;

// The password a reset card gets: xtcs "QT_KMRMM" Zmvalue, "204817" when unset.
QString DefaultCardPassword(Database& db);

// Member maintenance ("确认初始化") as the page holds it.
struct MemberMaintenance {
    bool resetPassword = false;
    QString resetCard;     // as typed
    bool deleteMember = false;
    QString deleteCard;    // as typed
};

struct MemberMaintenanceOutcome {
    QStringList messages;  // shown in order
    // Which card field to clear and focus after "会员卡不存在！": 1 or 2, 0 for none.
    int clearField = 0;
};

// Needs the system-maintenance right (xtwh) of the page's window. The password reset writes the default password as card passwords are stored (hashed). The
// deletion removes the member with every bill it paid on (each with its lines and all its
// payments), its recharges, points and fingerprints, in one transaction; logged after commit.
MemberMaintenanceOutcome MaintainMembers(Database& db, const Session& session, const MemberMaintenance& request,
                                         Prompter& prompter);

// "确认保存": the backup folder into Dbpth/Dbpath1.
OpResult SaveBackupFolder(ProgramFolder& folder, const QString& path);

// "数据备份" (station flag sy_bf): a checked copy into the backup folder's "yyyy_MM_dd hh_mm_ss"
// folder, after compacting; never pruned. "数据库备份成功！" / "数据库备份失败！"; folder problems
// "不能创建备份路径！", no database "没有找到目标文件！".
OpResult ManualBackup(Database& db, ProgramFolder& folder, const Session& session, const QDateTime& localNow);

// "确认清除" (station flag sy_csh): the settled bills checked out within [from, to], with their
// lines and payments, after two questions. "操作成功！" / "操作失败！".
OpResult ClearSettledBills(Database& db, const Session& session, const QDateTime& from, const QDateTime& to,
                           Prompter& prompter);

}  // namespace qarvo
