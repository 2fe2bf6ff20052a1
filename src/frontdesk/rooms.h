#pragma once
// The room register (BFH): list, add, modify and delete single rooms. Every operation checks the
// room-setup right (spsz) itself, whichever button or key reached it.

#include "admin/session.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

inline const QString kRoomSetupRight = QStringLiteral("spsz");

bool RoomSetupAllowed(const Session& session);

enum class RoomSetupMode { Add, Modify };

// The fields of the room form, as typed.
struct RoomRecord {
    QString code;         // BF_bm
    QString name;         // bf_mc
    QString typeCode;     // Bf_lx = BFLB.BFLb_id
    QString areaCode;     // BF_syd = bmgl.PartCode
    QString tel;          // BF_Tel
    QString lockNo;       // BF_Key
    QString building;     // BF_LD
    QString floor;        // BF_LC
    QString beds = QStringLiteral("2");  // BF_Bed
    QString roomPrinter;  // BF_Bf
    QString deskPrinter;  // BF_ZF
    QString remark;       // Bf_Remark
    bool doorLock = false;  // Bf_Mk
};

// One row of the room grid.
struct RoomListRow {
    qint64 id = 0;  // BF_id
    int status = 0;
    RoomRecord room;
    QString typeName;  // BFLB_mc
    QString areaName;  // Partname
    QDateTime created;
    QDateTime modified;
    QString operatorNo;
};

// Rooms whose type and area both exist, oldest first.
std::vector<RoomListRow> LoadRoomList(Database& db);
std::optional<RoomListRow> LoadRoom(Database& db, qint64 id);

// Tile colour of a room state on the board, as RGB.
std::array<int, 3> RoomStateRgb(int status);

// The next room code ("000" template); empty when it cannot be proposed.
QString SuggestRoomCode(Database& db);

enum class RoomField { None, Code, Type, Area };

struct RoomSaveResult {
    OpResult outcome;
    RoomField focus = RoomField::None;
};

// Validates and writes one room. A duplicate code, also one that another workstation saved a
// moment earlier, gives "客房编号已存在！"; any other failure rolls back with "操作失败！".
RoomSaveResult SaveRoom(Database& db, const Session& session, RoomSetupMode mode, const RoomRecord& room);

// Whether the selected room (by BF_id; nullopt = no row) may be opened for modifying.
OpResult CheckModifyRoom(Database& db, const Session& session, std::optional<qint64> id);

// Deletes a free room after the operator confirms.
OpResult DeleteRoom(Database& db, const Session& session, Prompter& prompter, std::optional<qint64> id);

}  // namespace qarvo
