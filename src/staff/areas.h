#pragma once
// Cashier areas (bmgl): the branches or areas of the shop that rooms, stations and issued
// member cards belong to. Built-in areas cannot be deleted.

#include "data/result.h"
#include "staff/staff_common.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kAreaNote = QStringLiteral("注：异地连锁会员需要用到该信息来区分分店");

struct Area {
    QString code;     // PartCode
    QString name;     // Partname
    QString head;     // partfzr, person in charge
    bool builtIn = false;  // partSys
    int state = 1;    // partstatus: index into AreaStates()
};

// "禁用", "启用", by partstatus.
const QStringList& AreaStates();
QString AreaStateText(int state);

std::vector<Area> LoadAreas(Database& db);
std::optional<Area> FindArea(Database& db, const QString& code);

// The next code ("00" template); empty when the largest one does not end in digits.
QString ProposeAreaCode(Database& db);

enum class AreaField { None, Code, Name };

struct AreaSaved {
    OpResult result;
    AreaField field = AreaField::None;
};

// "确认[F2]": a new area is never built in; an edited one keeps its built-in flag. Logs
// "修改区域 " + previous name + "为" + new name (SCXG) once saved; "操作失败！" on error.
AreaSaved SaveArea(Database& db, const Session& session, EntryMode mode, const Area& area);

// "删除": needs a row, refused for a built-in area, asks first.
OpResult DeleteArea(Database& db, const Session& session, const QString& code, Prompter& prompter);

}  // namespace qarvo
