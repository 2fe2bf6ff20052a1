#pragma once
// Units of measure (jldw); items store the unit's name.

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

struct ItemUnit {
    QString code;  // dwcode: "yymmdd" + 4 digits
    QString name;  // dwmc
};

std::vector<ItemUnit> LoadUnits(Database& db);  // by code

// Adds a unit under the next day number; the name must be new.
OpResult AddUnit(Database& db, const Session& session, const QString& name);

// Deletes after the operator's Yes; nullopt = no row selected.
OpResult DeleteUnit(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& code);

}  // namespace qarvo
