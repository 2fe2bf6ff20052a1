#pragma once
// The "contains" search of the lists and queries over several columns. Column names are fixed
// identifiers of our own code; the typed text is always bound.

#include "data/database.h"

#include <QString>
#include <QStringList>

namespace qarvo {

// Appends " AND (c1 LIKE ? OR c2 LIKE ? ...)" for the trimmed |typed| text, ignoring letter case;
// with |memberKey| also "OR memberKey IN (members whose card number hybh contains it)". Nothing
// when the text is empty.
void AddContainsAny(const Dialect& dialect, const QString& typed, const QStringList& columns, QString& where,
                    Params& params, const QString& memberKey = {});

}  // namespace qarvo
