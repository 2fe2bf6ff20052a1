#pragma once
// Operator passwords: the operator's own change, the reset with a daily code, and the daily code
// that unlocks the report designer. Both codes are keyed with a secret of this installation, so
// reading the program does not give them; the reset code also belongs to one operator.

#include "admin/session.h"
#include "data/result.h"

#include <QDate>
#include <QString>

namespace qarvo {

class Database;

enum class PasswordFault {
    None,
    EmptyNew,     // clear the new and confirm fields
    Mismatch,     // clear the new and confirm fields, focus the new one
    WrongOld,     // clear all three, focus the old one
    NoOperator,
};

struct PasswordChangeOutcome {
    OpResult result;
    PasswordFault fault = PasswordFault::None;
};

PasswordChangeOutcome ChangePassword(Database& db, const QString& staffNo, const QString& oldPassword,
                                     const QString& newPassword, const QString& confirmation);

// Sets the password of |staffNo| to the reset code when |typedCode| is today's (server date)
// code for that operator, and logs it under |actingOperator|. A code works once; after
// kMaxWrongResetTries wrong codes the operator's reset is refused for the rest of the day. A
// wrong code only says so.
inline constexpr int kMaxWrongResetTries = 5;
OpResult ResetPassword(Database& db, const QString& actingOperator, const QString& staffNo, const QString& typedCode);

// Accepts today's designer code (workstation date passed in) and logs the entry under
// |operatorNo| with code "DK".
OpResult CheckDesignerCode(Database& db, const QString& operatorNo, const QString& typedCode, const QDate& workstationDate);

struct InstallationCodes {
    OpResult result;
    QString keyHex;        // the installation's secret
    QString resetCode;     // the operator's, valid once on the server's date
    QString designerCode;  // valid on |workstationDate|
};

// Whether |session| may read the installation's codes: the logged-in operator "Admin" only.
bool MayReadInstallationCodes(const Session& session);

// What the super-user reads out to the operator |staffNo| who forgot his password. Refused to
// anyone but the logged-in operator "Admin".
InstallationCodes CodesForSuperUser(Database& db, const Session& session, const QString& staffNo,
                                    const QDate& workstationDate);

// A new random installation key in place of the old one: every reset and designer code worked
// out from the old key stops at once. "更换密钥" of the operator window (Admin only, logged), and
// after every restore, since a backup holds the key it was made with.
OpResult RotateInstallationKey(Database& db, const Session& session);
void ReplaceInstallationKey(Database& db);

}  // namespace qarvo
