/*
 * Turns one typed text into a bracketed OR group at the end of a WHERE clause, binding the same
 * pattern once per placeholder.
 */
#include "data/contains_search.h"

namespace qarvo {

void AddContainsAny(const Dialect& dialect, const QString& typed, const QStringList& columns, QString& where,
                    Params& params, const QString& memberKey) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    const QString pattern = Dialect::containsPattern(text);
    QStringList parts;
    for (const QString& column : columns) {
        parts << dialect.likeNoCase(column);
        // Binding is by position, so two columns add two patterns after those the caller already
        // put in |params|.
        params << pattern;
    }
    if (!memberKey.isEmpty()) {
        parts << memberKey + QStringLiteral(" IN (SELECT Id FROM hy WHERE ") + dialect.likeNoCase(QStringLiteral("hybh")) +
                     QStringLiteral(")");
        // Bound last because the subquery is the last OR part.
        params << pattern;
    }
    where += QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

}  // namespace qarvo
