#pragma once
// Ready-made remark texts (bzsm) filed under the fixed remark lists (Bzlb). Guarded by the
// remark-setup right (smsz).

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

inline const QString kRemarkSetupRight = QStringLiteral("smsz");

struct RemarkList {
    QString code;  // bzbm
    QString name;  // bzmc
};

struct RemarkText {
    QString id;    // "yymmdd" + 4 digits
    QString text;  // mc
    QString list;  // lb
};

std::vector<RemarkList> LoadRemarkLists(Database& db);
std::vector<RemarkText> LoadRemarkTexts(Database& db, const QString& listCode);

enum class RemarkFormMode { Add, Modify };

// |id| is the edited text's id in modify mode. A text equal to another one is refused.
OpResult SaveRemark(Database& db, const Session& session, RemarkFormMode mode, const QString& id,
                    const QString& listCode, const QString& text);

// Deletes after the operator confirms in the tip window; nullopt = no row selected.
OpResult DeleteRemark(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& id);

}  // namespace qarvo
