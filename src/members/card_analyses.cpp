#include "members/card_analyses.h"

#include "admin/permission_check.h"
#include "data/archive_sums.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "members/members.h"

#include <cmath>

namespace qarvo {

namespace {

// Columns are read by their place in our own statements, without a Row per row: over a year of
// members the generic row costs more than the query. Amounts come as cents; a member's year of two-decimal amounts sums
// far inside half a cent.
QString textAt(const QSqlQuery& row, int column) { return row.value(column).toString().trimmed(); }
Money centsAt(const QSqlQuery& row, int column) { return Money::fromCents(std::llround(row.value(column).toDouble())); }

// The member conditions both analyses share, on the hy row aliased h.
void addMemberConditions(const Dialect& dialect, const CardAnalysisFilter& filter, QString& where, Params& params) {
    where += QStringLiteral(" AND h.hybh <> ?");
    params << kNoCardNumber;
    AddContainsAny(dialect, filter.text, {QStringLiteral("h.hyxm"), QStringLiteral("h.hybh"), QStringLiteral("h.hyjp"), QStringLiteral("h.hydh")},
                   where, params);
    AddEquals(QStringLiteral("h.hydj"), filter.levelCode, where, params);
}

}  // namespace

QString BalanceAnalysisNote(Database& db) {
    QString since;
    try {
        if (const std::optional<Row> row = db.queryOne(QStringLiteral("SELECT verDate FROM ver")))
            since = row->dateTime(QStringLiteral("verDate")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("BalanceAnalysisNote"), e);
    }
    return QStringLiteral("尊敬的客户,该功能仅适合") + since +
           QStringLiteral("后发出的会员卡;以前的(这部分可能分析的有部分不正确)会员分析的结果仅作参考,以卡内金额为准,请谅解!");
}

HistoryRead CheaperHistoryRead(Database& db, const std::optional<QDateTime>& from, const QDateTime& to) {
    const auto monthOf = [](const QDateTime& at) { return QDateTime(QDate(at.date().year(), at.date().month(), 1), QTime(0, 0)); };
    const std::optional<Row> spread = db.queryOne(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN period_start < ? OR period_start > ? THEN lines ELSE 0 END), 0) AS outside, "
                       "COALESCE(SUM(lines), 0) AS total FROM ") +
            SumTable(PaymentSums(), SumGrain::Month),
        {from ? monthOf(*from) : QDateTime(QDate(1900, 1, 1), QTime(0, 0)), monthOf(to)});
    const qint64 outside = spread ? spread->integer(QStringLiteral("outside")) : 0;
    const qint64 total = spread ? spread->integer(QStringLiteral("total")) : 0;
    if (outside > total - outside)
        return {};
    // The first and last times come from the time indexes on both engines, whatever the plan.
    const std::optional<Row> ends = db.queryOne(QStringLiteral(
        "SELECT (SELECT MIN(CzCreated) FROM hycz) AS a, (SELECT MIN(Created) FROM Fkmx) AS b, "
        "(SELECT MAX(CzCreated) FROM hycz) AS c, (SELECT MAX(Created) FROM Fkmx) AS d"));
    HistoryRead read{true, false, false};
    for (const char* first : {"a", "b"}) {
        const QDateTime at = ends->dateTime(QString::fromLatin1(first));
        read.linesBefore = read.linesBefore || (from && at.isValid() && at < *from);
    }
    for (const char* last : {"c", "d"}) {
        const QDateTime at = ends->dateTime(QString::fromLatin1(last));
        read.linesAfter = read.linesAfter || (at.isValid() && at > to);
    }
    return read;
}

