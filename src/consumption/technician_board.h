#pragma once
// The technician board's data: kind tabs, technician tiles in queue order, the running turns of
// the side panel with their time windows and searches, and the clock-off of finished turns.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;

struct TechnicianKindTab {
    QString code;     // zwjb.kinid
    QString caption;  // kindname + "[F11]"
};

struct TechnicianTile {
    QString staffNo;   // yggh
    QString gender;    // ygxb
    QString state;     // ygStatus: "闲", "忙", "休"
    QString room;      // bfbm
    QString turnKind;  // Ygfwlb
    QString lines() const;  // the three lines a tile shows
    QString hint() const;   // "房间" + room
};

struct RunningTurn {
    QString consumptionNo;  // xfid
    QString staffNo;        // jsgh
    QString staffName;      // jsxm
    QString room;           // Fjh
    QString itemCode;       // Fwbm
    QString itemName;       // Fwmc
    QString state;          // Fwzt
    QDateTime clockOn;      // fwxfsj
    QDateTime clockOff;     // fwxzsj
    int minutesLeft = 0;    // fzs
};

// The side panel's time windows, by index.
struct TimeWindow {
    const char* text;
    int minutes;      // upper bound on the minutes left (inclusive)
    bool above;       // true: more than |minutes| left
};
const std::vector<TimeWindow>& TimeWindows();

std::vector<TechnicianKindTab> TechnicianKindTabs(Database& db);
// Technicians whose position contains |kindCode|, in service ("正常"), newest queue time first.
std::vector<TechnicianTile> LoadTechnicianTiles(Database& db, const QString& kindCode);
std::vector<TechnicianTile> ReloadTechnicians(Database& db, const QStringList& staffNos);

// Turns still running ("计时") inside the time window, filtered by technician and item searches,
// latest clock-off first.
std::vector<RunningTurn> RunningTurns(Database& db, int timeWindow, const QString& technicianSearch,
                                      const QString& itemSearch);
// True when a running turn falls inside the time window (the handle's alert).
bool AnyTurnInWindow(Database& db, int timeWindow);
// Marks turns whose clock-off minute has come as "下钟"; returns how many.
int ClockOffDueTurns(Database& db);

}  // namespace qarvo
