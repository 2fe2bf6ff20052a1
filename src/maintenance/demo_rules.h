#pragma once
// The demo shop's business rules, set through the setup windows' own save operations: VIP levels
// whose recharges carry a bonus and whose members get a discount, points at checkout, the
// technicians' and attendants' commission plans and the card-sale commissions.

#include <QString>
#include <map>

namespace qarvo {

class Database;

// |categories|: category code by its demo name ("足疗", "按摩", ...). Inside the caller's
// transaction, as the demo's super-user; the items and positions must be there already. Throws on
// a refused save.
void AddDemoRules(Database& db, const std::map<QString, QString>& categories);

}  // namespace qarvo
