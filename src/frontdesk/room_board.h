#pragma once
// The room board's data: room-type tabs, tiles of the workstation's area, counts per state, and
// the timed work (rooms left to clean, expired reservations, arrival reminders). Every read is
// set-based: one query whatever the number of rooms.

#include "data/money.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;

enum RoomState { kRoomFree = 0, kRoomOccupied = 1, kRoomReserved = 3, kRoomRepair = 4, kRoomCleaning = 5, kRoomSpecial = 7 };

inline const QString kAllRoomTypes = QStringLiteral("ALL");

struct RoomTypeTab {
    QString code;     // "ALL" or BFLB.BFLb_id
    QString caption;  // "所有房间[F3]" or BFLB_mc + "[F3]"
};

struct RoomTile {
    QString code;      // BF_bm
    QString name;      // bf_mc
    QString typeName;  // BFLB_mc
    QString beds;      // BF_Bed
    int state = kRoomFree;
    QString lines() const;  // the three lines a tile shows
};

// The state filter buttons, in bar order, with the state each selects (-1 = all).
struct StateFilter {
    const char* label;
    int state;
};
const std::vector<StateFilter>& StateFilters();

struct RoomCounts {
    int all = 0;
    int byState[8] = {};  // index = state; -1 counts as free
    QString label(const StateFilter& filter) const;  // e.g. "空闲(12)"
};

std::vector<RoomTypeTab> RoomTypeTabs(Database& db);
// Rooms of |area|, of one type (or "ALL"), in one state (or -1), in order of creation.
std::vector<RoomTile> LoadRoomTiles(Database& db, const QString& area, const QString& typeCode, int state);
// Current rows of the listed rooms (any area), for recolouring their tiles.
std::vector<RoomTile> ReloadRooms(Database& db, const QStringList& codes);
RoomCounts LoadRoomCounts(Database& db, const QString& area);

// Timer1: rooms in the cleaning state for at least |minutes| become free (0 = never). Returns the
// rooms freed.
QStringList FreeCleanedRooms(Database& db, int minutes);
// Timer3: pending reservations whose hold time has passed expire and their reserved rooms turn
// free. Returns the rooms freed.
QStringList ExpireReservations(Database& db);
// Timer3: rooms of |area| with a pending reservation whose arrival (less its reminder minutes)
// has come: their tiles blink.
QSet<QString> RoomsAwaitingArrival(Database& db, const QString& area);

// Every occupied room of every area, with when it was opened and what its pending lines come to
// so far (Σ xfje of its Tlbxf lines), in order of opening. One query whatever the number of rooms.
struct RunningRoom {
    QString code, name, typeName;
    QDateTime openedAt;  // BF_Start
    Money running;
};
std::vector<RunningRoom> LoadOpenRooms(Database& db);

// Room lists "|101||102|": letters compared without regard to case.
bool RoomListContains(const QString& list, const QString& code);

}  // namespace qarvo
