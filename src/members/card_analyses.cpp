#include "members/card_analyses.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "members/members.h"

#include <cmath>

namespace qarvo {

namespace {

// Columns are read by their place in our own statements: over a year of rows the lookup by name
// costs more than the query. Amounts come as cents; a member's year of two-decimal amounts sums
// far inside half a cent.
QString textAt(const Row& row, int column) { return row.record().value(column).toString().trimmed(); }
Money centsAt(const Row& row, int column) { return Money::fromCents(std::llround(row.record().value(column).toDouble())); }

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

AnalysisStatement BalanceAnalysisStatement(const Dialect& dialect, const ReportPeriod& issued, const CardAnalysisFilter& filter) {
    // Credits and payments count up to the end of the period, from whenever the card was issued.
    AnalysisStatement s{QStringLiteral(
        "SELECT h.Id, h.hybh, h.hyxm, h.Created, ROUND(COALESCE(h.Kcsje, 0) * 100) AS qc, "
        "ROUND(COALESCE(h.czje, 0) * 100) AS zzje, COALESCE(c.cz, 0) AS cz, COALESCE(f.xf, 0) AS xf FROM hy h "
        "LEFT JOIN (SELECT CzHyId, ROUND(SUM(Czczje) * 100) AS cz FROM hycz WHERE CzCreated <= ? GROUP BY CzHyId) c "
        "ON c.CzHyId = h.Id "
        "LEFT JOIN (SELECT Fkkhbh, ROUND(SUM(fkje) * 100) AS xf FROM Fkmx WHERE Fkkhbh > '' AND Created <= ? GROUP BY Fkkhbh) f "
        "ON f.Fkkhbh = h.Id WHERE 1 = 1"),
                        {issued.to, issued.to}};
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
    const AnalysisStatement statement = BalanceAnalysisStatement(db.dialect(), issued, filter);
    try {
        for (const Row& row : db.query(statement.sql, statement.params)) {
            BalanceAnalysisRow r;
            r.memberId = textAt(row, 0);
            r.cardNo = textAt(row, 1);
            r.name = textAt(row, 2);
            r.issuedAt = row.dateTime(QStringLiteral("Created"));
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
        }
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
                                      const CardAnalysisFilter& filter) {
    // Balance rows at the level's ratio, spending rows at each payment line's own ratio (a line
    // without one, such as a voucher, keeps a base of its own); a member gets one row per base.
    AnalysisStatement s{QStringLiteral(
        "SELECT h.Id, h.hybh, h.hyxm, h.Created, p.base, SUM(p.qc) AS qc, SUM(p.kye) AS kye, SUM(p.xfe) AS xfe FROM ("
        "SELECT b.Id AS member, CAST(z.zkbl AS NUMERIC(18,3)) AS base, ROUND(COALESCE(b.Kcsje, 0) * 100) AS qc, "
        "ROUND(COALESCE(b.czje, 0) * 100) - ROUND(COALESCE(b.Kcsje, 0) * 100) AS kye, 0 AS xfe "
        "FROM hy b JOIN zkfs z ON z.zkfsbm = b.hydj WHERE 1 = 1"),
                        {}};
    AddPeriod(QStringLiteral("b.Created"), issued, s.sql, s.params);
    // Only lines with a member key can meet a member; saying so also steers SQLite to the covering
    // index, which groups the lines in order, instead of the index on the time alone.
    s.sql += QStringLiteral(" UNION ALL SELECT Fkkhbh, Fkzs, 0, 0, ROUND(SUM(fkje) * 100) FROM Fkmx WHERE Fkkhbh > ''");
    AddPeriod(QStringLiteral("Created"), spending, s.sql, s.params);
    s.sql += QStringLiteral(" GROUP BY Fkkhbh, Fkzs) p JOIN hy h ON h.Id = p.member WHERE 1 = 1");
    addMemberConditions(dialect, filter, s.sql, s.params);
    s.sql += QStringLiteral(" GROUP BY h.Id, h.hybh, h.hyxm, h.Created, p.base ORDER BY h.Created, h.Id, p.base IS NULL, p.base");
    return s;
}

Allocation AllocateCardMoney(Database& db, const Session& session, const ReportPeriod& issued,
                             const ReportPeriod& spending, const CardAnalysisFilter& filter) {
    Allocation out;
    out.result = RequirePermission(session, kAllocationRight);
    if (!out.result)
        return out;
    const AnalysisStatement statement = AllocationStatement(db.dialect(), issued, spending, filter);
    try {
        for (const Row& row : db.query(statement.sql, statement.params)) {
            AllocationRow r;
            r.memberId = textAt(row, 0);
            r.cardNo = textAt(row, 1);
            r.name = textAt(row, 2);
            r.issuedAt = row.dateTime(QStringLiteral("Created"));
            if (!row.record().isNull(4))
                r.base = row.record().value(4).toDouble();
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
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("AllocateCardMoney"), e);
        return {OpResult::failure(kOperationFailedText), {}, {}};
    }
    return out;
}

}  // namespace qarvo
