#pragma once
// Who this workstation is: its cashier station and area as System.ini names them.

#include "admin/session.h"

namespace qarvo {

class Database;
class SettingsFile;

// Reads sydbm / syqx (default "0000") and the matching Syd and bmgl rows. A missing row leaves
// the flags false and the names empty.
Workstation LoadWorkstation(Database& db, const SettingsFile& system, const QString& address);

// Status-bar texts of the workstation panes.
QString StationPaneText(const Workstation& workstation);  // "收银点:" + name
QString AreaPaneText(const Workstation& workstation);     // "收银区域:" + name

}  // namespace qarvo
