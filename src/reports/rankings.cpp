/*
 * Ranks archived consumption of a period by item, category or member, and turns the results into
 * chart points and a printed list. Item and category rankings share one path: the right is
 * checked, rankingRequest turns the filter into a SumRequest, and rank runs a grouped statement
 * and then a total. Member rankings read bills from Jzzd instead, and their detail view reads the
 * lines of the same bills from lbxf. The Search functions check the right first and then run the
 * matching Query function through RunCancellableSearch. Database errors are logged here and come
 * back as a failed result without rows.
 */
#include "reports/rankings.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "reports/archive_sum_query.h"
#include "reports/report_templates.h"

namespace qarvo {

namespace {

// Consumption lines and bills name the daily close differently: rjxf here, rjsj in billTimeColumn,
// so the two functions cannot replace each other. Settled leaves the switch and takes the final
// return.
QString lineTimeColumn(RankingTimeKind kind) {
    switch (kind) {
    case RankingTimeKind::HandedOver: return QStringLiteral("jbsj");
    case RankingTimeKind::DailyClose: return QStringLiteral("rjxf");
    case RankingTimeKind::Settled: break;
    }
    return QStringLiteral("jzsj");
}

// memberBillWhere applies the result to Jzzd, so each name returned must be a column of that
// table.
QString billTimeColumn(RankingTimeKind kind) {
    switch (kind) {
    case RankingTimeKind::HandedOver: return QStringLiteral("jbsj");
    case RankingTimeKind::DailyClose: return QStringLiteral("rjsj");
    case RankingTimeKind::Settled: break;
    }
    return QStringLiteral("jzsj");
}

QString timeText(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The lines of the period under the category, guest and item filters. The sums answer the
// checkout time and the item filters; a guest filter or another time column reads the lines.
SumRequest rankingRequest(const Dialect& d, const RankingFilter& f, const QStringList& keys) {
    // rank sums and reads je and sl by these names, so renaming one here needs the same change in
    // its SQL.
    SumRequest request{&LineSums(), keys, {QStringLiteral("je"), QStringLiteral("sl")}, {}, {}, {}};
    // The root code stands for all categories and must add no condition; matched as text it would
    // keep only codes that contain it. An empty category adds none either, because AddContainsAny
    // returns early on blank text.
    if (f.category.trimmed() != kCategoryRootCode)
        AddContainsAny(d, f.category, {QStringLiteral("lbbm")}, request.filter, request.filterParams);
    AddContainsAny(d, f.item, {QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("jp")}, request.filter,
                   request.filterParams);
    const bool guest = !f.guest.trimmed().isEmpty();
    // The last argument also lets the text match a member's card number through khbh. With the
    // three columns this makes four placeholders and four bound copies of the pattern.
    AddContainsAny(d, f.guest, {QStringLiteral("khbh"), QStringLiteral("khxm"), QStringLiteral("xmjp")}, request.filter,
                   request.filterParams, QStringLiteral("khbh"));
    // An item search by settlement time leaves lineTimeColumn untouched. The same search with a
    // guest typed sets it to jzsj, and a DailyClose search sets it to rjxf even without a guest.
    if (guest || f.timeKind != RankingTimeKind::Settled)
        request.lineTimeColumn = lineTimeColumn(f.timeKind);
    return request;
}

// keys needs at least two columns, the code first and the name second, and lbmc must be among them
// because the loop reads it by name. Items pass xmbm, xmmc and lbmc; categories pass lbbm and
// lbmc, so their name and category hold the same text.
RankingResult rank(Database& db, const RankingFilter& filter, const QStringList& keys, const char* operation,
                   const SearchControl* control, const SearchProgress& progress) {
    RankingResult out;
    const SumRequest request = rankingRequest(db.dialect(), filter, keys);
    Params params;
    // The SQL text and params belong together. Both statements below reuse the pair unchanged, so
    // the footer follows the same filters as the ranked rows.
    const QString rows = SumRowsSql(request, filter.period, params);
    const QString keyList = keys.join(QStringLiteral(", "));
    try {
        // Rows with equal amounts are ordered by the key columns, so two items at 50.00 come out
        // by xmbm and not in a random order.
        for (const Row& row : db.query(QStringLiteral("SELECT %1, SUM(je) AS je, SUM(sl) AS sl FROM (").arg(keyList) + rows +
                                           QStringLiteral(") summed GROUP BY ") + GroupingSql(request) +
                                           QStringLiteral(" ORDER BY je DESC, ") + keyList,
                                       params)) {
            RankedRow r;
            r.code = row.text(keys.front());
            r.name = row.text(keys.at(1));
            r.category = row.text(QStringLiteral("lbmc"));
            r.amount = row.money(QStringLiteral("je"));
            r.quantity = row.number(QStringLiteral("sl"));
            out.rows.push_back(std::move(r));
        }
        if (progress)
            progress(1, 2);
        // control is null for callers that cannot cancel. Returning a fresh result drops the rows
        // already read, so a cancelled ranking is not shown without its footer.
        if (control && control->cancelled())
            return {CancelledSearch(), {}, {}, 0};
        // SUM over no rows is NULL in SQL; COALESCE makes it 0, so a period without business gets
        // a zero footer.
        if (const std::optional<Row> sums =
                db.queryOne(QStringLiteral("SELECT COALESCE(SUM(je), 0) AS je, COALESCE(SUM(sl), 0) AS sl FROM (") + rows +
                                QStringLiteral(") summed"),
                            params)) {
            out.amount = sums->money(QStringLiteral("je"));
            out.quantity = sums->number(QStringLiteral("sl"));
        }
        if (progress)
            progress(2, 2);
    } catch (const DbError& e) {
        // operation names the calling query, which tells item and category failures apart in the
        // log.
        LogFailure(QString::fromLatin1(operation), e);
        return {OpResult::failure(kOperationFailedText), {}, {}, 0};
    }
    return out;
}

// Reads by alias, so both statements in QueryMemberRanking must select all eight names used here.
MemberRanking memberFrom(const Row& row) {
    MemberRanking m;
    m.memberKey = row.text(QStringLiteral("zdkhbh"));
    m.name = row.text(QStringLiteral("zdkhxm"));
    m.consumption = row.money(QStringLiteral("xf"));
    m.discount = row.money(QStringLiteral("yh"));
    m.due = row.money(QStringLiteral("ys"));
    m.given = row.money(QStringLiteral("zs"));
    m.free = row.money(QStringLiteral("md"));
    m.rounding = row.money(QStringLiteral("ml"));
    return m;
}

// Member bills of the period: walk-in bills carry the name "无".
QString memberBillWhere(const ReportPeriod& period, RankingTimeKind kind, Params& params) {
    // The text starts at FROM so that callers can put their own column list or subquery before it.
    // A bill whose zdkhxm is NULL also fails the comparison and is left out.
    QString where = QStringLiteral(" FROM Jzzd WHERE zdkhxm <> '无'");
    // The two period values go behind whatever params already holds, so values for placeholders
    // earlier in the statement must be added before this call.
    AddPeriod(billTimeColumn(kind), period, where, params);
    return where;
}

}  // namespace

// The labels follow the order of RankingTimeKind: 0 settled, 1 handed over, 2 daily close. Reorder
// both together.
const QStringList& RankingTimeKinds() {
    static const QStringList kinds{QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")};
    return kinds;
}

OpResult OpenItemRanking(const Session& session) { return RequirePermission(session, kItemRankingRight); }
OpResult OpenCategoryRanking(const Session& session) { return RequirePermission(session, kCategoryRankingRight); }
OpResult OpenMemberRanking(const Session& session) { return RequirePermission(session, kMemberRankingRight); }

RankingResult QueryItemRanking(Database& db, const Session& session, const RankingFilter& filter, const SearchControl* control,
                               const SearchProgress& progress) {
    if (OpResult right = OpenItemRanking(session); !right)
        return {right, {}, {}, 0};
    return rank(db, filter, {QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("lbmc")}, "QueryItemRanking", control,
                progress);
}

RankingResult QueryCategoryRanking(Database& db, const Session& session, const RankingFilter& filter,
                                   const SearchControl* control, const SearchProgress& progress) {
    if (OpResult right = OpenCategoryRanking(session); !right)
        return {right, {}, {}, 0};
    // The guest and item fields apply to item rankings only. Clearing them in a copy keeps
    // leftover text from narrowing the category sums and leaves the caller's filter unchanged.
    RankingFilter categoryOnly = filter;
    categoryOnly.guest.clear();
    categoryOnly.item.clear();
    return rank(db, categoryOnly, {QStringLiteral("lbbm"), QStringLiteral("lbmc")}, "QueryCategoryRanking", control, progress);
}

RankingResult SearchRanking(const ConnectionSettings& settings, const Session& session, RankingKind kind, const RankingFilter& filter,
                            SearchControl& control, const SearchProgress& progress) {
    const OpResult right = kind == RankingKind::Items ? OpenItemRanking(session) : OpenCategoryRanking(session);
    // Refusing here avoids opening a connection for nothing; the query run below checks the same
    // right again.
    if (!right)
        return {right, {}, {}, 0};
    return RunCancellableSearch<RankingResult>(settings, control, "SearchRanking", [&](Database& db) {
        return kind == RankingKind::Items ? QueryItemRanking(db, session, filter, &control, progress)
                                          : QueryCategoryRanking(db, session, filter, &control, progress);
    });
}

MemberRankingResult QueryMemberRanking(Database& db, const Session& session, const ReportPeriod& period,
                                       RankingTimeKind kind, const QString& guest) {
    MemberRankingResult out;
    if (OpResult right = OpenMemberRanking(session); !right) {
        out.result = right;
        return out;
    }
    Params params;
    QString where = memberBillWhere(period, kind, params);
    // These conditions come after the period in the text, so their values must also be appended
    // after the period's.
    AddContainsAny(db.dialect(), guest, {QStringLiteral("zdkhbh"), QStringLiteral("zdkhxm"), QStringLiteral("zdxmjp")}, where,
                   params, QStringLiteral("zdkhbh"));
    // Shared by the rows and the footer, so each footer figure sums the same field as the column
    // above it.
    const QString sums = QStringLiteral(
        "COALESCE(SUM(xfje), 0) AS xf, COALESCE(SUM(yhje), 0) AS yh, COALESCE(SUM(ysje), 0) AS ys, "
        "COALESCE(SUM(zsje), 0) AS zs, COALESCE(SUM(mdje), 0) AS md, COALESCE(SUM(mlje), 0) AS ml");
    try {
        // Grouping covers key and name, so a member whose bills carry two different names gets two
        // rows.
        for (const Row& row : db.query(QStringLiteral("SELECT zdkhbh, zdkhxm, ") + sums + where +
                                           QStringLiteral(" GROUP BY zdkhbh, zdkhxm ORDER BY xf DESC, zdkhbh"),
                                       params))
            out.rows.push_back(memberFrom(row));
        // Without GROUP BY this yields one row even when no bill matches, with zeros from
        // COALESCE. The two constant columns are there because memberFrom reads those names.
        if (const std::optional<Row> total = db.queryOne(QStringLiteral("SELECT '' AS zdkhbh, '' AS zdkhxm, ") + sums + where, params))
            out.sums = memberFrom(*total);
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QueryMemberRanking"), e);
        MemberRankingResult failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    return out;
}

MemberRankingResult SearchMemberRanking(const ConnectionSettings& settings, const Session& session, const ReportPeriod& period,
                                        RankingTimeKind kind, const QString& guest, SearchControl& control) {
    if (OpResult right = OpenMemberRanking(session); !right) {
        MemberRankingResult refused;
        refused.result = right;
        return refused;
    }
    return RunCancellableSearch<MemberRankingResult>(settings, control, "SearchMemberRanking", [&](Database& db) {
        return QueryMemberRanking(db, session, period, kind, guest);
    });
}

MemberLinesResult QueryMemberLines(Database& db, const Session& session, const ReportPeriod& period, RankingTimeKind kind,
                                   const QString& memberKey) {
    MemberLinesResult out;
    if (OpResult right = OpenMemberRanking(session); !right) {
        out.result = right;
        return out;
    }
    // The member key goes first because its placeholder stands before the subquery;
    // memberBillWhere then adds the period, giving the order key, from, to.
    Params params{memberKey};
    const QString bills = memberBillWhere(period, kind, params);
    try {
        // Period and time kind select bills, not lines: a line is listed when its JZdh names a
        // matching bill, whatever its own time. row_key settles the order of lines with the same
        // jzsj.
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM lbxf WHERE khbh = ? AND JZdh IN (SELECT Zdh") + bills +
                                           QStringLiteral(") ORDER BY jzsj, row_key"),
                                       params)) {
            out.lines.push_back(ProblemBillLineFrom(row));
            // Adding up the converted lines makes the footer match the list without a second
            // statement.
            out.amount += out.lines.back().amount;
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QueryMemberLines"), e);
        MemberLinesResult failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    return out;
}

QString MemberLinesCaption(const QString& name) { return QStringLiteral("以下显示 [") + name + QStringLiteral("] 的消费明细"); }

// Points keep the order of the ranking, highest amount first, even when the quantity is charted.
std::vector<ChartPoint> RankingChart(const RankingResult& ranking, ChartMeasure measure) {
    std::vector<ChartPoint> points;
    for (const RankedRow& row : ranking.rows)
        points.push_back({row.name, measure == ChartMeasure::Amount ? row.amount.toDouble() : row.quantity});
    return points;
}

QString RankingChartTitle(const ReportPeriod& period) {
    return timeText(period.from) + QStringLiteral(" 至 ") + timeText(period.to) + QStringLiteral("项目排行");
}

OpResult PrintRanking(const ProgramFolder& folder, const Session& session, const QString& templateBase,
                      const RankingResult& ranking, const ReportPeriod& period, const QString& paper) {
    ReportJob job;
    job.templateName = TemplateNameForPaper(templateBase, paper);
    job.preview = true;
    // Checked before the dataset is built, so a missing template ends the call with its message
    // and nothing is sent to print.
    if (OpResult found = RequireReportTemplate(folder, job.templateName); !found)
        return found;
    ReportDataset rows;
    // Any base other than the item template gets the four-column category layout.
    const bool items = templateBase == kItemRankingTemplate;
    // Values are matched to these names by position, so a column added here needs its value at the
    // same place in both the list and the loop below.
    rows.columns = items ? QStringList{"xmbm", "xmmc", "lbmc", "je", "sl"} : QStringList{"lbbm", "lbmc", "je", "sl"};
    for (const RankedRow& r : ranking.rows) {
        const QString quantity = QString::number(r.quantity, 'f', 2);
        rows.rows.push_back(items ? QVariantList{r.code, r.name, r.category, r.amount.toString(), quantity}
                                  : QVariantList{r.code, r.name, r.amount.toString(), quantity});
    }
    job.data.datasets[QStringLiteral("frxDBDtt1")] = rows;
    job.data.variables[QStringLiteral("czy")] = session.operatorNo;
    job.data.variables[QStringLiteral("date_beg")] = timeText(period.from);
    job.data.variables[QStringLiteral("date_end")] = timeText(period.to);
    // The totals are taken from the ranking already queried, so the print agrees with the result
    // passed in.
    job.data.variables[QStringLiteral("合计金额")] = ranking.amount.toString();
    job.data.variables[QStringLiteral("合计数量")] = QString::number(ranking.quantity, 'f', 2);
    return PrintReport(job);
}

}  // namespace qarvo
