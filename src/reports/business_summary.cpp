/*
 * Gathers the takings of a period in four stages on one connection: sold items, payments, issued
 * cards with recharges, and payments merged with recharges. Both public query functions run
 * through querySummary, which checks the right, reports progress between stages and turns a
 * database error into a failed summary. The chosen time kind first becomes a set of column names,
 * and those also settle whether the archive sums can answer or the lines must be read.
 * BusinessSummaryJob then turns the finished figures into text datasets and variables, and
 * ShowBusinessSummary checks result before it builds that job.
 */
#include "reports/business_summary.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "members/card_ledger.h"
#include "reports/archive_sum_query.h"
#include "reports/report_templates.h"

namespace qarvo {

namespace {

struct TimeColumns {
    QString lines, payments, members, recharges;  // lbxf, Fkmx, hy, hycz
};

// Lines have a column of their own for each kind, while payments, members and recharges use their
// creation time for both Settled and Booked. Settled leaves the switch and takes the return below
// it, so a value outside the enumerators gets the checkout columns too. The names go into the SQL
// as text, not as parameters, so they must stay fixed literals.
TimeColumns timeColumns(SummaryTimeKind kind) {
    switch (kind) {
    case SummaryTimeKind::HandedOver: return {"jbsj", "jbsj", "jbsj", "Czjbsj"};
    case SummaryTimeKind::DailyClose: return {"rjxf", "fkrj", "rjsj", "Czrjsj"};
    case SummaryTimeKind::Booked: return {"xfsj", "Created", "Created", "CzCreated"};
    case SummaryTimeKind::Settled: break;
    }
    return {"jzsj", "Created", "Created", "CzCreated"};
}

QString timeText(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Fixed at two decimals without digit grouping: 2.5 prints as 2.50 and 1234.5 as 1234.50.
QString summaryQuantityText(double quantity) { return QString::number(quantity, 'f', 2); }

BusinessSummary failedWith(const OpResult& result) {
    BusinessSummary out;
    out.result = result;
    return out;
}

}  // namespace

// The order has to follow SummaryTimeKind, so that a position in the list equals the enumerator's
// value: 加单时间 is at 3, as is Booked.
const QStringList& SummaryTimeKinds() {
    static const QStringList kinds{QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间"),
                                   QStringLiteral("加单时间")};
    return kinds;
}

OpResult OpenBusinessSummary(const Session& session) { return RequirePermission(session, kBusinessSummaryRight); }

namespace {

// |itemsRequired|: a period without sold items ends with "没有你所需要的信息！", as the printed
// summary has nothing to show then.
BusinessSummary querySummary(Database& db, const Session& session, const ReportPeriod& period, SummaryTimeKind kind,
                             const SearchControl* control, const SearchProgress& progress, bool itemsRequired) {
    BusinessSummary out;
    // Checked here as well as in SearchBusinessSummary, because the query functions can be called
    // directly with an open database.
    if (OpResult right = OpenBusinessSummary(session); !right)
        return failedWith(right);
    const TimeColumns at = timeColumns(kind);
    // The condition that is true for every row lets later conditions be appended with AND. The
    // values go into params in the order of their placeholders, so text and params must grow
    // together.
    const auto where = [&](const QString& column, Params& params) {
        QString w = QStringLiteral(" WHERE 1 = 1");
        AddPeriod(column, period, w, params);
        return w;
    };
    // The stageDone calls below count from 1 to this number; a further stage needs both changed.
    constexpr int kStages = 4;
    // Between stages: a cancelled search stops, and the window hears how far it got.
    const auto stageDone = [&](int done) {
        // Progress is reported before the cancel check, so a stage that finished is still shown
        // when the search then stops. An empty progress function is skipped, and without a control
        // the search cannot be cancelled here.
        if (progress)
            progress(done, kStages);
        return !(control && control->cancelled());
    };
    try {
        // The sums are kept by checkout time (lines) and creation time (payments).
        SumRequest lines{&LineSums(),
                         {"xmbm", "xmmc", "dqdj", "xsdj", "xsdw", "xfbz", "lbbm", "lbmc"},
                         {"sl", "hqxf", "hhxf"},
                         {},
                         {},
                         kind == SummaryTimeKind::Settled ? QString() : at.lines};
        Params lineParams;
        const QString lineRows = SumRowsSql(lines, period, lineParams);
        // SumRowsSql returns ungrouped rows from several pieces of the period, so the outer SUM is
        // what joins them: an item with 40 in a month sum, 5 in a day sum and 2 in the lines comes
        // out as 47. Both prices are among the keys, so an item sold at two prices gives two rows.
        for (const Row& row : db.query(QStringLiteral("SELECT xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc, "
                                                      "SUM(sl) AS sl, SUM(hqxf) AS hqxf, SUM(hhxf) AS hhxf FROM (") +
                                           lineRows + QStringLiteral(") summed GROUP BY ") + GroupingSql(lines) +
                                           QStringLiteral(" ORDER BY lbbm, lbmc, xmbm, dqdj, xmmc, xsdj, xsdw, xfbz"),
                                       lineParams)) {
            SummaryItem item;
            item.code = row.text(QStringLiteral("xmbm"));
            item.name = row.text(QStringLiteral("xmmc"));
            item.price = row.money(QStringLiteral("dqdj"));
            item.listPrice = row.money(QStringLiteral("xsdj"));
            item.unit = row.text(QStringLiteral("xsdw"));
            item.quantity = row.number(QStringLiteral("sl"));
            item.beforeDiscount = row.money(QStringLiteral("hqxf"));
            item.afterDiscount = row.money(QStringLiteral("hhxf"));
            item.remark = row.text(QStringLiteral("xfbz"));
            item.categoryCode = row.text(QStringLiteral("lbbm"));
            item.categoryName = row.text(QStringLiteral("lbmc"));
            out.items.push_back(std::move(item));
        }
        // Leaves before the payments are read, so the failed summary holds no figures at all.
        // QueryBusinessTakings passes false and goes on with an empty item list.
        if (out.items.empty() && itemsRequired) {
            out.result = OpResult::failure(kNothingFoundText);
            return out;
        }
        if (!stageDone(1))
            return failedWith(CancelledSearch());

        // Payments have the same time column, Created, for Settled and Booked, and their sums are
        // kept by that time, so both kinds can use them. The item lines can use theirs for Settled
        // alone, which is why the two requests decide separately.
        const bool paymentsSummed = kind == SummaryTimeKind::Settled || kind == SummaryTimeKind::Booked;
        SumRequest payments{&PaymentSums(), {"fkmc"}, {"je"}, {}, {}, paymentsSummed ? QString() : at.payments};
        Params payParams;
        const QString payRows = SumRowsSql(payments, period, payParams);
        // payRows and payParams are used again in the last stage, so they must stay unchanged
        // after this query.
        for (const Row& row : db.query(QStringLiteral("SELECT fkmc, SUM(je) AS je FROM (") + payRows +
                                           QStringLiteral(") summed GROUP BY ") + GroupingSql(payments) +
                                           QStringLiteral(" ORDER BY fkmc"),
                                       payParams))
            out.payments.push_back({row.text(QStringLiteral("fkmc")), row.money(QStringLiteral("je"))});
        if (!stageDone(2))
            return failedWith(CancelledSearch());

        Params memberParams;
        const QString memberWhere = where(at.members, memberParams);
        out.cardsIssued = db.scalar(QStringLiteral("SELECT COUNT(*) FROM hy") + memberWhere, memberParams).toInt();

        Params rechargeParams;
        // COALESCE keeps the recharges whose Czjbbc is NULL; a bare NULL <> ? is not true in SQL
        // and would drop them.
        QString rechargeWhere = where(at.recharges, rechargeParams);
        // A carried-forward row is the card history of a clearing, not money taken in.
        rechargeWhere += QStringLiteral(" AND COALESCE(Czjbbc, '') <> ?");
        // Appended after the values of the period, as its placeholder comes last in the text.
        // Three statements below share this condition and its parameters.
        rechargeParams << kCarriedForwardMark;
        for (const Row& row : db.query(QStringLiteral("SELECT CZfs, SUM(Czczje) AS kncz, SUM(Czssje) AS ss FROM hycz") +
                                           rechargeWhere + QStringLiteral(" GROUP BY CZfs ORDER BY CZfs"),
                                       rechargeParams)) {
            out.recharges.push_back(
                {row.text(QStringLiteral("CZfs")), row.money(QStringLiteral("kncz")), row.money(QStringLiteral("ss"))});
        }
        // The totals over all methods come from the database under the same condition as the
        // grouped rows. An aggregate without GROUP BY gives one row even when nothing matches, and
        // COALESCE makes its sums 0.
        if (const std::optional<Row> sums = db.queryOne(
                QStringLiteral("SELECT COALESCE(SUM(Czczje), 0) AS kncz, COALESCE(SUM(Czssje), 0) AS ss FROM hycz") + rechargeWhere,
                rechargeParams)) {
            out.rechargeCredited = sums->money(QStringLiteral("kncz"));
            out.rechargeReceived = sums->money(QStringLiteral("ss"));
        }
        if (!stageDone(3))
            return failedWith(CancelledSearch());

        // A recharge's method groups with the payment method of the same name; NULL with NULL.
        Params bothParams = payParams + rechargeParams;
        // The recharge half must supply the columns of payRows in the same order: key, null_keys,
        // amount. UNION ALL matters: with 300 in payments and two recharges of 100 by one method
        // the sum is 500, while UNION would merge the equal recharges and give 400. The amount is
        // what was received, not what was credited. The payment parameters come first because
        // payRows stands first in the text.
        for (const Row& row : db.query(QStringLiteral("SELECT fkmc, SUM(je) AS je FROM (") + payRows +
                                           QStringLiteral(" UNION ALL SELECT COALESCE(CZfs, '') AS fkmc, CASE WHEN CZfs IS NULL "
                                                          "THEN 1 ELSE 0 END AS null_keys, COALESCE(Czssje, 0) AS je FROM hycz") +
                                           rechargeWhere + QStringLiteral(") money_in GROUP BY ") + GroupingSql(payments) +
                                           QStringLiteral(" ORDER BY fkmc"),
                                       bothParams))
            out.paymentsAndRecharges.push_back({row.text(QStringLiteral("fkmc")), row.money(QStringLiteral("je"))});
        // The answer is ignored: all figures are read by now, so a late cancel no longer discards
        // them here.
        stageDone(4);
    } catch (const DbError& e) {
        // The log gets the error itself, the user a general text. Whatever the earlier stages had
        // read is dropped, so no half-filled summary is returned.
        LogFailure(QStringLiteral("QueryBusinessSummary"), e);
        return failedWith(OpResult::failure(kOperationFailedText));
    }
    return out;
}

}  // namespace

BusinessSummary QueryBusinessSummary(Database& db, const Session& session, const ReportPeriod& period, SummaryTimeKind kind,
                                     const SearchControl* control, const SearchProgress& progress) {
    return querySummary(db, session, period, kind, control, progress, true);
}

// Runs without control or progress, so it goes through all four stages unless the right is missing
// or the database fails.
BusinessSummary QueryBusinessTakings(Database& db, const Session& session, const ReportPeriod& period, SummaryTimeKind kind) {
    return querySummary(db, session, period, kind, nullptr, {}, false);
}

// Does not look at summary.result; a failed summary would give a job with empty datasets and zero
// figures, so callers check first.
ReportJob BusinessSummaryJob(const BusinessSummary& summary, const Session& session, const ReportPeriod& period) {
    ReportJob job;
    job.templateName = kBusinessSummaryTemplate;
    job.preview = true;
    ReportDataset items;
    // Cells are matched to columns by position, so this list and the row built below must change
    // together.
    items.columns = {"xmbm", "xmmc", "dqdj", "xsdj", "xsdw", "sl", "hqxf", "hhxf", "xfbz", "lbbm", "lbmc"};
    for (const SummaryItem& i : summary.items)
        items.rows.push_back({i.code, i.name, i.price.toString(), i.listPrice.toString(), i.unit, summaryQuantityText(i.quantity),
                              i.beforeDiscount.toString(), i.afterDiscount.toString(), i.remark, i.categoryCode, i.categoryName});
    const auto methods = [](const std::vector<MethodSum>& sums) {
        ReportDataset set;
        set.columns = {"fkmc", "je"};
        for (const MethodSum& m : sums)
            set.rows.push_back({m.method, m.amount.toString()});
        return set;
    };
    ReportDataset recharges;
    recharges.columns = {"CZfs", "kncz", "ss"};
    for (const RechargeSum& r : summary.recharges)
        recharges.rows.push_back({r.method, r.credited.toString(), r.received.toString()});
    // The dataset and variable names are what the printed template refers to, so renaming one here
    // means changing the template as well.
    job.data.datasets[QStringLiteral("frxDBDtt1")] = items;
    job.data.datasets[QStringLiteral("frxDBDtt2")] = methods(summary.payments);
    job.data.datasets[QStringLiteral("frxDBDtt3")] = methods(summary.paymentsAndRecharges);
    job.data.datasets[QStringLiteral("frxDBDtt4")] = recharges;
    job.data.variables[QStringLiteral("办卡数量")] = QString::number(summary.cardsIssued);
    // 充值金额 is the money received and 卡内充值 the amount credited to the cards; for 100 paid and 120
    // credited they show 100 and 120.
    job.data.variables[QStringLiteral("充值金额")] = summary.rechargeReceived.toString();
    job.data.variables[QStringLiteral("卡内充值")] = summary.rechargeCredited.toString();
    job.data.variables[QStringLiteral("操作员")] = session.operatorNo;
    job.data.variables[QStringLiteral("开始时间")] = timeText(period.from);
    job.data.variables[QStringLiteral("截止时间")] = timeText(period.to);
    return job;
}

BusinessSummary SearchBusinessSummary(const ConnectionSettings& settings, const Session& session, const ReportPeriod& period,
                                      SummaryTimeKind kind, SearchControl& control, const SearchProgress& progress) {
    // Asked before the search starts, so a refused operator does not cause a connection to be
    // opened.
    if (OpResult right = OpenBusinessSummary(session); !right)
        return failedWith(right);
    return RunCancellableSearch<BusinessSummary>(settings, control, "SearchBusinessSummary", [&](Database& db) {
        return QueryBusinessSummary(db, session, period, kind, &control, progress);
    });
}

OpResult ShowBusinessSummary(const BusinessSummary& summary, const Session& session, const ProgramFolder& folder,
                             const ReportPeriod& period) {
    // A failed summary ends here with its own message, be it a missing right, a cancel, an empty
    // period or a database error.
    if (!summary.result)
        return summary.result;
    const ReportJob job = BusinessSummaryJob(summary, session, period);
    // The job is built first because it names the template to look for; nothing is printed when
    // that is not found.
    if (OpResult found = RequireReportTemplate(folder, job.templateName); !found)
        return found;
    return PrintReport(job);
}

OpResult PreviewBusinessSummary(Database& db, const Session& session, const ProgramFolder& folder, const ReportPeriod& period,
                                SummaryTimeKind kind) {
    return ShowBusinessSummary(QueryBusinessSummary(db, session, period, kind), session, folder, period);
}

}  // namespace qarvo
