#pragma once
// "数据恢复" on a server database. The dump is restored into a scratch schema in one
// transaction, brought to the current version there by the upgrade program, and only then
// swapped with the live schema by two renames in one transaction.

#include "maintenance/restore.h"

namespace qarvo {

using RestorePhaseFn = std::function<void(const QString& phase)>;

// The live tables must be in the connection's own schema, and no other workstation connected.
RestoreOutcome RestoreServerDatabase(Database& live, ProgramFolder& folder, const RestoreRequest& request,
                                     const RestorePhaseFn& phase);

// The scratch schema a cut-off restore left; dropped only while no other connection is open,
// since a restore in progress always holds one.
void RemoveServerRestoreLeftovers(Database& live);

}  // namespace qarvo
