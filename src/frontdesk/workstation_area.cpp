/*
 * Lists the areas from the database, picks the row to show first, and stores the operator's choice
 * in the settings file before the session, so a failed write leaves both on the old area.
 */
#include "frontdesk/workstation_area.h"

#include "data/database.h"
#include "data/settings_file.h"

namespace qarvo {

std::vector<AreaChoice> LoadAreaChoices(Database& db) {
    std::vector<AreaChoice> choices;
    for (const Row& row : db.query(QStringLiteral("SELECT PartCode, Partname FROM bmgl ORDER BY PartCode")))
        choices.push_back({row.text(QStringLiteral("PartCode")), row.text(QStringLiteral("Partname"))});
    return choices;
}

int PreselectArea(const std::vector<AreaChoice>& choices, const QString& currentCode) {
    // Only currentCode is trimmed. With codes 01 and 02, " 02 " gives 1 and an unknown code gives
    // 0.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].code == currentCode.trimmed())
            return int(i);
    return choices.empty() ? -1 : 0;
}

OpResult SaveWorkstationArea(SettingsFile& system, Session& session, const AreaChoice& choice) {
    if (!system.setText(QStringLiteral("syqx"), QStringLiteral("syqx"), choice.code))
        return OpResult::failure(QStringLiteral("保存失败！"));
    session.workstation.areaCode = choice.code;
    session.workstation.areaName = choice.name;
    return OpResult::success();
}

}  // namespace qarvo
