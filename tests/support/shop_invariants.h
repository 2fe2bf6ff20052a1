#pragma once
// What holds for a whole shop after every commit, whatever crashed or raced: bills paid in full,
// every booked line counted once, rooms, groups and technicians consistent, numbers unique,
// card balances, card points and agreement accounts equal to their history, shifts equal to their bills.
// Used by the crash and many-workstation tests and by their benchmarks.

#include <QStringList>

namespace qarvo {

class Database;

// One text per broken statement, naming what breaks it; empty when the shop is sound.
QStringList ShopInvariantViolations(Database& db);

}  // namespace qarvo
