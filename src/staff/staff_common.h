#pragma once
// What the staff windows share: add or edit mode, the rights that guard them, the common
// messages, the operator's name stamped on rows, and this workstation's window options.

#include "data/messages.h"
#include "data/result.h"
#include "data/window_options.h"

#include <QString>

namespace qarvo {

class Database;
struct Session;

enum class EntryMode { Add, Edit };

inline const QString kBuiltInNotEditableText = QStringLiteral("系统默认的目录不能被修改！");
inline const QString kBuiltInNotDeletableText = QStringLiteral("系统默认的目录不能被删除！");
inline const QString kHasChildrenText = QStringLiteral("请删除当前目录下的分类！");

// "区域维护" needs bmwh; employees, positions and the address list need ygsz.
inline const QString kAreaRight = QStringLiteral("bmwh");
inline const QString kEmployeeRight = QStringLiteral("ygsz");

// "真的要删除 " + name + " 吗？"
QString DeleteNodeQuestion(const QString& name);

// The logged-in operator's name (users.user_mc), his staff number when he has no users row.
QString OperatorName(Database& db, const Session& session);

}  // namespace qarvo
