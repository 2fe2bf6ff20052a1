#pragma once
// Pieces the report queries share: the closed period on a time column and the "contains" search
// over several columns. Column names are fixed identifiers of our own code; typed text is bound.

#include "data/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qarvo {

// Both ends count: a row at exactly |from| or |to| is in.
struct ReportPeriod {
    QDateTime from;
    QDateTime to;
};

// Appends " AND column >= ? AND column <= ?".
void AddPeriod(const QString& column, const ReportPeriod& period, QString& where, Params& params);

// Appends " AND (c1 LIKE ? OR c2 LIKE ? ...)" for the trimmed |typed| text, ignoring letter case;
// with |memberKey| also "OR memberKey IN (members whose card number hybh contains it)". Nothing
// when the text is empty.
void AddContainsAny(const Dialect& dialect, const QString& typed, const QStringList& columns, QString& where,
                    Params& params, const QString& memberKey = {});

// Appends " AND column = ?" when |value| is not empty.
void AddEquals(const QString& column, const QString& value, QString& where, Params& params);

}  // namespace qarvo
