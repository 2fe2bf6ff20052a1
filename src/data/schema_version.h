#pragma once
// The schema version this program works with, and the start-up check against the database.

#include "data/result.h"

namespace qarvo {

class Database;

inline const QString kProgramVersion = QStringLiteral("V4.6");

// Compares the trimmed ver1 with "5.1" as text: "5.10" counts as newer, " 5.1 " passes.
// Failure carries "数据库版本…,请升级数据库！" (older) or "…,请升级软件！" (newer).
OpResult CheckSchemaVersion(Database& db);

}  // namespace qarvo
