#pragma once
// Which cashier area's rooms this workstation's board shows (System.ini [syqx] syqx).

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <vector>

namespace qarvo {

class Database;
class SettingsFile;

struct AreaChoice {
    QString code;  // bmgl.PartCode
    QString name;  // bmgl.Partname
};

std::vector<AreaChoice> LoadAreaChoices(Database& db);  // every bmgl record, by code

// The entry to preselect: the current area, else the first entry (-1 when the list is empty).
int PreselectArea(const std::vector<AreaChoice>& choices, const QString& currentCode);

// Writes the choice to System.ini and makes it this workstation's area at once.
// Fails with "保存失败！" when the settings file cannot be written; the session is then unchanged.
OpResult SaveWorkstationArea(SettingsFile& system, Session& session, const AreaChoice& choice);

}  // namespace qarvo
