/*
 * Lists returned sale lines and member recharges of a period, with their totals. Both queries work
 * alike: they check the right, build one FROM and WHERE text with its parameters, and run it
 * twice, once for the rows and once for the sums, so that both follow the same conditions. The
 * chosen time kind supplies the column for the period and for the sort order. A database error is
 * logged and gives a failed result without rows.
 */
#include "reports/detail_queries.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "staff/employees.h"

namespace qarvo {

namespace {

// The column name is put into the SQL as text, which a parameter cannot do, so it must come from
// these literals and not from input. Booked and any value outside the enumerators give xfsj.
QString returnTimeColumn(ReturnTimeKind kind) {
    switch (kind) {
    case ReturnTimeKind::Settled: return QStringLiteral("jzsj");
    case ReturnTimeKind::HandedOver: return QStringLiteral("jbsj");
    case ReturnTimeKind::DailyClose: return QStringLiteral("rjxf");
    case ReturnTimeKind::Booked: break;
    }
    return QStringLiteral("xfsj");
}

// The prefix c is the alias QueryRecharges gives hycz in its join with hy; the two must change
// together.
QString rechargeTimeColumn(RechargeTimeKind kind) {
    switch (kind) {
    case RechargeTimeKind::HandedOver: return QStringLiteral("c.Czjbsj");
    case RechargeTimeKind::DailyClose: return QStringLiteral("c.Czrjsj");
    case RechargeTimeKind::Recharged: break;
    }
    return QStringLiteral("c.CzCreated");
}

}  // namespace

// Starts with 加单时间, whereas SummaryTimeKinds starts with 结账时间, so a position in one list does not
// fit the other.
const QStringList& ReturnTimeKinds() {
    static const QStringList kinds{QStringLiteral("加单时间"), QStringLiteral("结账时间"), QStringLiteral("交班时间"),
                                   QStringLiteral("日结时间")};
    return kinds;
}

const QStringList& RechargeTimeKinds() {
    static const QStringList kinds{QStringLiteral("充值时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")};
    return kinds;
}

OpResult OpenReturnsQuery(const Session& session) { return RequirePermission(session, kReturnsQueryRight); }

ReturnsResult QueryReturns(Database& db, const Session& session, const ReturnsFilter& filter) {
    if (OpResult right = OpenReturnsQuery(session); !right)
        return {right, {}, 0, {}};
    const Dialect& d = db.dialect();
    // A return writes its line with a "T" in the line key.
    QString where = QStringLiteral(" FROM lbxf WHERE ") + d.likeNoCase(QStringLiteral("Pkid"));
    // The pattern for Pkid is the first parameter because its placeholder stands first in the
    // text; the filters below add theirs in turn.
    Params params{Dialect::containsPattern(QStringLiteral("T"))};
    const QString at = returnTimeColumn(filter.timeKind);
    AddPeriod(at, filter.period, where, params);
    AddEquals(QStringLiteral("Users"), filter.operatorNo, where, params);
    AddContainsAny(d, filter.room, {QStringLiteral("fth"), QStringLiteral("xfhb")}, where, params);
    AddContainsAny(d, filter.item, {QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("jp")}, where, params);
    ReturnsResult out;
    try {
        // row_key settles the order of lines with the same time. The sort is added here and not to
        // the shared text, since the sums below have no use for it.
        for (const Row& row : db.query(QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY %1, row_key").arg(at), params))
            out.lines.push_back(ProblemBillLineFrom(row));
        // Without matching lines SUM gives NULL, which COALESCE turns into 0.
        if (const std::optional<Row> sums =
                db.queryOne(QStringLiteral("SELECT COALESCE(SUM(xssl), 0) AS sl, COALESCE(SUM(xfje), 0) AS je") + where, params)) {
            out.quantity = sums->number(QStringLiteral("sl"));
            out.amount = sums->money(QStringLiteral("je"));
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QueryReturns"), e);
        // A new result is returned instead of out, so lines already read are not shown without
        // their totals.
        return {OpResult::failure(kOperationFailedText), {}, 0, {}};
    }
    return out;
}

QStringList IntroducerChoices(Database& db) {
    return QStringList{kAllIntroducersChoice} + EmployeeNumbers(db);
}

OpResult OpenRechargeQuery(const Session& session) { return RequirePermission(session, kRechargeQueryRight); }

RechargesResult QueryRecharges(Database& shop, const Session& session, const RechargesFilter& filter) {
    // From here on db is used and not shop, for the dialect too, since the search conditions must
    // suit the database that runs them.
    Database& db = MemberDatabase(shop, session);  // the recharges live with the members
    if (OpResult right = OpenRechargeQuery(session); !right) {
        RechargesResult refused;
        refused.result = right;
        return refused;
    }
    // The inner join leaves out a recharge whose member row does not exist, from the list and the
    // totals alike. There is no condition on Czjbbc, so carried-forward rows count here, while the
    // business summary excludes them; the two totals can differ.
    QString where = QStringLiteral(" FROM hycz c JOIN hy h ON c.CzHyId = h.Id WHERE 1 = 1");
    Params params;
    const QString at = rechargeTimeColumn(filter.timeKind);
    AddPeriod(at, filter.period, where, params);
    AddEquals(QStringLiteral("c.Czbm"), filter.introducer, where, params);
    AddEquals(QStringLiteral("c.CzUser"), filter.operatorNo, where, params);
    AddContainsAny(db.dialect(), filter.text,
                   {QStringLiteral("h.hybh"), QStringLiteral("h.CardNum"), QStringLiteral("h.hyxm"), QStringLiteral("h.hyjp"),
                    QStringLiteral("h.hydh"), QStringLiteral("c.CzRemark")},
                   where, params);
    RechargesResult out;
    try {
        for (const Row& row : db.query(QStringLiteral("SELECT c.Czdh, c.CzCreated, c.CzUser, c.Czssje, c.Czczje, c.CzRemark, "
                                                      "h.CardNum, h.hyxm, c.Czjbsj, c.Czrjsj, c.CZsyd, c.Czbm, c.CZfs") +
                                           where + QStringLiteral(" ORDER BY %1, c.Czdh").arg(at),
                                       params)) {
            RechargeRecord r;
            r.number = row.text(QStringLiteral("Czdh"));
            r.at = row.dateTime(QStringLiteral("CzCreated"));
            r.operatorNo = row.text(QStringLiteral("CzUser"));
            r.received = row.money(QStringLiteral("Czssje"));
            r.credited = row.money(QStringLiteral("Czczje"));
            r.remark = row.text(QStringLiteral("CzRemark"));
            r.cardNumber = row.text(QStringLiteral("CardNum"));
            r.memberName = row.text(QStringLiteral("hyxm"));
            r.handedOverAt = row.dateTime(QStringLiteral("Czjbsj"));
            r.closedAt = row.dateTime(QStringLiteral("Czrjsj"));
            r.station = row.text(QStringLiteral("CZsyd"));
            r.introducer = row.text(QStringLiteral("Czbm"));
            r.method = row.text(QStringLiteral("CZfs"));
            // What the card gained beyond the money paid: 100 received and 120 credited make a
            // bonus of 20.
            r.bonus = r.credited - r.received;
            out.records.push_back(std::move(r));
        }
        if (const std::optional<Row> sums = db.queryOne(
                QStringLiteral("SELECT COALESCE(SUM(c.Czssje), 0) AS ss, COALESCE(SUM(c.Czczje), 0) AS cz") + where, params)) {
            out.received = sums->money(QStringLiteral("ss"));
            out.credited = sums->money(QStringLiteral("cz"));
            // The difference of the totals equals the sum of the single bonuses: 120 − 100 and 50
            // − 50 add up to 20, as does 170 − 150.
            out.bonus = out.credited - out.received;
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QueryRecharges"), e);
        RechargesResult failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    return out;
}

}  // namespace qarvo
