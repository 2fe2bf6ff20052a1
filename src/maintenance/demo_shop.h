#pragma once
// A small believable shop for a newcomer: areas, room types and rooms, technicians and
// attendants, service items, VIP levels, commission plans, payment methods, a second cashier
// station, three weeks of business with its members and daily handovers, and a few rooms already
// open with technicians on the clock.

#include "data/result.h"

namespace qarvo {

class Database;
struct Session;

// Fills an empty shop in one transaction; refuses when rooms already exist. The set-up is written
// through the setup forms' own save operations and the history through the desk's operations, as
// the super-user with their rights, each at the moment it happened.
OpResult LoadDemoShop(Database& db);

// Whether LoadDemoShop made this shop (a parameter row of its own marks it).
bool IsDemoShop(Database& db);

// "--demo" at start: fills an empty shop; a shop the demonstration made stays a demonstration;
// any other shop is left exactly as it is — no demo rows, no simulated fingerprint reader.
struct DemoStart {
    bool active = false;  // the simulated fingerprint reader and its window may be used
    QString message;      // for the status bar when the demo was not loaded
};
DemoStart StartDemo(Database& db);

inline const QString kDemoNotLoadedText = QStringLiteral("演示数据未载入：数据库中已有营业数据。");

}  // namespace qarvo
