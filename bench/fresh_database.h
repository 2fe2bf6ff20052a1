#pragma once
// A fresh SQLite file with the current schema, in a folder of its own that goes with it: the ground
// each benchmark's shop is written on.

#include "data/database.h"
#include "data/schema.h"

#include <QTemporaryDir>
#include <memory>

namespace qarvo::bench {

struct FreshDatabase {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    FreshDatabase() {
        ConnectionSettings settings;
        settings.sqliteFile = dir.filePath(QStringLiteral("Qar.dat"));
        db = Database::open(settings);
        Schema::create(*db);
    }
};

}  // namespace qarvo::bench
