/*
 * Decides whether an operator may enter and marks the session accordingly. Login checks in a fixed
 * order: number given, not in use elsewhere, password, rights; each refusal carries the step that
 * tells the window how to go on. CheckOperatorPassword is the part that needs no session and
 * writes nothing, so it can also be used alone.
 */
#include "admin/login.h"

#include "admin/rights.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/settings_file.h"

#include <QFileInfo>

namespace qarvo {

LoginOutcome Login(Database& db, Session& session, const QString& staffNo, const QString& password,
                   const InUseElsewhere& inUseElsewhere) {
    const QString no = staffNo.trimmed();
    session.operatorNo = no;
    auto refuse = [](const char* text, LoginStep step) {
        return LoginOutcome{OpResult::failure(QString::fromUtf8(text)), step};
    };
    if (no.isEmpty())
        return refuse("用户名不能为空！", LoginStep::StaffNo);

    // Cleared before the other workstations are asked, so that an answer from an earlier attempt
    // is not mistaken for one to this question.
    session.loginAnswer.clear();
    // An empty function skips this check altogether.
    if (inUseElsewhere && inUseElsewhere(no))
        return refuse("此用户名正在使用,不能重复登陆！", LoginStep::StaffNo);

    QVariant storedValue;
    if (LoginOutcome checked = CheckOperatorPassword(db, no, password, &storedValue); !checked.result)
        return checked;
    // A password kept in clear from before hashing is replaced by its hash once it has matched;
    // the login does not depend on that write.
    if (IsPlainPassword(storedValue.toString())) {
        try {
            // The old value in the WHERE clause makes the update miss if the password was changed
            // since it was read, so a newer one is not overwritten.
            db.exec(QStringLiteral("UPDATE users SET user_pass = ? WHERE user_bh = ? AND user_pass = ?"),
                    {HashPassword(password), no, storedValue});
        } catch (const std::exception& error) {
            LogFailure(QStringLiteral("Login"), error);
        }
    }

    const OpResult rights = LoadRights(db, session, no);
    if (!rights)
        return {rights, LoginStep::Fatal};

    // If writing the log row throws, the next line is not reached and this call does not mark the
    // session as logged in.
    WriteLog(db, no, QStringLiteral("操作员") + no + QStringLiteral("登录系统"), QStringLiteral("DL"));
    session.loggedIn = true;
    return {OpResult::success(), LoginStep::Done};
}

LoginOutcome CheckOperatorPassword(Database& db, const QString& staffNo, const QString& password, QVariant* storedPassword) {
    auto refuse = [](const char* text) { return LoginOutcome{OpResult::failure(QString::fromUtf8(text)), LoginStep::Password}; };
    const auto users = db.query(QStringLiteral("SELECT user_ztmc, user_pass FROM users WHERE user_bh = ?"), {staffNo.trimmed()});
    // Anything but exactly one row is refused, so a number that occurs twice is treated like an
    // unknown one.
    if (users.size() != 1)
        return refuse("当前用户不存在！");
    const Row& user = users.front();
    // Any status other than this text, an empty one included, counts as disabled. It is tested
    // before the password, so a disabled operator gets this message whatever he typed.
    if (user.text(QStringLiteral("user_ztmc")) != QStringLiteral("可用"))
        return refuse("当前用户已被停用！");
    if (!PasswordMatches(user.text(QStringLiteral("user_pass")), password))
        return refuse("用户密码错误！");
    // The raw database value is handed out, not its text, because Login binds it again as the
    // comparison value of its update.
    if (storedPassword)
        *storedPassword = user.value(QStringLiteral("user_pass"));
    return {OpResult::success(), LoginStep::Done};
}

std::vector<OperatorEntry> LoginOperators(Database& db) {
    std::vector<OperatorEntry> entries;
    for (const Row& row : db.query(QStringLiteral("SELECT user_bh, user_mc FROM users ORDER BY user_bh")))
        entries.push_back({row.text(QStringLiteral("user_bh")), row.text(QStringLiteral("user_mc"))});
    return entries;
}

QString BuildLine(const QString& programFile) {
    const QFileInfo file(programFile);
    // A path that names a folder fails here as well as one that does not exist.
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("文件名称被更改,未知创建时间");
    return QStringLiteral("版本号") + QStringLiteral("V4.6") + QStringLiteral(" 创建时间") +
           file.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace qarvo
