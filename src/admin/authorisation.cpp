#include "admin/authorisation.h"

#include "data/database.h"
#include "data/password_hash.h"

namespace qarvo {

void ClearAuthorisation(Session& session) {
    session.authorised = false;
    session.authorisingOperator.clear();
}

// Failures return before the session is touched, so an earlier approval survives them. Success
// means the password matched; whether the operator may approve is in session.authorised.
AuthorisationOutcome Authorise(Database& db, Session& session, const QString& staffNo, const QString& password) {
    const QString no = staffNo.trimmed();
    const auto row = db.queryOne(QStringLiteral("SELECT user_ztmc, user_pass, KFQZ FROM users, UserQx "
                                                "WHERE Usercode = user_bh AND user_bh = ?") +
                                     db.dialect().limit(1),
                                 {no});
    // The query joins both tables, so an operator without a UserQx row also counts as unknown.
    if (!row)
        return {OpResult::failure(QStringLiteral("当前用户不存在！")), AuthorisationField::None};
    if (row->text(QStringLiteral("user_ztmc")) != QStringLiteral("可用"))
        return {OpResult::failure(QStringLiteral("当前用户已被停用！")), AuthorisationField::None};
    if (!PasswordMatches(row->text(QStringLiteral("user_pass")), password))
        return {OpResult::failure(QStringLiteral("密码错误！")), AuthorisationField::Password};
    session.authorisingOperator = no;
    session.authorised = row->flag(QStringLiteral("KFQZ"));
    return {OpResult::success(), AuthorisationField::None};
}

}  // namespace qarvo