namespace {

// Per member key: the sum of |amount| over |table|'s lines counted by |counted| (a condition on
// the line's time with its values), as |column| in cents. Through the totals it is the member's
// total less the lines |outside| the counted time; |lines| keeps, when asked, how many counted
// lines a member has, so a member with none stays out as it does when the lines are read.
struct HistoryPart {
    QString table, keys, amount, timeColumn;
    const ArchiveSumSource* totals;
    QString totalKeys;  // the keys as read from the totals table
    bool oneTotalPerKey;  // the totals hold one row per key of the part (of a member key > '')
};

QString historySql(const HistoryPart& part, const HistoryRead& read, const ReportPeriod& counted, bool countedFromStart, const QString& column,
                   Params& params) {
    const QString member = part.keys.section(QLatin1Char(','), 0, 0).trimmed();
    const QString keyFilter = member + QStringLiteral(" > ''");
    if (!read.throughTotals) {
        QString sql = QStringLiteral("SELECT %1, ROUND(SUM(%2) * 100) AS %3 FROM %4 WHERE %5").arg(part.keys, part.amount, column, part.table, keyFilter);
        if (countedFromStart) {
            sql += QStringLiteral(" AND %1 <= ?").arg(part.timeColumn);
            params << counted.to;
        } else {
            AddPeriod(part.timeColumn, counted, sql, params);
        }
        return sql + QStringLiteral(" GROUP BY ") + part.keys;
    }
    // The lines outside, each side by itself and the key as an expression: their few rows come
    // by the time index, not by a walk of the whole member index.
    QString outside;
    const auto addOutside = [&](const char* comparison, const QDateTime& at) {
        outside += QStringLiteral(" UNION ALL SELECT %1, -%2, -1 FROM %3 WHERE COALESCE(%4, '') > '' AND %5 %6 ?")
                       .arg(part.keys, part.amount, part.table, member, part.timeColumn, QString::fromLatin1(comparison));
        params << at;
    };
    if (!countedFromStart && read.linesBefore)
        addOutside("<", counted.from);
    if (read.linesAfter)
        addOutside(">", counted.to);
    const QString measure = QString::fromLatin1(part.totals->measures.front().column);
    if (outside.isEmpty() && part.oneTotalPerKey)  // nothing to take off or to add up
        return QStringLiteral("SELECT %1, ROUND(%2 * 100) AS %3 FROM %4 WHERE %5 AND lines > 0")
            .arg(part.totalKeys, measure, column, SumTable(*part.totals, SumGrain::Total), keyFilter);
    return QStringLiteral("SELECT %1, ROUND(SUM(amount) * 100) AS %2 FROM (SELECT %3, %4 AS amount, lines FROM %5 WHERE %6%7) t "
                          "GROUP BY %1 HAVING SUM(lines) > 0")
        .arg(part.keys, column, part.totalKeys, measure, SumTable(*part.totals, SumGrain::Total), keyFilter, outside);
}

const HistoryPart& recharges() {
    static const HistoryPart part{QStringLiteral("hycz"), QStringLiteral("CzHyId"), QStringLiteral("Czczje"), QStringLiteral("CzCreated"),
                                  &MemberRechargeSums(), QStringLiteral("CzHyId"), true};
    return part;
}

const HistoryPart& memberPayments() {
    static const HistoryPart part{QStringLiteral("Fkmx"), QStringLiteral("Fkkhbh"), QStringLiteral("fkje"), QStringLiteral("Created"),
                                  &MemberPaymentSums(), QStringLiteral("Fkkhbh"), false};
    return part;
}

// The payments by member and base: the totals keep a NULL base as 0 with its null_keys bit.
const HistoryPart& memberPaymentsByBase() {
    static const HistoryPart part{
        QStringLiteral("Fkmx"), QStringLiteral("Fkkhbh, Fkzs"), QStringLiteral("fkje"), QStringLiteral("Created"), &MemberPaymentSums(),
        QStringLiteral("Fkkhbh, CASE WHEN (null_keys & %1) = 0 THEN Fkzs END AS Fkzs")
            .arg(NullKeyMask(MemberPaymentSums(), {QStringLiteral("Fkzs")})),
        true};
    return part;
}

}  // namespace

AnalysisStatement BalanceAnalysisStatement(const Dialect& dialect, const ReportPeriod& issued, const CardAnalysisFilter& filter,
                                           const HistoryRead& read) {
    // Credits and payments count up to the end of the period, from whenever the card was issued.
    AnalysisStatement s;
    const QString credits = historySql(recharges(), read, issued, true, QStringLiteral("cz"), s.params);
    const QString payments = historySql(memberPayments(), read, issued, true, QStringLiteral("xf"), s.params);
    s.sql = QStringLiteral(
                "SELECT h.Id, h.hybh, h.hyxm, h.Created, ROUND(COALESCE(h.Kcsje, 0) * 100) AS qc, "
                "ROUND(COALESCE(h.czje, 0) * 100) AS zzje, COALESCE(c.cz, 0) AS cz, COALESCE(f.xf, 0) AS xf FROM hy h "
                "LEFT JOIN (%1) c ON c.CzHyId = h.Id LEFT JOIN (%2) f ON f.Fkkhbh = h.Id WHERE 1 = 1")
                .arg(credits, payments);
    AddPeriod(QStringLiteral("h.Created"), issued, s.sql, s.params);
    addMemberConditions(dialect, filter, s.sql, s.params);
    s.sql += QStringLiteral(" ORDER BY h.Created, h.Id");
    return s;
}

