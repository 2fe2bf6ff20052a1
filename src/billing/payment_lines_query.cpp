/*
 * Reads the payment lines of a period, narrowed by optional filters, together with the method
 * choices for that query. QueryPaymentLines checks the right itself, then builds the statement and
 * its parameters side by side and streams the rows into compact structs. A database error on the
 * way is logged and becomes a failed result.
 */
#include "billing/payment_lines_query.h"

#include "admin/operators.h"
#include "admin/permission_check.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/shared_texts.h"

#include <QSqlQuery>

namespace qarvo {

namespace {

// Fixed identifiers only: they are spliced into the statement.
QString timeColumn(PaymentTimeKind kind) {
    // Checkout leaves the switch and shares the final return, so a value outside the enumeration
    // also yields a real column.
    switch (kind) {
    case PaymentTimeKind::Handover: return QStringLiteral("jbsj");
    case PaymentTimeKind::DailyClose: return QStringLiteral("fkrj");
    case PaymentTimeKind::Checkout: break;
    }
    return QStringLiteral("Created");
}

}  // namespace

const QStringList& PaymentTimeKinds() {
    static const QStringList kinds{QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")};
    return kinds;
}

OpResult OpenPaymentLines(const Session& session) { return RequirePermission(session, kPaymentLinesRight); }

QStringList PaymentMethodChoices(Database& db) {
    QStringList out{kAllMethodsChoice};
    for (const Row& row : db.query(QStringLiteral("SELECT Fkfsmc FROM Fkfs ORDER BY fkfspl, FKbm")))
        out << row.text(QStringLiteral("Fkfsmc"));
    return out;
}

PaymentLinesResult QueryPaymentLines(Database& db, const Session& session, const PaymentLinesFilter& filter) {
    if (OpResult right = OpenPaymentLines(session); !right)
        return {right, {}};
    const QString at = timeColumn(filter.timeKind);
    // Both bounds are inclusive. A line with NULL in the chosen column matches no period, so by
    // handover time only lines that have one are found.
    QString sql = QStringLiteral("SELECT fkmc, fkje, Created, Users, syd, jbsj, jbbc, fkrj FROM Fkmx WHERE %1 >= ? AND %1 <= ?")
                      .arg(at);
    // Values are bound by position: each condition added below must append its "?" and its value
    // in the same order.
    Params params{filter.from, filter.to};
    if (!filter.method.isEmpty()) {
        sql += QStringLiteral(" AND fkmc = ?");
        params << filter.method;
    }
    if (filter.invoicedOnly)
        sql += QStringLiteral(" AND Fkfp = TRUE");
    if (!filter.operatorNo.isEmpty()) {
        sql += QStringLiteral(" AND Users = ?");
        params << filter.operatorNo;
    }
    AddContainsAny(db.dialect(), filter.guest, {QStringLiteral("Fkkhbh"), QStringLiteral("Fkkhxm"), QStringLiteral("Fkxmjp")},
                   sql, params, QStringLiteral("Fkkhbh"));
    // row_key breaks ties, so lines with equal times keep the same order from one query to the
    // next.
    sql += QStringLiteral(" ORDER BY %1, row_key").arg(at);

    PaymentLinesResult out;
    try {
        // Read by position, as PaymentLineFrom reads by name, with the texts that repeat kept once:
        // a year is hundreds of thousands of lines.
        SharedTexts shared;
        // The indexes follow the SELECT list above, from fkmc at 0 to fkrj at 7; reordering that
        // list means renumbering here.
        const auto read = [&](const QSqlQuery& row) {
            const auto text = [&](int i) { return shared(row.value(i).toString().trimmed()); };
            PaymentLine p;
            p.method = text(0);
            p.amount = StoredMoney(row.value(1), QStringLiteral("fkje"));
            p.paidAt = StoredDateTime(row.value(2));
            p.operatorNo = text(3);
            p.station = text(4);
            p.handedOverAt = StoredDateTime(row.value(5));
            p.shift = text(6);
            p.closedAt = StoredDateTime(row.value(7));
            out.lines.push_back(std::move(p));
        };
        try {
            db.forEachRow(sql, params, read);
        } catch (const ConnectionLost&) {
            // Once more when the connection came straight back, as Database::query does.
            if (db.inTransaction() || db.connectionLost())
                throw;
            // The broken pass may already have appended lines. Without the clear, a loss after 500
            // of 800 rows would end in 1300 lines, 500 of them twice.
            out.lines.clear();
            db.forEachRow(sql, params, read);
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QueryPaymentLines"), e);
        // Returns a new result with no lines instead of |out|, so a partly read period is not
        // mistaken for a complete one.
        return {OpResult::failure(kOperationFailedText), {}};
    }
    return out;
}

}  // namespace qarvo
