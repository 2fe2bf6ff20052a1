#pragma once
// What holds for a whole shop after every commit, whatever crashed or raced: bills paid in full,
// every booked line counted once, rooms, groups and technicians consistent, numbers unique,
// card balances, card points and agreement accounts equal to their history, shifts equal to their bills.
// Used by the crash and many-workstation tests and by their benchmarks.

#include <QStringList>
#include <vector>

namespace qarvo {

class Database;

// One text per broken statement, naming what breaks it; empty when the shop is sound. With
// |memberDb| (a member database shared with other shops) the shifts' recharges are read there,
// and card balances are left to SharedMemberViolations.
QStringList ShopInvariantViolations(Database& db, Database* memberDb = nullptr);

// Shops sharing |members|: every card balance equals its opening balance plus its recharges and
// withdrawals less its card payments at all |shops|, and no member transaction of theirs is left
// prepared.
QStringList SharedMemberViolations(Database& members, const std::vector<Database*>& shops);

}  // namespace qarvo
