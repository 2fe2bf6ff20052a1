#pragma once
// The one refusal of an operation the operator holds no right for.

#include "data/result.h"

#include <QString>

namespace qarvo {

struct Session;

// Checking rooms out ("结账"): the checkout and the rooms it gathers or splits off.
inline const QString kCheckoutRight = QStringLiteral("sfjz");

// Success when the operator holds the right |column| (a UserQx column); otherwise the refusal
// "没有可操作的权限！".
OpResult RequirePermission(const Session& session, const QString& column);

}  // namespace qarvo
