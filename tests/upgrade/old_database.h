#pragma once
// A database as the oldest upgradable version (1.0) left it, written out table by table, with a
// handful of rows in the tables the upgrade transforms.

#include "data/database.h"

namespace qarvo::test {

// The 1.0 tables (no data), ver1 = |version|.
void CreateVersion10(Database& db, const QString& version = QStringLiteral("1.0"));

// A few rows in every table the chain changes rows of.
void FillVersion10(Database& db);

// One row in every 1.0 table besides ver, with a value in every column (identities left to the
// engine); no value is one a step looks for, so the chain has nothing of it to change.
void FillEveryColumn(Database& db);

}  // namespace qarvo::test
