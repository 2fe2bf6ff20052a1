#pragma once
// Deleting one row of a setup list after the operator's yes: one constant statement with the row's
// key as its one bound value.

#include "data/result.h"

#include <QString>
#include <QVariant>

namespace qarvo {

class Database;

// Without |confirmed| (the operator said no) a failure without a message. Otherwise runs
// |deleteSql|; a database error is logged under |operation| and gives kOperationFailedText.
OpResult DeleteConfirmedRow(Database& db, bool confirmed, const QString& deleteSql, const QVariant& key,
                            const QString& operation);

}  // namespace qarvo
