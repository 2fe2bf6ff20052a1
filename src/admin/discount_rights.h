#pragma once
// The discount schemes an operator may grant at checkout (ZKQx), chosen as a whole.

#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace qarvo {

class Database;
struct Session;

struct GrantableScheme {
    QString code;
    QString name;
    QDateTime start;
};

// Every "NORMAL" scheme that has started by today (server date), by start date. Expired
// schemes stay listed; checkout itself checks the end date.
std::vector<GrantableScheme> GrantableSchemes(Database& db);

// Replaces all discount rights of |staffNo| by |chosen| in one transaction ("操作失败！"); needs
// the operator-setup right.
OpResult SetDiscountRights(Database& db, const Session& session, const QString& staffNo,
                           const std::vector<GrantableScheme>& chosen);

// Heading of the dialog: "操作员[" + name + "]的折扣权限，请在下面选择".
QString DiscountRightsHeading(const QString& operatorName);

}  // namespace qarvo
