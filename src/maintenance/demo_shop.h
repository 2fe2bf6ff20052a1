#pragma once
// A small believable shop for a newcomer: areas, room types and rooms, technicians and
// attendants, service items, VIP levels and members, payment methods, a second cashier station,
// and a few rooms already open with technicians on the clock.

#include "data/result.h"

namespace qarvo {

class Database;
struct Session;

// Fills an empty shop in one transaction; refuses when rooms already exist. Areas, room types,
// rooms, categories, units, items, positions and employees are written through the setup forms'
// own save operations, as the super-user with the setup rights.
OpResult LoadDemoShop(Database& db);

}  // namespace qarvo
