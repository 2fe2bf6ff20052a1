#pragma once
// Pieces the report queries share: the closed period on a time column, the "contains" search
// over several columns (data/contains_search.h) and the equal-to filter. Column names are fixed
// identifiers of our own code; typed text is bound.

#include "data/contains_search.h"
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

// Appends " AND column = ?" when |value| is not empty.
void AddEquals(const QString& column, const QString& value, QString& where, Params& params);

}  // namespace qarvo
