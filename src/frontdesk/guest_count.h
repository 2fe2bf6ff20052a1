#pragma once
// How many guests a room or a reservation may hold: a hard ceiling against slips of the keyboard,
// and a question when the count is more than the rooms' beds.

#include "data/result.h"

#include <QString>
#include <QStringList>

namespace qarvo {

class Database;
class Prompter;

inline constexpr int kMostGuests = 999;
inline const QString kTooManyGuestsText = QStringLiteral("人数过多，最多999人！");

// Refuses more than kMostGuests; asks when |persons| is more than the beds of |rooms| (rooms
// without a bed count are not counted). An empty message when the operator said No.
OpResult CheckGuestCount(Database& db, Prompter& prompter, int persons, const QStringList& rooms);

}  // namespace qarvo
