#pragma once
// Transfer of part or all of a pending line to another occupied room (消费转账).

#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
struct Session;

struct TransferRequest {
    qint64 rowKey = 0;     // the line to transfer from
    QString quantity;      // 转出数量 as typed
    QString targetRoom;    // 转入房间
};

enum class TransferField { None, Quantity, TargetRoom };

struct TransferOutcome {
    OpResult result;
    TransferField focus = TransferField::None;
    QString newNumber;  // Pkid of the line written on the target room
    bool movedTechnicians = false;  // a technician's room changed: the technician board must be read again
};

// Moves at most the line's net quantity to the target room's bill group in one transaction, with
// its stock unchanged; a whole line takes its technician rows along. Logs "QTCZ".
TransferOutcome TransferLine(Database& db, const Session& session, const TransferRequest& request);

}  // namespace qarvo
