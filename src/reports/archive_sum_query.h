#pragma once
// Reads a period of the archive through its sums: whole months from the month sums, whole days
// from the day sums, and only the lines of the partial days at either end. A query that the sums
// cannot answer (another time column, a filter on a column they do not keep) reads the lines of
// the whole period through the same statement shape, so both ways group and order alike.

#include "data/archive_sums.h"
#include "data/report_filters.h"

#include <QDate>
#include <vector>

namespace qarvo {

struct DayRange {
    QDate first, last;  // both included; for months the first days of the first and last month
};

struct LineRange {
    QDateTime from, to;
    bool toIncluded = true;  // false: up to the start of |to|'s day, exclusive
};

// How [from, to] splits; every row of the period falls in exactly one piece. Times are stored to
// the second, so a day whose end is 23:59:59 is whole.
struct SumPlan {
    std::vector<DayRange> months;
    std::vector<DayRange> days;
    std::vector<LineRange> lines;
};
SumPlan PlanSums(const ReportPeriod& period);

// What a report wants of one archive table.
struct SumRequest {
    const ArchiveSumSource* source = nullptr;
    QStringList keys;      // key columns of the source to group by
    QStringList measures;  // measure columns of the source (sl, je, ...)
    // " AND ..." over key columns only, valid on the sums and the lines alike; its parameters.
    QString filter;
    Params filterParams;
    // Set when the sums cannot answer: the lines of the whole period are read by this time column.
    QString lineTimeColumn;
};

// "SELECT <keys>, <null_keys>, <measures> FROM (...) parts": one row per piece row, not yet
// grouped; group by GroupingSql(request) to get the report's rows. |params| receives the values.
QString SumRowsSql(const SumRequest& request, const ReportPeriod& period, Params& params);
// "<keys>, (null_keys & mask)": groups as the lines would, NULL apart from ''.
QString GroupingSql(const SumRequest& request);

}  // namespace qarvo
