/*
 * Small lookups for the staff windows: the delete question, the name stamped for the operator, and
 * two options read from the workstation's settings.
 */
#include "staff/staff_common.h"

#include "admin/session.h"
#include "data/database.h"
#include "data/settings_file.h"

namespace qarvo {

QString DeleteNodeQuestion(const QString& name) {
    return QStringLiteral("真的要删除 ") + name + QStringLiteral(" 吗？");
}

QString OperatorName(Database& db, const Session& session) {
    const auto row = db.queryOne(QStringLiteral("SELECT user_mc FROM users WHERE user_bh = ?"), {session.operatorNo});
    // A row with a blank name is treated like a missing row, so the caller gets the staff number.
    if (row && !row->text(QStringLiteral("user_mc")).isEmpty())
        return row->text(QStringLiteral("user_mc"));
    return session.operatorNo;
}

std::optional<int> CustomFontSize(const SettingsFile& system) {
    if (!system.flag(QStringLiteral("Fontcheck"), QStringLiteral("Fontcheck1"), false))
        return std::nullopt;
    const int size = system.integer(QStringLiteral("Font"), QStringLiteral("Font1"), 9);
    // QFont needs a point size above zero, so a stored 0 or -3 becomes 9.
    return size > 0 ? size : 9;
}

bool AutoInputMethod(const SettingsFile& system) {
    return system.flag(QStringLiteral("GXsrfAuto"), QStringLiteral("GXsrfAuto1"), false);
}

}  // namespace qarvo
