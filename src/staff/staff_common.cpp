/*
 * Composes the delete question and finds the operator's name through one bound-parameter query.
 */
#include "staff/staff_common.h"

#include "admin/session.h"
#include "data/database.h"

namespace qarvo {

QString DeleteNodeQuestion(const QString& name) {
    return QStringLiteral("真的要删除 ") + name + QStringLiteral(" 吗？");
}

QString OperatorName(Database& db, const Session& session) {
    // An empty user_mc counts like a missing row, so the number stands in for the name in both
    // cases.
    const auto row = db.queryOne(QStringLiteral("SELECT user_mc FROM users WHERE user_bh = ?"), {session.operatorNo});
    if (row && !row->text(QStringLiteral("user_mc")).isEmpty())
        return row->text(QStringLiteral("user_mc"));
    return session.operatorNo;
}

}  // namespace qarvo
