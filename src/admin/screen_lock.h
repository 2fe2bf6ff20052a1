#pragma once
// Unlocking the locked screen: only the logged-in operator's own password opens it.

#include "admin/session.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

class Database;

// Checks the logged-in operator and his password; on success writes the xtrz row
// "锁屏后进入系统" stamped with |workstationTime| (a failing insert does not keep the lock).
OpResult Unlock(Database& db, const Session& session, const QString& password, const QDateTime& workstationTime);

}  // namespace qarvo
