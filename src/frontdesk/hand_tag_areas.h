#pragma once
// Hand-tag areas (table Area): the areas a cashier station is placed in. Kept with the room
// setup, under the same right (spsz).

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
class SettingsFile;

inline const QString kAreaOpen = QStringLiteral("开");
inline const QString kAreaClosed = QStringLiteral("关");

struct HandTagArea {
    QString code;   // qybm
    QString name;   // qymc
    QString state;  // dqzt: "开" or "关"
    QString operatorNo;
    QDateTime created;
    bool builtIn = false;  // xtmr
};

std::vector<HandTagArea> LoadHandTagAreas(Database& db, bool hideClosed);

// The next area code ("00" template); empty when it cannot be proposed.
QString SuggestHandTagAreaCode(Database& db);

enum class HandTagAreaField { None, Code, Name };

struct HandTagAreaSaveResult {
    OpResult outcome;
    HandTagAreaField focus = HandTagAreaField::None;
};

HandTagAreaSaveResult SaveHandTagArea(Database& db, const Session& session, RoomSetupMode mode, const QString& code,
                                      const QString& name, bool open);

// Whether the selected area (nullopt = no row) may be opened for modifying.
OpResult CheckModifyHandTagArea(Database& db, const Session& session, const std::optional<QString>& code);

// Built-in areas and areas a cashier station is placed in are never deleted.
OpResult DeleteHandTagArea(Database& db, const Session& session, Prompter& prompter,
                           const std::optional<QString>& code);

// The window's "不显示关闭的区域" box (System.ini [spStop] spStop).
bool ReadHideClosedAreas(const SettingsFile& system);
void WriteHideClosedAreas(SettingsFile& system, bool hide);

}  // namespace qarvo
