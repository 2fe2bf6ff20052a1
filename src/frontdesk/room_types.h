#pragma once
// Room types (BFLB): the second page of the room setup and its entry form.

#include "admin/session.h"
#include "data/result.h"
#include "frontdesk/rooms.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

struct RoomType {
    QString code;  // BFLb_id
    QString name;  // BFLB_mc
    QString operatorNo;
    QDateTime created;
    QDateTime modified;
};

std::vector<RoomType> LoadRoomTypes(Database& db);  // by code

// The next type code ("000" template); empty when it cannot be proposed.
QString SuggestRoomTypeCode(Database& db);

enum class RoomTypeField { None, Code, Name };

struct RoomTypeSaveResult {
    OpResult outcome;
    RoomTypeField focus = RoomTypeField::None;
};

// Adds or renames a type and logs "修改客房 " + previous name + "为" + new name.
RoomTypeSaveResult SaveRoomType(Database& db, const Session& session, RoomSetupMode mode, const QString& code,
                                const QString& name);

// Whether the selected type (nullopt = no row) may be renamed: none of its rooms is occupied.
OpResult CheckModifyRoomType(Database& db, const Session& session, const std::optional<QString>& code);

// Deletes a type that no room uses, after the operator confirms.
OpResult DeleteRoomType(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& code);

}  // namespace qarvo
