/*
 * Checks the password of the session's operator against the users table and records the unlocking
 * in xtrz. The row is read afresh on each attempt, so a changed password or status counts at once.
 */
#include "admin/screen_lock.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/password_hash.h"

namespace qarvo {

OpResult Unlock(Database& db, const Session& session, const QString& password, const QDateTime& workstationTime) {
    const auto users = db.query(QStringLiteral("SELECT user_ztmc, user_pass FROM users WHERE user_bh = ?"),
                                {session.operatorNo});
    if (users.size() != 1)
        return OpResult::failure(QStringLiteral("当前用户不存在！"));
    const Row& user = users.front();
    // An operator disabled while the screen was locked does not get back in, even with the right
    // password.
    if (user.text(QStringLiteral("user_ztmc")) != QStringLiteral("可用"))
        return OpResult::failure(QStringLiteral("当前用户已被停用！"));
    if (!PasswordMatches(user.text(QStringLiteral("user_pass")), password))
        return OpResult::failure(QStringLiteral("用户密码错误！"));
    try {
        // The lock keeps its own columns: the operator goes into xtrz_user, not xtrz_Czy.
        db.exec(QStringLiteral("INSERT INTO xtrz (xtrz_user, xtrz_sj, xtrz_nr) VALUES (?, ?, ?)"),
                {session.operatorNo, workstationTime, QStringLiteral("锁屏后进入系统")});
    } catch (const DbError& e) {
        // Only logged: the password was right, so a missing log row must not keep the operator
        // out.
        LogFailure(QStringLiteral("Unlock"), e);
    }
    return OpResult::success();
}

}  // namespace qarvo
