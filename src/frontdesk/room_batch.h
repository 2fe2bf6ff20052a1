#pragma once
// Adding a numbered range of rooms at once (批量添加客房).

#include "admin/session.h"
#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
class Prompter;

struct RoomBatch {
    QString letter;        // 房号字母
    QString start;         // 起始房号
    QString end;           // 终至房号
    QString typeCode;
    QString areaCode;
    QString building;
    QString floor;
    QString beds = QStringLiteral("2");
    QString deskPrinter;   // BF_ZF
    QString roomPrinter;   // BF_Bf
    bool doorLock = false;
    bool skipFours = false;     // 不生成含4的房号
    bool skipSevens = false;    // 不生成含7的房号
    bool letterAfter = false;   // 房号字母放房号后面
    bool deleteEarlier = false; // 删除以前的房号
};

// The code of room number n: at least three digits, the trimmed letter before or after them.
QString BatchRoomCode(const QString& letter, qint64 number, bool letterAfter);

enum class BatchField { None, Start, End, Type, Area };

// One batch adds at most this many numbers, so a mistyped end cannot hold the write lock for ever.
inline constexpr int kMaxBatchRooms = 999;

struct RoomBatchResult {
    OpResult outcome;  // "批量设置完成！" on success
    BatchField focus = BatchField::None;
    int added = 0;
};

// Ranges of more than kMaxBatchRooms numbers are refused before anything is asked or written.
// All or nothing: the optional deletion of the earlier rooms and every insert run in one
// transaction. Deleting earlier rooms is refused while any room is not free, and asked first.
RoomBatchResult BatchAddRooms(Database& db, const Session& session, Prompter& prompter, const RoomBatch& batch);

}  // namespace qarvo
