#pragma once
// Three weeks of business for the demo shop, played through the desk's own operations at the
// moments they happened: the members' cards issued and recharged, guests checked in, served by
// technicians and settled in cash, by card or by phone, and every evening the shift handed over.
// So every figure agrees with the rows behind it: bills with their payments, cards with their
// history, shifts with their bills, technicians with their commissions.

#include <QDateTime>

namespace qarvo {

class Database;

// Inside the caller's transaction; the rooms, items, staff, rules and payment methods must be
// there already. The days end yesterday; |now| is today's time. Throws on a refused operation.
void AddDemoHistory(Database& db, const QDateTime& now);

}  // namespace qarvo
