/*
 * Builds the settled-bill report and the detail of a single bill from the Jzzd, Fkmx and lbxf
 * tables. QuerySettledBills reads the payment methods to fix the columns, then the bills, then one
 * sum per bill and method to fill the cells, and last the footer sums; the steps depend on this
 * order because later ones index into what earlier ones collected. The bill list, the cells and
 * the footer share one filter text and one parameter list, so they select by the same conditions.
 * LoadSettledBillDetail splits a bill's lines into ordinary and complimentary ones. Both check the
 * right first and turn a database error into a failed result without rows.
 */
#include "reports/settled_bills.h"

#include "admin/permission_check.h"
#include "data/failure_log.h"
#include "data/messages.h"

#include <map>

namespace qarvo {

namespace {

const QString kGiftMark = QStringLiteral("赠");

QString billTimeColumn(BillTimeKind kind) {
    switch (kind) {
    case BillTimeKind::HandedOver: return QStringLiteral("z.jbsj");
    case BillTimeKind::DailyClose: return QStringLiteral("z.rjsj");
    case BillTimeKind::Settled: break;
    }
    // Settled arrives here through its break, and so would a value outside the enum, so the result
    // is a real column name on every path.
    return QStringLiteral("z.jzsj");
}

// The bill filters shared by the bill list and the footer; |guestColumns| differ between the two
// steps (the method columns also look at the remark).
void addBillFilters(const Dialect& d, const SettledBillsFilter& f, const QStringList& guestColumns, const QString& operatorColumn,
                    QString& where, Params& params) {
    AddEquals(operatorColumn, f.operatorNo, where, params);
    AddContainsAny(d, f.guest, guestColumns, where, params);
    AddContainsAny(d, f.room, {QStringLiteral("z.lhsp"), QStringLiteral("z.zdfth")}, where, params);
    AddContainsAny(d, f.bill, {QStringLiteral("z.Zdh")}, where, params);
}

// Copies one Jzzd row. |methods| is the number of payment columns, so the method query must have
// finished before the first bill is built.
SettledBill billFrom(const Row& row, qsizetype methods) {
    SettledBill b;
    b.bill = row.text(QStringLiteral("Zdh"));
    // Every method gets a zero cell now; the pivot later writes by index and returns nothing for
    // methods the bill did not use.
    b.paid.assign(static_cast<size_t>(methods), Money());
    b.room = row.text(QStringLiteral("zdfth"));
    b.guest = row.text(QStringLiteral("zdkhxm"));
    b.consumption = row.money(QStringLiteral("xfje"));
    b.discount = row.money(QStringLiteral("yhje"));
    b.given = row.money(QStringLiteral("zsje"));
    b.rounding = row.money(QStringLiteral("mlje"));
    b.due = row.money(QStringLiteral("ysje"));
    b.remark = row.text(QStringLiteral("jzbz"));
    b.settledAt = row.dateTime(QStringLiteral("jzsj"));
    b.operatorNo = row.text(QStringLiteral("Users"));
    b.scheme = row.text(QStringLiteral("ZKms"));
    b.handedOverAt = row.dateTime(QStringLiteral("jbsj"));
    b.relatedRooms = row.text(QStringLiteral("lhsp"));
    b.changedAt = row.dateTime(QStringLiteral("xgsj"));
    b.changeLog = row.text(QStringLiteral("xgms"));
    return b;
}

}  // namespace

// The order must match the values of BillTimeKind, because the window casts the chosen index
// straight to the enum: index 1 is HandedOver and filters on z.jbsj.
const QStringList& BillTimeKinds() {
    static const QStringList kinds{QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")};
    return kinds;
}

OpResult OpenSettledBills(const Session& session) { return RequirePermission(session, kSettledBillsRight); }

SettledBillsResult QuerySettledBills(Database& db, const Session& session, const SettledBillsFilter& filter) {
    SettledBillsResult out;
    if (OpResult right = OpenSettledBills(session); !right) {
        out.result = right;
        return out;
    }
    const Dialect& d = db.dialect();
    const QStringList guestColumns{QStringLiteral("z.zdkhbh"), QStringLiteral("z.zdkhxm"), QStringLiteral("z.zdxmjp")};

    // Methods of the period: the payment lines' own shift time for the handover basis.
    QString methodWhere = QStringLiteral(" FROM Fkmx f JOIN Jzzd z ON f.fkZdh = z.Zdh WHERE 1 = 1");
    Params methodParams;
    AddPeriod(filter.timeKind == BillTimeKind::HandedOver ? QStringLiteral("f.jbsj") : billTimeColumn(filter.timeKind),
              filter.period, methodWhere, methodParams);
    // The remark is searched for the methods but not for the bills, so a method can get a column
    // in which every listed bill has zero.
    addBillFilters(d, filter, guestColumns + QStringList{QStringLiteral("z.jzbz")}, QStringLiteral("f.Users"), methodWhere,
                   methodParams);

    // This text and its parameters are used four times: for the bill list, inside the subquery of
    // both payment sums, and for the footer. The condition 1 = 1 gives the filters a WHERE clause
    // to extend.
    QString billWhere = QStringLiteral(" FROM Jzzd z WHERE 1 = 1");
    Params billParams;
    AddPeriod(billTimeColumn(filter.timeKind), filter.period, billWhere, billParams);
    addBillFilters(d, filter, guestColumns, QStringLiteral("z.Users"), billWhere, billParams);

    try {
        std::map<QString, qsizetype> methodIndex;
        // Grouping gives one row per method, and the smallest row_key sets the column order: a
        // method with keys 5 and 9 comes before one whose only key is 7.
        for (const Row& row : db.query(QStringLiteral("SELECT f.fkmc AS fkmc, MIN(f.row_key) AS first_read") + methodWhere +
                                           QStringLiteral(" GROUP BY f.fkmc ORDER BY first_read"),
                                       methodParams)) {
            methodIndex[row.text(QStringLiteral("fkmc"))] = out.methods.size();
            out.methods << row.text(QStringLiteral("fkmc"));
        }

        std::map<QString, size_t> billIndex;
        for (const Row& row : db.query(QStringLiteral("SELECT z.*") + billWhere + QStringLiteral(" ORDER BY z.jzsj, z.Zdh"),
                                       billParams)) {
            // The index is taken before the push, so it is the position the new bill is about to
            // get. The same holds for the method index above.
            billIndex[row.text(QStringLiteral("Zdh"))] = out.bills.size();
            out.bills.push_back(billFrom(row, out.methods.size()));
        }

        // The pivot: one sum per bill and method, placed into the method's column.
        const QString paidOfBills = QStringLiteral(" FROM Fkmx f WHERE f.fkje <> 0 AND f.fkZdh IN (SELECT z.Zdh") + billWhere +
                                    QStringLiteral(")");
        for (const Row& row : db.query(QStringLiteral("SELECT f.fkZdh AS zdh, f.fkmc AS fkmc, SUM(f.fkje) AS je") + paidOfBills +
                                           QStringLiteral(" GROUP BY f.fkZdh, f.fkmc"),
                                       billParams)) {
            // Looked up with find, because operator[] would insert a missing key with index 0 and
            // put the money on the first bill or method. Sums without a matching bill or column
            // are left out.
            const auto bill = billIndex.find(row.text(QStringLiteral("zdh")));
            const auto method = methodIndex.find(row.text(QStringLiteral("fkmc")));
            if (bill != billIndex.end() && method != methodIndex.end())
                out.bills[bill->second].paid[static_cast<size_t>(method->second)] = row.money(QStringLiteral("je"));
        }

        // Sized even when no payment is found, so paidSums has one entry for each entry of methods
        // and both can be read with the same index.
        out.paidSums.assign(static_cast<size_t>(out.methods.size()), Money());
        for (const Row& row : db.query(QStringLiteral("SELECT f.fkmc AS fkmc, SUM(f.fkje) AS je") + paidOfBills +
                                           QStringLiteral(" GROUP BY f.fkmc"),
                                       billParams)) {
            if (const auto method = methodIndex.find(row.text(QStringLiteral("fkmc"))); method != methodIndex.end())
                out.paidSums[static_cast<size_t>(method->second)] = row.money(QStringLiteral("je"));
        }
        // SUM over no rows is NULL in SQL, so COALESCE makes the footer of an empty period zero.
        if (const std::optional<Row> sums = db.queryOne(
                QStringLiteral("SELECT COALESCE(SUM(z.xfje), 0) AS xf, COALESCE(SUM(z.yhje), 0) AS yh, "
                               "COALESCE(SUM(z.zsje), 0) AS zs, COALESCE(SUM(z.mlje), 0) AS ml, COALESCE(SUM(z.ysje), 0) AS ys") +
                    billWhere,
                billParams)) {
            out.consumption = sums->money(QStringLiteral("xf"));
            out.discount = sums->money(QStringLiteral("yh"));
            out.given = sums->money(QStringLiteral("zs"));
            out.rounding = sums->money(QStringLiteral("ml"));
            out.due = sums->money(QStringLiteral("ys"));
        }
    } catch (const DbError& e) {
        // The result starts afresh here, since |out| may already hold methods or bills from the
        // queries that succeeded before the error.
        LogFailure(QStringLiteral("QuerySettledBills"), e);
        SettledBillsResult failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    return out;
}

SettledBillDetail LoadSettledBillDetail(Database& db, const Session& session, const QString& bill) {
    SettledBillDetail out;
    if (OpResult right = OpenSettledBills(session); !right) {
        out.result = right;
        return out;
    }
    try {
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM lbxf WHERE JZdh = ? ORDER BY row_key"), {bill})) {
            // The mark and the amount are read before the line is moved into its list. With an
            // ordinary line of 30 and a complimentary one of 20, linesSum becomes 30 and giftsSum
            // 20.
            ProblemBillLine line = ProblemBillLineFrom(row);
            const bool gift = line.complimentary == kGiftMark;
            (gift ? out.giftsSum : out.linesSum) += line.amount;
            (gift ? out.gifts : out.lines).push_back(std::move(line));
        }
        // Payments of zero are listed here too, while the pivot of the report skips them.
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM Fkmx WHERE fkZdh = ? ORDER BY row_key"), {bill})) {
            out.payments.push_back(PaymentLineFrom(row));
            out.paymentsSum += out.payments.back().amount;
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("LoadSettledBillDetail"), e);
        SettledBillDetail failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    return out;
}

// The window shows this caption alone while no detail is loaded and appends the total afterwards;
// an empty |bill| leaves the brackets empty.
QString SettledBillLinesCaption(const QString& bill) {
    return QStringLiteral("以下显示 [") + bill + QStringLiteral("] 账单的消费明细");
}
QString SettledBillPaymentsCaption(const QString& bill) {
    return QStringLiteral("以下显示 [") + bill + QStringLiteral("] 账单的付款明细");
}
QString SettledBillGiftsCaption(const QString& bill) {
    return QStringLiteral("以下显示 [") + bill + QStringLiteral("] 账单的赠送情况");
}

}  // namespace qarvo
