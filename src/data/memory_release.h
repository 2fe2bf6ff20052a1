#pragma once
// A window that held a large result (a year of report rows) has closed: the connection's page
// cache and the heap its rows freed go back to the system, so the process's memory drops back
// instead of staying at its peak.

namespace qarvo {

class Database;

void ReleaseFreedMemory(Database& db);

}  // namespace qarvo
