/*
 * Ranks items, categories or members by their amounts in a period, lists one member's lines, and
 * turns an item or category ranking into chart points or a report. The Search functions check the
 * operator's right, then call the matching Query function on the connection that
 * RunCancellableSearch() supplies. The Query functions check the right again, so they can also be
 * called directly. A DbError is logged and comes back as a failed result without rows, so callers
 * test the result before using the data. Charts and printing work on a finished RankingResult and
 * do not query again.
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

// The time column in the bill lines. It differs from billTimeColumn() for the daily close, which
// is rjxf in the lines and rjsj in the bills, so the two cannot be swapped. Settled leaves the
// switch and shares the final return.
QString lineTimeColumn(RankingTimeKind kind) {
    switch (kind) {
    case RankingTimeKind::HandedOver: return QStringLiteral("jbsj");
    case RankingTimeKind::DailyClose: return QStringLiteral("rjxf");
    case RankingTimeKind::Settled: break;
    }
    return QStringLiteral("jzsj");
}

QString billTimeColumn(RankingTimeKind kind) {
    switch (kind) {
    case RankingTimeKind::HandedOver: return QStringLiteral("jbsj");
    case RankingTimeKind::DailyClose: return QStringLiteral("rjsj");
    case RankingTimeKind::Settled: break;
    }
    return QStringLiteral("jzsj");
}

QString rankingTimeText(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The lines of the period under the category, guest and item filters. The sums answer the
// checkout time and the item filters; a guest filter or another time column reads the lines.
SumRequest rankingRequest(const Dialect& d, const RankingFilter& f, const QStringList& keys) {
    SumRequest request{&LineSums(), keys, {QStringLiteral("je"), QStringLiteral("sl")}, {}, {}, {}};
    // The root stands for the whole tree, so choosing it adds no condition on lbbm.
    if (f.category.trimmed() != kCategoryRootCode)
        AddContainsAny(d, f.category, {QStringLiteral("lbbm")}, request.filter, request.filterParams);
    AddContainsAny(d, f.item, {QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("jp")}, request.filter,
                   request.filterParams);
    // Tested on the trimmed text, so a guest field holding just spaces does not force the reading
    // of single lines.
    const bool guest = !f.guest.trimmed().isEmpty();
    AddContainsAny(d, f.guest, {QStringLiteral("khbh"), QStringLiteral("khxm"), QStringLiteral("xmjp")}, request.filter,
                   request.filterParams, QStringLiteral("khbh"));
    if (guest || f.timeKind != RankingTimeKind::Settled)
        request.lineTimeColumn = lineTimeColumn(f.timeKind);
    return request;
}

// Runs one ranking for both kinds. The keys give the grouping and the meaning of the row: the
// first is the code, the second the name, and lbmc must be among them because it is read below.
// For categories, {lbbm, lbmc}, the name and the category are therefore the same text. Both
// control and progress may be absent.
RankingResult rank(Database& db, const RankingFilter& filter, const QStringList& keys, const char* operation,
                   const SearchControl* control, const SearchProgress& progress) {
    RankingResult out;
    const SumRequest request = rankingRequest(db.dialect(), filter, keys);
    Params params;
    const QString rows = SumRowsSql(request, filter.period, params);
    const QString keyList = keys.join(QStringLiteral(", "));
    try {
        // The keys after the amount settle ties: two items with the same sum come in the order of
        // their codes, so the ranking does not change between runs.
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
        // A cancel between the two statements drops the rows already read, so no list appears
        // without its totals.
        if (control && control->cancelled())
            return {CancelledSearch(), {}, {}, 0};
        // The totals come from the same inner statement with the same parameters, so they cover
        // exactly the filtered rows. SUM over no rows is NULL, which COALESCE turns into 0.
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
        LogFailure(QString::fromLatin1(operation), e);
        return {OpResult::failure(kOperationFailedText), {}, {}, 0};
    }
    return out;
}

// Columns by their place in the member statement; a year of members read through Row would cost
// more than the statement.
MemberRanking memberAt(const QSqlQuery& q) {
    MemberRanking m;
    m.memberKey = q.value(0).toString().trimmed();
    m.name = q.value(1).toString().trimmed();
    Money* const amounts[] = {&m.consumption, &m.discount, &m.due, &m.given, &m.free, &m.rounding};
    for (int i = 0; i < 6; ++i)
        *amounts[i] = StoredMoney(q.value(2 + i), QStringLiteral("amount"));
    return m;
}

// Member bills of the period: walk-in bills carry the name "无".
QString memberBillWhere(const ReportPeriod& period, RankingTimeKind kind, Params& params) {
    QString where = QStringLiteral(" FROM Jzzd WHERE zdkhxm <> '无'");
    AddPeriod(billTimeColumn(kind), period, where, params);
    return where;
}

const QStringList& memberMeasures() {
    static const QStringList measures{QStringLiteral("xf"), QStringLiteral("yh"), QStringLiteral("ys"),
                                      QStringLiteral("zs"), QStringLiteral("md"), QStringLiteral("ml")};
    return measures;
}

// The bills of the period by member: the bill sums answer the checkout time; another time column
// reads the bills. Keys come back as stored, NULL as '' with its null_keys bit, so the conditions
// stand outside the pieces and a NULL name stays out as it does in the bills.
QString memberRankingSql(const Dialect& dialect, const ReportPeriod& period, RankingTimeKind kind, const QString& guest,
                         Params& params) {
    const QStringList member{QStringLiteral("zdkhbh"), QStringLiteral("zdkhxm")};
    SumRequest request{&BillSums(), member + QStringList{QStringLiteral("zdxmjp")}, memberMeasures(), {}, {}, {}};
    // Leaving the time column unset lets the stored bill sums answer. Setting it makes the request
    // read the bills themselves.
    if (kind != RankingTimeKind::Settled)
        request.lineTimeColumn = billTimeColumn(kind);
    // The pieces add their parameters first and the guest filter adds its own after them. This
    // matches the order of the placeholders in the finished statement and must stay so.
    const QString pieces = SumRowsSql(request, period, params);
    // The pieces return a NULL name as '', and '' <> '无' is true. Without the mask test those
    // bills would enter the ranking.
    QString where = QStringLiteral(" WHERE zdkhxm <> '无' AND (null_keys & %1) = 0").arg(NullKeyMask(BillSums(), {QStringLiteral("zdkhxm")}));
    AddContainsAny(dialect, guest, {QStringLiteral("zdkhbh"), QStringLiteral("zdkhxm"), QStringLiteral("zdxmjp")}, where, params,
                   QStringLiteral("zdkhbh"));
    QStringList sums;
    for (const QString& m : memberMeasures())
        sums << QStringLiteral("COALESCE(SUM(%1), 0) AS %1").arg(m);
    // Grouping by the masked null_keys keeps a NULL member key apart from an empty one, though
    // both come back as ''. The order compares whole hundredths, so sums of 10.001 and 10.004 both
    // count as 1000 and the member key decides between them. The second arg() call fills %4, the
    // one placeholder left after the first.
    return QStringLiteral("SELECT zdkhbh, zdkhxm, %1 FROM (%2) bills%3 GROUP BY zdkhbh, zdkhxm, (null_keys & %4) ORDER BY ROUND(COALESCE(SUM(xf), 0) * 100) DESC, zdkhbh")
        .arg(sums.join(QStringLiteral(", ")), pieces, where)
        .arg(NullKeyMask(BillSums(), member));
}

}  // namespace

// The windows cast the chosen index straight to RankingTimeKind, so these texts must keep the
// order of the enum values. Index 2, 日结时间, has to be DailyClose.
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
    // Guest and item do not apply to categories, so they are cleared in a copy. A guest text left
    // in would narrow the sums and also force the reading of single lines.
    RankingFilter categoryOnly = filter;
    categoryOnly.guest.clear();
    categoryOnly.item.clear();
    return rank(db, categoryOnly, {QStringLiteral("lbbm"), QStringLiteral("lbmc")}, "QueryCategoryRanking", control, progress);
}

RankingResult SearchRanking(const ConnectionSettings& settings, const Session& session, RankingKind kind, const RankingFilter& filter,
                            SearchControl& control, const SearchProgress& progress) {
    // Checked before the search is started, so a refused operator causes no connection to be
    // opened.
    const OpResult right = kind == RankingKind::Items ? OpenItemRanking(session) : OpenCategoryRanking(session);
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
    const QString sql = memberRankingSql(db.dialect(), period, kind, guest, params);
    try {
        // The rows and their totals are built in one pass, so the footer is the sum of the amounts
        // shown. Unlike rank(), this needs no second statement.
        db.forEachRow(sql, params, [&](const QSqlQuery& q) {
            out.rows.push_back(memberAt(q));
            MemberRanking& sums = out.sums;
            const MemberRanking& m = out.rows.back();
            sums.consumption += m.consumption;
            sums.discount += m.discount;
            sums.due += m.due;
            sums.given += m.given;
            sums.free += m.free;
            sums.rounding += m.rounding;
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("QueryMemberRanking"), e);
        // A fresh result is returned because out may already hold some rows and partial sums when
        // the error comes.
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

// Lists the lines of one member from bills in the same period and by the same bill time as the
// ranking. The time is tested on the bill and not on the line, so a bill counts with its lines as
// a whole.
MemberLinesResult QueryMemberLines(Database& db, const Session& session, const ReportPeriod& period, RankingTimeKind kind,
                                   const QString& memberKey) {
    MemberLinesResult out;
    if (OpResult right = OpenMemberRanking(session); !right) {
        out.result = right;
        return out;
    }
    // The member key answers the first placeholder, khbh = ?, and memberBillWhere() then appends
    // the period's values for the inner SELECT. Building the params in another order would bind
    // the values to the wrong conditions.
    Params params{memberKey};
    const QString bills = memberBillWhere(period, kind, params);
    try {
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM lbxf WHERE khbh = ? AND JZdh IN (SELECT Zdh") + bills +
                                           QStringLiteral(") ORDER BY jzsj, row_key"),
                                       params)) {
            out.lines.push_back(ProblemBillLineFrom(row));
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

// The points keep the order of the ranking, which is by amount, even when the quantity is the
// measure. The bars or slices of a quantity chart need not fall from first to last.
std::vector<ChartPoint> RankingChart(const RankingResult& ranking, ChartMeasure measure) {
    std::vector<ChartPoint> points;
    for (const RankedRow& row : ranking.rows)
        points.push_back({row.name, measure == ChartMeasure::Amount ? row.amount.toDouble() : row.quantity});
    return points;
}

QString RankingChartTitle(const ReportPeriod& period) {
    return rankingTimeText(period.from) + QStringLiteral(" 至 ") + rankingTimeText(period.to) + QStringLiteral("项目排行");
}

OpResult PrintRanking(const ProgramFolder& folder, const Session& session, const QString& templateBase,
                      const RankingResult& ranking, const ReportPeriod& period, const QString& paper) {
    ReportJob job;
    job.templateName = TemplateNameForPaper(templateBase, paper);
    job.preview = true;
    // A missing template ends the job here with its own message, before any data is prepared.
    if (OpResult found = RequireReportTemplate(folder, job.templateName); !found)
        return found;
    ReportDataset rows;
    // The template base decides the row layout. The column names and the values below must agree
    // in number and order: five for items, four for categories, where the name is already the
    // category.
    const bool items = templateBase == kItemRankingTemplate;
    rows.columns = items ? QStringList{"xmbm", "xmmc", "lbmc", "je", "sl"} : QStringList{"lbbm", "lbmc", "je", "sl"};
    for (const RankedRow& r : ranking.rows) {
        // Quantities go to the template as text with two decimals, so 3 is printed as 3.00.
        const QString quantity = QString::number(r.quantity, 'f', 2);
        rows.rows.push_back(items ? QVariantList{r.code, r.name, r.category, r.amount.toString(), quantity}
                                  : QVariantList{r.code, r.name, r.amount.toString(), quantity});
    }
    // The dataset and variable names are what the report templates refer to, so renaming one here
    // means changing the templates too.
    job.data.datasets[QStringLiteral("frxDBDtt1")] = rows;
    job.data.variables[QStringLiteral("czy")] = session.operatorNo;
    job.data.variables[QStringLiteral("date_beg")] = rankingTimeText(period.from);
    job.data.variables[QStringLiteral("date_end")] = rankingTimeText(period.to);
    job.data.variables[QStringLiteral("合计金额")] = ranking.amount.toString();
    job.data.variables[QStringLiteral("合计数量")] = QString::number(ranking.quantity, 'f', 2);
    return PrintReport(job);
}

}  // namespace qarvo
