#pragma once
// Three weeks of settled business for the demo shop, so every report has something to show: bills
// with their lines and payments, recharges, and the earlier days handed over.

#include <QDateTime>

namespace qarvo {

class Database;

// Inside the caller's transaction; the items, rooms, members and methods must be there already.
void AddDemoHistory(Database& db, const QDateTime& now);

}  // namespace qarvo
