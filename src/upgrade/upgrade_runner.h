#pragma once
// Brings a database from the version in its ver table to 5.1, one step per transaction, then
// creates whatever the current schema has beyond the chain (our own tables, columns, keys).

#include "data/database.h"
#include "upgrade/upgrade_steps.h"

#include <functional>
#include <optional>

namespace qarvo::upgrade {

// Also the program's exit codes.
enum class UpgradeStatus {
    Done = 0,
    BadArguments = 1,
    ConnectionFailed = 2,
    NewerVersion = 3,
    UnknownVersion = 4,
    StepFailed = 5,
    FinishFailed = 6,
};

struct UpgradeOutcome {
    UpgradeStatus status = UpgradeStatus::Done;
    QString message;      // the one message for the operator
    QString version;      // ver1 when the run ended
    int stepsRun = 0;
    QString detail;       // the engine's reason of a failure, for the log and --quiet
};

// Called before each step: step k (1-based) of n, and the version it brings the database to.
using ProgressFn = std::function<void(int k, int n, const QString& target)>;

// ver1 trimmed; nullopt when there is no ver table.
std::optional<QString> ReadVersion(Database& db);

// A version the chain can start from: 5.1 itself or the start of one of its steps.
bool KnownVersion(const QString& version);

// Why a version the chain cannot take is refused: newer than this program, or unknown.
QString VersionRefusal(const QString& version);

// Statements of one action for this engine (empty for a widening SQLite does not need).
QStringList RenderAction(const Dialect& dialect, const Action& action);

// |stopAfter|: end once ver1 reaches that version, before the later steps and the schema's own
// additions (a partial run, as a cut-off upgrade leaves it).
UpgradeOutcome RunUpgrade(Database& db, const ProgressFn& progress = {}, const QString& stopAfter = {});

// Creates missing tables (with their built-in rows), columns, unique keys and indexes of the
// current schema, then the archive sums (rebuilt), in one transaction. Keys the existing rows
// break are skipped and named, so an old database with duplicates still opens.
struct FinishedSchema {
    QStringList skipped;        // the key statements left out
    QString cardNumberProblem;  // why the card-number key is missing; empty when it stands
};
FinishedSchema FinishSchema(Database& db);

}  // namespace qarvo::upgrade
