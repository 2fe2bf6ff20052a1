/*
 * Reads settled bills with their payments pivoted into one column per method.
 * QuerySettledBillsHeader checks the right and lets the database compute method names, footer sums
 * and the count; SettledBillsPager then reads the bills in order, remembering the last one as the
 * point to resume from. The pager numbers methods as it meets them, so MethodPlaces and
 * PlacePayments rearrange each bill's amounts into the header's columns at the end. List and
 * footer share billConditions, which keeps them on the same bills. Database errors become a logged
 * failure in the query functions, but pass through the pager to its caller.
 */
#include "reports/settled_bills.h"

#include "admin/permission_check.h"
#include "data/failure_log.h"
#include "data/messages.h"

#include <QHash>
#include <QSqlQuery>
#include <map>

namespace qarvo {

namespace {

const QString kGiftMark = QStringLiteral("赠");

// Settled leaves the switch and takes the final return, so a value outside the enum would also
// fall back to the settlement time.
QString billTimeColumn(BillTimeKind kind) {
    switch (kind) {
    case BillTimeKind::HandedOver: return QStringLiteral("z.jbsj");
    case BillTimeKind::DailyClose: return QStringLiteral("z.rjsj");
    case BillTimeKind::Settled: break;
    }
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

}  // namespace

const QStringList& BillTimeKinds() {
    static const QStringList kinds{QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")};
    return kinds;
}

OpResult OpenSettledBills(const Session& session) { return RequirePermission(session, kSettledBillsRight); }

namespace {

const QStringList& guestColumns() {
    static const QStringList columns{QStringLiteral("z.zdkhbh"), QStringLiteral("z.zdkhxm"), QStringLiteral("z.zdxmjp")};
    return columns;
}

// " FROM Jzzd z WHERE …" of the filter, with its parameters, after |leading| (a condition with its
// own parameters already in |params|).
void billConditions(const Dialect& d, const SettledBillsFilter& filter, QString& where, Params& params,
                    const QString& leading = QStringLiteral("1 = 1")) {
    where = QStringLiteral(" FROM Jzzd z WHERE ") + leading;
    // Placeholders are positional: conditions and their values have to be appended in the same
    // order, after those of the leading condition.
    AddPeriod(billTimeColumn(filter.timeKind), filter.period, where, params);
    addBillFilters(d, filter, guestColumns(), QStringLiteral("z.Users"), where, params);
}

}  // namespace

SettledBillsResult QuerySettledBillsHeader(Database& db, const Session& session, const SettledBillsFilter& filter) {
    SettledBillsResult out;
    if (OpResult right = OpenSettledBills(session); !right) {
        out.result = right;
        return out;
    }
    const Dialect& d = db.dialect();
    // Methods of the period: the payment lines' own shift time for the handover basis.
    QString methodWhere = QStringLiteral(" FROM Fkmx f JOIN Jzzd z ON f.fkZdh = z.Zdh WHERE 1 = 1");
    Params methodParams;
    AddPeriod(filter.timeKind == BillTimeKind::HandedOver ? QStringLiteral("f.jbsj") : billTimeColumn(filter.timeKind),
              filter.period, methodWhere, methodParams);
    // Here the operator is the one on the payment line (f.Users), while the bill conditions below
    // test the bill's own z.Users. The two statements can therefore cover different payments.
    addBillFilters(d, filter, guestColumns() + QStringList{QStringLiteral("z.jzbz")}, QStringLiteral("f.Users"), methodWhere,
                   methodParams);
    QString billWhere;
    Params billParams;
    billConditions(d, filter, billWhere, billParams);
    try {
        // Without an operator or a guest and on the bills' own time, the payments that name the
        // methods are the payments summed: one pass over the year does both.
        const bool oneSet = filter.timeKind != BillTimeKind::HandedOver && filter.operatorNo.trimmed().isEmpty() &&
                            filter.guest.trimmed().isEmpty();
        // Maps a method name to its position in out.methods, so the second statement's sums can be
        // put in the right column whatever order they arrive in.
        std::map<QString, qsizetype> methodIndex;
        std::vector<Money> methodSums;
        for (const Row& row : db.query(QStringLiteral("SELECT f.fkmc AS fkmc, MIN(f.row_key) AS first_read, SUM(f.fkje) AS je") +
                                           methodWhere + QStringLiteral(" GROUP BY f.fkmc ORDER BY first_read"),
                                       methodParams)) {
            // The size is taken before the name is appended, so it is the position the name is
            // about to get: 0 for the first method, 1 for the second.
            methodIndex[row.text(QStringLiteral("fkmc"))] = out.methods.size();
            out.methods << row.text(QStringLiteral("fkmc"));
            methodSums.push_back(row.money(QStringLiteral("je")));
        }
        // Room and bill number need no test in oneSet because both statements apply them alike.
        // Zero payments, which only the second statement leaves out, do not change a sum.
        if (oneSet) {
            out.paidSums = std::move(methodSums);
        } else {
            // Every column starts at zero, since a method may have no row in the next statement.
            // With methods A and B and a sum for B only, the result is zero for A and the sum for
            // B.
            out.paidSums.assign(static_cast<size_t>(out.methods.size()), Money());
            for (const Row& row : db.query(QStringLiteral("SELECT f.fkmc AS fkmc, SUM(f.fkje) AS je FROM Fkmx f WHERE f.fkje <> 0 "
                                                          "AND f.fkZdh IN (SELECT z.Zdh") +
                                               billWhere + QStringLiteral(") GROUP BY f.fkmc"),
                                           billParams)) {
                // A method that has no column is passed over; inserting it would break the
                // one-to-one match of paidSums and methods.
                if (const auto method = methodIndex.find(row.text(QStringLiteral("fkmc"))); method != methodIndex.end())
                    out.paidSums[static_cast<size_t>(method->second)] = row.money(QStringLiteral("je"));
            }
        }
        // SUM over no rows is NULL in SQL; COALESCE turns it into 0, so a period without bills
        // gives a zero footer.
        if (const std::optional<Row> sums = db.queryOne(
                QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(z.xfje), 0) AS xf, COALESCE(SUM(z.yhje), 0) AS yh, "
                               "COALESCE(SUM(z.zsje), 0) AS zs, COALESCE(SUM(z.mlje), 0) AS ml, COALESCE(SUM(z.ysje), 0) AS ys") +
                    billWhere,
                billParams)) {
            out.billCount = sums->integer(QStringLiteral("n"));
            out.consumption = sums->money(QStringLiteral("xf"));
            out.discount = sums->money(QStringLiteral("yh"));
            out.given = sums->money(QStringLiteral("zs"));
            out.rounding = sums->money(QStringLiteral("ml"));
            out.due = sums->money(QStringLiteral("ys"));
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QuerySettledBillsHeader"), e);
        // A fresh result is returned so that methods or sums read before the error do not reach
        // the caller.
        SettledBillsResult failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    return out;
}

SettledBillsPager::SettledBillsPager(Database& db, SettledBillsFilter filter) : db_(db), filter_(std::move(filter)) {}

// Builds a new list per bill, since source and target positions can overlap. With places {1, -1,
// 0}, a paid list {50, 20} becomes {20, 0, 50}. The size check matters because a bill from an
// early page can have a shorter list than the methods met later.
void PlacePayments(std::vector<SettledBill>& bills, const std::vector<int>& places) {
    for (SettledBill& b : bills) {
        std::vector<Money> paid(places.size());
        for (size_t m = 0; m < places.size(); ++m)
            if (places[m] >= 0 && static_cast<size_t>(places[m]) < b.paid.size())
                paid[m] = b.paid[static_cast<size_t>(places[m])];
        b.paid = std::move(paid);
    }
}

// With columns {A, C} and met {B, A} the places are {1, -1}: A sits second in the pager's list and
// C was not met.
std::vector<int> MethodPlaces(const QStringList& columns, const QStringList& met) {
    std::vector<int> places;
    places.reserve(static_cast<size_t>(columns.size()));
    for (const QString& method : columns)
        places.push_back(static_cast<int>(met.indexOf(method)));
    return places;
}

std::vector<SettledBill> SettledBillsPager::next(int limit) {
    std::vector<SettledBill> page;
    if (done_)
        return page;
    QString where;
    Params params;
    // Bills without a settlement time cannot be resumed by time, so they are read in one go,
    // ordered by number and without the limit.
    if (!untimedRead_) {
        billConditions(db_.dialect(), filter_, where, params, QStringLiteral("z.jzsj IS NULL"));
        where += QStringLiteral(" ORDER BY z.Zdh");
    } else {
        // The resuming bound comes first: SQLite starts its index range at the first bound it
        // meets, and the period's own start would make every page read the year from its start.
        QString resume = QStringLiteral("z.jzsj IS NOT NULL");
        if (after_) {
            // Continues right behind the last bill, even among bills of the same second. After
            // (10:00, "B2") a bill "B3" at 10:00 still follows, "B1" and "B2" do not, and later
            // times pass whatever their number. The time is bound twice, then the number.
            resume = QStringLiteral("z.jzsj >= ? AND (z.jzsj > ? OR z.Zdh > ?)");
            params << after_->first << after_->first << after_->second;
        }
        billConditions(db_.dialect(), filter_, where, params, resume);
        where += QStringLiteral(" ORDER BY z.jzsj, z.Zdh ") + db_.dialect().limit(limit);
    }
    QHash<QString, size_t> billIndex;  // a page's thousands of bills, looked up once per sum
    billIndex.reserve(limit);
    QVariant lastTime;
    // The columns the list shows, not z.*, read by position: a year is 300,000 of these rows.
    static const QString columns = QStringLiteral(
        "SELECT z.Zdh, z.zdfth, z.zdkhxm, z.xfje, z.yhje, z.zsje, z.mlje, z.ysje, z.jzbz, z.jzsj, z.Users, z.ZKms, z.jbsj, "
        "z.lhsp, z.xgsj, z.xgms");
    page.reserve(static_cast<size_t>(limit));
    db_.forEachRow(columns + where, params, [&](const QSqlQuery& row) {
        const auto text = [&](int i) { return row.value(i).toString().trimmed(); };
        const auto money = [&](int i) { return StoredMoney(row.value(i)); };
        SettledBill b;
        b.bill = text(0);
        b.room = text(1);
        b.guest = text(2);
        b.consumption = money(3);
        b.discount = money(4);
        b.given = money(5);
        b.rounding = money(6);
        b.due = money(7);
        b.remark = text(8);
        // Overwritten on each row, so it ends as the stored time of the page's last bill; the raw
        // value is kept for the resuming comparison.
        lastTime = row.value(9);
        b.settledAt = StoredDateTime(lastTime);
        b.operatorNo = text(10);
        b.scheme = text(11);
        b.handedOverAt = StoredDateTime(row.value(12));
        b.relatedRooms = text(13);
        b.changedAt = StoredDateTime(row.value(14));
        b.changeLog = text(15);
        // Recorded before the push, while the size is still the position this bill will take and b
        // has not been moved from.
        billIndex[b.bill] = page.size();
        page.push_back(std::move(b));
    });
    if (!untimedRead_) {
        untimedRead_ = true;
        // An empty untimed page would look like the end to a caller, so the first timed page is
        // read at once. The flag is already set, so this recursion goes one level deep.
        if (page.empty())
            return next(limit);
    } else if (static_cast<int>(page.size()) < limit) {
        // A short page is the last one. If the bills exactly fill a page, done() stays false until
        // a further call finds nothing: 200 bills at limit 200 take a second, empty read.
        done_ = true;
    }
    // The untimed page has only NULL times and leaves after_ unset, so the timed read starts from
    // its beginning.
    if (!page.empty() && !lastTime.isNull())
        after_ = std::make_pair(lastTime, page.back().bill);
    if (page.empty())
        return page;

    // The pivot of this page: one sum per bill and method, placed into the method's column. The
    // page's bills are named by the page's own query, not by a list of thousands of parameters.
    db_.forEachRow(QStringLiteral("SELECT f.fkZdh, f.fkmc, SUM(f.fkje) FROM Fkmx f JOIN (SELECT z.Zdh") + where +
                       QStringLiteral(") p ON f.fkZdh = p.Zdh WHERE f.fkje <> 0 GROUP BY f.fkZdh, f.fkmc"),
                   params, [&](const QSqlQuery& row) {
                       const auto bill = billIndex.constFind(row.value(0).toString().trimmed());
                       if (bill == billIndex.constEnd())
                           return;
                       const QString name = row.value(1).toString().trimmed();
                       // methods_ lives as long as the pager, so a method keeps its position on
                       // all later pages.
                       qsizetype method = methods_.indexOf(name);
                       if (method < 0) {
                           method = methods_.size();
                           methods_ << name;
                       }
                       std::vector<Money>& paid = page[*bill].paid;
                       // The list grows only as far as the highest method this bill uses, with
                       // zeros in the gaps, so lengths differ between bills.
                       if (paid.size() <= static_cast<size_t>(method))
                           paid.resize(static_cast<size_t>(method) + 1);
                       paid[static_cast<size_t>(method)] = StoredMoney(row.value(2));
                   });
    return page;
}

// The header query must come first: it checks the right, which the pager does not, and supplies
// the column order.
SettledBillsResult QuerySettledBills(Database& db, const Session& session, const SettledBillsFilter& filter) {
    SettledBillsResult out = QuerySettledBillsHeader(db, session, filter);
    if (!out.result)
        return out;
    try {
        SettledBillsPager pager(db, filter);
        while (!pager.done())
            for (SettledBill& b : pager.next(kSettledBillsPage))
                out.bills.push_back(std::move(b));
        // Has to wait until the last page, because methods() may grow with each one.
        PlacePayments(out.bills, MethodPlaces(out.methods, pager.methods()));
    } catch (const DbError& e) {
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
            ProblemBillLine line = ProblemBillLineFrom(row);
            // The mark decides both the sum and the list. Ordinary lines of 30 and 20 and a gift
            // of 10 give linesSum 50 and giftsSum 10. The amount is added before the line is moved
            // away.
            const bool gift = line.complimentary == kGiftMark;
            (gift ? out.giftsSum : out.linesSum) += line.amount;
            (gift ? out.gifts : out.lines).push_back(std::move(line));
        }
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

QString SettledBillGiftsCaption(const QString& bill) {
    return QStringLiteral("以下显示 [") + bill + QStringLiteral("] 账单的赠送情况");
}

}  // namespace qarvo
