/*
 * Appends conditions to a WHERE text and their values to the parameter list in the same call, so
 * the ? marks and the bound values stay in one order.
 */
#include "data/report_filters.h"

namespace qarvo {

void AddPeriod(const QString& column, const ReportPeriod& period, QString& where, Params& params) {
    where += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column);
    params << period.from << period.to;
}

void AddEquals(const QString& column, const QString& value, QString& where, Params& params) {
    if (value.isEmpty())
        return;
    where += QStringLiteral(" AND %1 = ?").arg(column);
    params << value;
}

}  // namespace qarvo
