#pragma once
// The shift lock: a bill and all its rows land in exactly one shift. Settlements, cancellations
// and card money (issue, recharge, withdrawal) take it shared; the handover takes it exclusively.
// Call inside the write transaction; it is released at commit or rollback. SQLite's write
// transaction already serialises them, so there it costs nothing.

namespace qarvo {

class Database;

void TakeShiftLockShared(Database& db);
void TakeShiftLockExclusive(Database& db);

}  // namespace qarvo
