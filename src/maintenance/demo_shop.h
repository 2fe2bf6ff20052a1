#pragma once
// A small believable shop for a newcomer: areas, room types and rooms, technicians and
// attendants, service items, VIP levels and members, payment methods, a second cashier station,
// and a few rooms already open with technicians on the clock.

#include "data/result.h"

namespace qarvo {

class Database;
struct Session;

// Fills an empty shop in one transaction; refuses when rooms already exist.
OpResult LoadDemoShop(Database& db);

}  // namespace qarvo
