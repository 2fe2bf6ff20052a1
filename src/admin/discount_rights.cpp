/*
 * Lists the discount schemes that can be granted and rewrites the set one operator holds in ZKQx.
 * SetDiscountRights takes the complete new selection, not a change to the old one, and checks the
 * permission before it touches a row.
 */
#include "admin/discount_rights.h"

#include "admin/operators.h"
#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

namespace qarvo {

std::vector<GrantableScheme> GrantableSchemes(Database& db) {
    // "Not after today": anything before tomorrow's midnight, whatever its time of day.
    const QDateTime tomorrow(ServerDate(db).addDays(1), QTime(0, 0));
    std::vector<GrantableScheme> schemes;
    // With a server date of 5 March the bound is 6 March 00:00: a scheme starting on 5 March at
    // 18:00 is listed, one starting on 6 March at 00:00 is not. The code settles the order of
    // equal start times.
    const auto rows = db.query(QStringLiteral("SELECT zkfsbm, zkfsmc, zkBeg FROM zkfs WHERE djLb = ? AND zkBeg < ? "
                                              "ORDER BY zkBeg, zkfsbm"),
                               {QStringLiteral("NORMAL"), tomorrow});
    for (const Row& row : rows)
        schemes.push_back({row.text(QStringLiteral("zkfsbm")), row.text(QStringLiteral("zkfsmc")),
                           row.dateTime(QStringLiteral("zkBeg"))});
    return schemes;
}

OpResult SetDiscountRights(Database& db, const Session& session, const QString& staffNo,
                           const std::vector<GrantableScheme>& chosen) {
    if (OpResult right = RequirePermission(session, kOperatorSetupRight); !right)
        return right;
    try {
        // Delete and inserts share one transaction, so a failing insert does not leave the
        // operator with half a set. An empty |chosen| simply takes all his rights away.
        RunWriteTransaction(db, [&] {
            db.exec(QStringLiteral("DELETE FROM ZKQx WHERE ZKgh = ?"), {staffNo});
            for (const GrantableScheme& scheme : chosen)
                db.exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES (?, ?, ?)"),
                        {staffNo, scheme.code, scheme.name});
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SetDiscountRights"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

QString DiscountRightsHeading(const QString& operatorName) {
    return QStringLiteral("操作员[") + operatorName + QStringLiteral("]的折扣权限，请在下面选择");
}

}  // namespace qarvo
