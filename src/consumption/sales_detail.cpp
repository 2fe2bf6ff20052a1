/*
 * Builds one filtered query over consumption lines and runs it twice, once for the rows and once
 * for their sums. The bill kind picks the table and the time kind picks the column that both
 * bounds the span and orders the result. Filter values are bound as parameters, appended in step
 * with the conditions, so text and parameters must grow together. The staff lists for the window
 * come from ygzl, each behind its "all" entry.
 */
#include "consumption/sales_detail.h"

#include "admin/permission_check.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"

namespace qarvo {

namespace {

// Fixed identifiers only: they are spliced into the statement.
QString timeColumn(SalesTimeKind kind) {
    switch (kind) {
    case SalesTimeKind::Settled: return QStringLiteral("jzsj");
    case SalesTimeKind::HandedOver: return QStringLiteral("jbsj");
    case SalesTimeKind::DailyClose: return QStringLiteral("rjxf");
    // Booked leaves the switch and shares the return below, which also covers a value outside the
    // enum.
    case SalesTimeKind::Booked: break;
    }
    return QStringLiteral("xfsj");
}

QStringList staffChoices(Database& db, const QString& all, const QString& position) {
    QStringList out{all};
    // The position is matched as a contained part without regard to case, so a ygzw of "js01" is
    // found for "JS".
    const QString sql = QStringLiteral("SELECT yggh FROM ygzl WHERE ") + db.dialect().likeNoCase(QStringLiteral("ygzw")) +
                        QStringLiteral(" ORDER BY yggh");
    for (const Row& row : db.query(sql, {Dialect::containsPattern(position)}))
        out << row.text(QStringLiteral("yggh"));
    return out;
}

}  // namespace

// The order must follow SalesTimeKind, because the window casts the chosen index straight to the
// enum: index 2 is HandedOver and searches jbsj.
const QStringList& SalesTimeKinds() {
    static const QStringList kinds{QStringLiteral("加单时间"), QStringLiteral("结账时间"), QStringLiteral("交班时间"),
                                   QStringLiteral("日结时间")};
    return kinds;
}

// Same rule as above for SalesBillKind: index 0 reads lbxf, index 1 reads Tlbxf.
const QStringList& SalesBillKinds() {
    static const QStringList kinds{QStringLiteral("已结账单"), QStringLiteral("未结账单")};
    return kinds;
}

OpResult OpenSalesDetail(const Session& session) { return RequirePermission(session, kSalesDetailRight); }

QStringList SalesTechnicianChoices(Database& db) { return staffChoices(db, kAllTechniciansChoice, QStringLiteral("JS")); }

QStringList SalesAttendantChoices(Database& db) { return staffChoices(db, kAllAttendantsChoice, QStringLiteral("FW")); }

SalesDetailResult QuerySalesDetail(Database& db, const Session& session, const SalesDetailFilter& filter) {
    if (OpResult right = OpenSalesDetail(session); !right)
        return {right, {}, 0, {}};
    const QString table = filter.billKind == SalesBillKind::Pending ? QStringLiteral("Tlbxf") : QStringLiteral("lbxf");
    const QString at = timeColumn(filter.timeKind);
    // Pending lines by settling time for attendant "A1" become " FROM Tlbxf WHERE jzsj >= ? AND
    // jzsj <= ? AND fwygh = ?" with from, to and "A1" bound in that order.
    QString where = QStringLiteral(" FROM %1 WHERE %2 >= ? AND %2 <= ?").arg(table, at);
    Params params{filter.from, filter.to};
    // An empty value adds neither condition nor parameter, which keeps the two in step and means
    // "all".
    const auto exact = [&](const QString& value, const char* column) {
        if (value.isEmpty())
            return;
        where += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(column));
        params << value;
    };
    // A line booked for several technicians keeps them in one field, so one of them alone does not match.
    exact(filter.technician, "jsgh");
    exact(filter.attendant, "fwygh");
    exact(filter.operatorNo, "Users");
    // Takes both the text and the parameters by reference and may extend them, so it has to come
    // before the queries.
    AddContainsAny(db.dialect(), filter.room, {QStringLiteral("fth"), QStringLiteral("xfhb")}, where, params);
    AddContainsAny(db.dialect(), filter.item,
                   {QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("sjdh"), QStringLiteral("jp")}, where, params);

    SalesDetailResult out;
    try {
        // arg() applies to the ORDER BY literal alone, not to the conditions joined before it.
        // row_key settles the order of lines with equal times.
        for (const Row& row : db.query(QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY %1, row_key").arg(at),
                                       params))
            out.lines.push_back(ProblemBillLineFrom(row));
        // The same conditions and parameters are reused so the sums cover the listed rows. SUM
        // over no rows is NULL, which COALESCE turns into 0.
        const std::optional<Row> sums = db.queryOne(
            QStringLiteral("SELECT COALESCE(SUM(xssl), 0) AS sl, COALESCE(SUM(xfje), 0) AS je") + where, params);
        if (sums) {
            out.quantity = sums->number(QStringLiteral("sl"));
            out.amount = sums->money(QStringLiteral("je"));
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QuerySalesDetail"), e);
        // Lines read before the error are dropped, so a failed result never carries a partial list
        // or sums.
        return {OpResult::failure(kOperationFailedText), {}, 0, {}};
    }
    return out;
}

}  // namespace qarvo
