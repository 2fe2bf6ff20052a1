#include "data/report_filters.h"

namespace qarvo {

void AddPeriod(const QString& column, const ReportPeriod& period, QString& where, Params& params) {
    where += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column);
    params << period.from << period.to;
}

void AddContainsAny(const Dialect& dialect, const QString& typed, const QStringList& columns, QString& where,
                    Params& params, const QString& memberKey) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    const QString pattern = Dialect::containsPattern(text);
    QStringList parts;
    for (const QString& column : columns) {
        parts << dialect.likeNoCase(column);
        params << pattern;
    }
    if (!memberKey.isEmpty()) {
        parts << memberKey + QStringLiteral(" IN (SELECT Id FROM hy WHERE ") + dialect.likeNoCase(QStringLiteral("hybh")) +
                     QStringLiteral(")");
        params << pattern;
    }
    where += QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

void AddEquals(const QString& column, const QString& value, QString& where, Params& params) {
    if (value.isEmpty())
        return;
    where += QStringLiteral(" AND %1 = ?").arg(column);
    params << value;
}

}  // namespace qarvo
