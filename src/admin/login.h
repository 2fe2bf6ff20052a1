#pragma once
// Logging an operator in at the login window.

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace qarvo {

class Database;
class ProgramFolder;

// Asks the other workstations whether |staffNo| is logged in there and waits for their answers;
// true when one of them (or another login in progress) holds it.
using InUseElsewhere = std::function<bool(const QString& staffNo)>;

enum class LoginStep {
    Done,        // logged in
    StaffNo,     // refused; the operator list takes the focus
    Password,    // refused; the password field takes the focus, its text selected
    Fatal,       // the rights could not be loaded: the program ends after the message
};

struct LoginOutcome {
    OpResult result;
    LoginStep step = LoginStep::Done;
};

// The operator's record and password, reading only: "当前用户不存在！", "当前用户已被停用！",
// "用户密码错误！" (step Password). |storedPassword| receives the stored value on success.
LoginOutcome CheckOperatorPassword(Database& db, const QString& staffNo, const QString& password,
                                   QVariant* storedPassword = nullptr);

// The whole login: checks, rights loader, log row "DL". Sets session.operatorNo first, whatever
// the outcome; session.loggedIn only on success.
LoginOutcome Login(Database& db, Session& session, const QString& staffNo, const QString& password,
                   const InUseElsewhere& inUseElsewhere);

struct OperatorEntry {
    QString staffNo;
    QString name;
};

// Every operator for the login list, by staff number.
std::vector<OperatorEntry> LoginOperators(Database& db);

// "版本号V4.6 创建时间" + the file's last-write time, or "文件名称被更改,未知创建时间" without the file.
QString BuildLine(const QString& programFile);

}  // namespace qarvo
