/*
 * Builds the SQL text and the bound values that read a period from month sums, day sums and single
 * lines. PlanSums cuts the period into pieces, SumRowsSql turns each kind of piece into a SELECT
 * and joins them with UNION ALL, and GroupingSql gives the GROUP BY list that the caller puts
 * around the result. Placeholders are positional, so values are appended in the order their marks
 * stand in the text.
 */
#include "reports/archive_sum_query.h"

namespace qarvo {

namespace {

QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

// The returned reference points into |source|, and an unknown name throws DbError instead of
// reaching the SQL.
const SumKey& keyOf(const ArchiveSumSource& source, const QString& column) {
    for (const SumKey& k : source.keys)
        if (column.compare(QString::fromLatin1(k.column), Qt::CaseInsensitive) == 0)
            return k;
    throw DbError(QStringLiteral("not a summed key: ") + column);
}

const SumMeasure& measureOf(const ArchiveSumSource& source, const QString& column) {
    for (const SumMeasure& m : source.measures)
        if (column.compare(QString::fromLatin1(m.column), Qt::CaseInsensitive) == 0)
            return m;
    throw DbError(QStringLiteral("not a summed measure: ") + column);
}

// One piece read from a sums table over period_start ranges.
QString sumsBranch(const SumRequest& r, SumGrain grain, const std::vector<DayRange>& ranges, Params& params) {
    // Keys, null_keys, measures: linesBranch builds the same order, because UNION ALL matches
    // columns by position.
    QStringList columns = r.keys;
    columns << QStringLiteral("null_keys") << r.measures;
    QStringList within;
    for (const DayRange& range : ranges) {
        within << QStringLiteral("(period_start >= ? AND period_start <= ?)");
        // For months both bounds are first days: March to May binds 1 March and 1 May, and the May
        // row still covers the whole month.
        params << QDateTime(range.first, QTime(0, 0)) << QDateTime(range.last, QTime(0, 0));
    }
    params += r.filterParams;
    return QStringLiteral("SELECT %1 FROM %2 WHERE (%3)%4")
        .arg(columns.join(QStringLiteral(", ")), SumTable(*r.source, grain), within.join(QStringLiteral(" OR ")), r.filter);
}

QString linesBranch(const SumRequest& r, const QString& timeColumn, const std::vector<LineRange>& ranges, Params& params) {
    QStringList columns;
    for (const QString& key : r.keys)
        columns << SumKeyValueSql(keyOf(*r.source, key), QStringLiteral("r")) + QStringLiteral(" AS ") + key;
    columns << NullKeysSql(*r.source, QStringLiteral("r")) + QStringLiteral(" AS null_keys");
    for (const QString& measure : r.measures) {
        const SumMeasure& m = measureOf(*r.source, measure);
        columns << QString::fromLatin1(m.expression) + QStringLiteral(" AS ") + measure;
    }
    QStringList within;
    for (const LineRange& range : ranges) {
        // A leading partial day ends before midnight, since the row at 00:00:00 already belongs to
        // the day or month sums that follow.
        within << QStringLiteral("(r.%1 >= ? AND r.%1 %2 ?)").arg(timeColumn, range.toIncluded ? QStringLiteral("<=") : QStringLiteral("<"));
        params << range.from << range.to;
    }
    params += r.filterParams;
    return QStringLiteral("SELECT %1 FROM %2 r WHERE (%3)%4")
        .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(r.source->table), within.join(QStringLiteral(" OR ")), r.filter);
}

}  // namespace

// Example: 10 March 08:00 to 20 May 12:00 has whole days 11 March to 19 May. It gives lines for
// the rest of 10 March and for 20 May up to noon, the month April, and the days 11 to 31 March and
// 1 to 19 May.
SumPlan PlanSums(const ReportPeriod& period) {
    SumPlan plan;
    const QDate firstWhole = period.from.time() == QTime(0, 0) ? period.from.date() : period.from.date().addDays(1);
    const QDate lastWhole = period.to.time() >= QTime(23, 59, 59) ? period.to.date() : period.to.date().addDays(-1);
    // Without a whole day everything is read as lines; a period that ends before it starts gives a
    // range that matches no row.
    if (period.from > period.to || firstWhole > lastWhole) {
        plan.lines.push_back({period.from, period.to, true});
        return plan;
    }
    if (period.from < QDateTime(firstWhole, QTime(0, 0)))
        plan.lines.push_back({period.from, QDateTime(firstWhole, QTime(0, 0)), false});
    if (period.to > QDateTime(lastWhole, QTime(23, 59, 59)))
        plan.lines.push_back({QDateTime(lastWhole.addDays(1), QTime(0, 0)), period.to, true});

    const QDate firstMonth = firstWhole.day() == 1 ? firstWhole : firstOfMonth(firstWhole).addMonths(1);
    // The last month counts only if the day after |lastWhole| is a first: 31 May keeps May, 30 May
    // falls back to April.
    const QDate lastMonth = lastWhole.addDays(1).day() == 1 ? firstOfMonth(lastWhole) : firstOfMonth(lastWhole).addMonths(-1);
    // 5 March to 20 April holds no whole month, so one range of days covers it.
    if (firstMonth > lastMonth) {
        plan.days.push_back({firstWhole, lastWhole});
        return plan;
    }
    plan.months.push_back({firstMonth, lastMonth});
    if (firstWhole < firstMonth)
        plan.days.push_back({firstWhole, firstMonth.addDays(-1)});
    const QDate afterMonths = lastMonth.addMonths(1);
    if (afterMonths <= lastWhole)
        plan.days.push_back({afterMonths, lastWhole});
    return plan;
}

QString SumRowsSql(const SumRequest& request, const ReportPeriod& period, Params& params) {
    QStringList branches;
    if (!request.lineTimeColumn.isEmpty()) {
        branches << linesBranch(request, request.lineTimeColumn, {{period.from, period.to, true}}, params);
    } else {
        // The plan holds at least one piece, so the FROM below is never empty.
        const SumPlan plan = PlanSums(period);
        if (!plan.months.empty())
            branches << sumsBranch(request, SumGrain::Month, plan.months, params);
        if (!plan.days.empty())
            branches << sumsBranch(request, SumGrain::Day, plan.days, params);
        if (!plan.lines.empty())
            branches << linesBranch(request, QString::fromLatin1(request.source->timeColumn), plan.lines, params);
    }
    QStringList columns = request.keys;
    columns << QStringLiteral("null_keys") << request.measures;
    // UNION ALL keeps equal rows from different pieces; UNION would drop one and lose its amount.
    return QStringLiteral("SELECT %1 FROM (%2) parts").arg(columns.join(QStringLiteral(", ")), branches.join(QStringLiteral(" UNION ALL ")));
}

QString GroupingSql(const SumRequest& request) {
    // The mask leaves only the bits of the requested keys, so a NULL in another key does not split
    // a group.
    return (request.keys + QStringList{QStringLiteral("(null_keys & %1)").arg(NullKeyMask(*request.source, request.keys))})
        .join(QStringLiteral(", "));
}

}  // namespace qarvo
