/*
 * Turns the lookup of one right in the session into success or the shared refusal text.
 */
#include "admin/permission_check.h"

#include "admin/session.h"
#include "data/messages.h"

namespace qarvo {

OpResult RequirePermission(const Session& session, const QString& column) {
    return session.permissions.has(column) ? OpResult::success() : OpResult::failure(kNoRightText);
}

}  // namespace qarvo