BalanceAnalysis AnalyseCardBalances(Database& db, const Session& session, const ReportPeriod& issued,
                                    const CardAnalysisFilter& filter) {
    BalanceAnalysis out;
    out.result = RequirePermission(session, kBalanceAnalysisRight);
    if (!out.result)
        return out;
    try {
        const AnalysisStatement statement =
            BalanceAnalysisStatement(db.dialect(), issued, filter, CheaperHistoryRead(db, std::nullopt, issued.to));
        db.forEachRow(statement.sql, statement.params, [&](const QSqlQuery& row) {
            BalanceAnalysisRow r;
            r.memberId = textAt(row, 0);
            r.cardNo = textAt(row, 1);
            r.name = textAt(row, 2);
            r.issuedAt = StoredDateTime(row.value(3));
            r.opening = centsAt(row, 4);
            r.stored = centsAt(row, 5);
            r.recharged = centsAt(row, 6);
            r.spent = centsAt(row, 7);
            r.computed = r.opening + r.recharged - r.spent;
            out.totals.stored += r.stored;
            out.totals.opening += r.opening;
            out.totals.recharged += r.recharged;
            out.totals.spent += r.spent;
            out.totals.computed += r.computed;
            out.rows.push_back(std::move(r));
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("AnalyseCardBalances"), e);
        return {OpResult::failure(kOperationFailedText), {}, {}};
    }
    return out;
}

std::optional<MoneyShares> SplitByBase(Money amount, std::optional<double> base) {
    if (!base || *base == 0.0 || !std::isfinite(*base))
        return std::nullopt;
    const Money paid = Money::fromCents(std::llround(roundHalfAway(double(amount.cents()) / *base, 0)));
    return MoneyShares{paid, amount - paid};
}

AnalysisStatement AllocationStatement(const Dialect& dialect, const ReportPeriod& issued, const ReportPeriod& spending,
                                      const CardAnalysisFilter& filter, const HistoryRead& read) {
    // Balance rows at the level's ratio, spending rows at each payment line's own ratio (a line
    // without one, such as a voucher, keeps a base of its own); a member gets one row per base.
    // The rows are summed per member key and base before they meet hy (its Id is unique), so the
    // grouping sorts two narrow keys instead of every member column.
    AnalysisStatement s{QStringLiteral(
        "SELECT h.Id, h.hybh, h.hyxm, h.Created, p.base, p.qc, p.kye, p.xfe FROM (SELECT member, base, SUM(qc) AS qc, "
        "SUM(kye) AS kye, SUM(xfe) AS xfe FROM (SELECT b.Id AS member, CAST(z.zkbl AS NUMERIC(18,3)) AS base, ROUND(COALESCE(b.Kcsje, 0) * 100) AS qc, "
        "ROUND(COALESCE(b.czje, 0) * 100) - ROUND(COALESCE(b.Kcsje, 0) * 100) AS kye, 0 AS xfe "
        "FROM hy b JOIN zkfs z ON z.zkfsbm = b.hydj WHERE 1 = 1"),
                        {}};
    AddPeriod(QStringLiteral("b.Created"), issued, s.sql, s.params);
    // Only lines with a member key can meet a member; saying so also steers SQLite to the covering
    // index, which groups the lines in order, instead of the index on the time alone.
    s.sql += QStringLiteral(" UNION ALL SELECT Fkkhbh, CAST(Fkzs AS NUMERIC(18,3)), 0, 0, xf FROM (") +
             historySql(memberPaymentsByBase(), read, spending, false, QStringLiteral("xf"), s.params) +
             QStringLiteral(") spent) u GROUP BY member, base) p JOIN hy h ON h.Id = p.member WHERE 1 = 1");
    addMemberConditions(dialect, filter, s.sql, s.params);
    s.sql += QStringLiteral(" ORDER BY h.Created, h.Id, p.base IS NULL, p.base");
    return s;
}

Allocation AllocateCardMoney(Database& db, const Session& session, const ReportPeriod& issued,
                             const ReportPeriod& spending, const CardAnalysisFilter& filter) {
    Allocation out;
    out.result = RequirePermission(session, kAllocationRight);
    if (!out.result)
        return out;
    try {
        const AnalysisStatement statement =
            AllocationStatement(db.dialect(), issued, spending, filter, CheaperHistoryRead(db, spending.from, spending.to));
        db.forEachRow(statement.sql, statement.params, [&](const QSqlQuery& row) {
            AllocationRow r;
            r.memberId = textAt(row, 0);
            // A member's rows come together: its card, name and time are the previous row's.
            if (!out.rows.empty() && out.rows.back().memberId == r.memberId) {
                r.cardNo = out.rows.back().cardNo;
                r.name = out.rows.back().name;
                r.issuedAt = out.rows.back().issuedAt;
            } else {
                r.cardNo = textAt(row, 1);
                r.name = textAt(row, 2);
                r.issuedAt = StoredDateTime(row.value(3));
            }
            if (!row.isNull(4))
                r.base = row.value(4).toDouble();
            r.opening = centsAt(row, 5);
            r.balance = centsAt(row, 6);
            r.spent = centsAt(row, 7);
            r.balanceShares = SplitByBase(r.balance, r.base);
            r.spentShares = SplitByBase(r.spent, r.base);
            out.totals.opening += r.opening;
            out.totals.spent += r.spent;
            out.totals.balance += r.balance;
            if (r.balanceShares) {
                out.totals.balanceShares.paid += r.balanceShares->paid;
                out.totals.balanceShares.bonus += r.balanceShares->bonus;
            }
            if (r.spentShares) {
                out.totals.spentShares.paid += r.spentShares->paid;
                out.totals.spentShares.bonus += r.spentShares->bonus;
            }
            out.rows.push_back(std::move(r));
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("AllocateCardMoney"), e);
        return {OpResult::failure(kOperationFailedText), {}, {}};
    }
    return out;
}

}  // namespace qarvo
