#pragma once
// The rights loader: what the login hands to the main window for the operator who got in.

#include "admin/session.h"
#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;

// The business parameters cached at login (SYZF, HYJFBZ, AFINGER, AJSTC); a missing row reads
// as off / 0. The other cached parameters are left as they are.
void LoadLoginParameters(Database& db, CachedParameters& parameters);

// The operator's permission flags and limits alone (cleared first); the same refusal as below.
OpResult LoadPermissions(Database& db, Permissions& permissions, const QString& staffNo);

// Loads the parameters above and the operator's permission flags (cleared first). Without
// exactly one UserQx row: failure "加载参数失败,请与系统管理员联系！"; the caller ends the program.
OpResult LoadRights(Database& db, Session& session, const QString& staffNo);

}  // namespace qarvo
