#pragma once
// A second operator authorises a protected step (a forced room-state change) with his password.

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <QStringList>

namespace qarvo {

class Database;

// What the caller does before showing the authorisation window.
void ClearAuthorisation(Session& session);

enum class AuthorisationField { None, Password };

struct AuthorisationOutcome {
    OpResult result;
    AuthorisationField focus = AuthorisationField::None;
};

// On success session.authorisingOperator := |staffNo| and session.authorised := his KFQZ; the
// caller goes on only when session.authorised is true.
AuthorisationOutcome Authorise(Database& db, Session& session, const QString& staffNo, const QString& password);

}  // namespace qarvo
