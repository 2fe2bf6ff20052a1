#pragma once
// Reading back what a database holds, to compare an upgraded database with a new one.

#include "data/database.h"

#include <QMap>
#include <QStringList>

namespace qarvo::test {

// Tables in the connection's schema, lower case.
QStringList TablesOf(Database& db);
// Column (lower case) → declared kind as the engine reports it ("INTEGER pk", "numeric(18,2)"...).
QMap<QString, QString> ColumnKindsOf(Database& db, const QString& table);
// Index names, lower case.
QStringList IndexesOf(Database& db);

}  // namespace qarvo::test
