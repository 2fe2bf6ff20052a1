#pragma once
// The upgrade chain from schema 1.0 to 5.1 as data: each step names what it adds, creates, drops
// or runs; the runner renders it for the engine at hand.

#include "data/database.h"
#include "data/schema_tables.h"

#include <functional>
#include <vector>

namespace qarvo::upgrade {

enum class ActionKind { AddColumn, CreateTable, DropColumn, DropTable, Widen, Exec, Callback };

struct Action {
    ActionKind kind;
    const char* table = nullptr;
    std::vector<ColumnDef> columns = {};   // AddColumn, CreateTable; DropColumn/Widen: names only
    QString sql = {};                      // Exec: fixed statement of our own, values bound
    Params params = {};
    std::function<void(Database&)> callback = {};
    bool failureIgnored = false;           // runs under a savepoint; its failure leaves the step going
};

struct Step {
    QString from;
    QString to;
    std::vector<Action> actions;
};

// The 41 steps in order ("1.0" → "1.1" … "5.0" → "5.1").
const std::vector<Step>& Steps();

// The step that starts at |version|, or nullptr.
const Step* StepFrom(const QString& version);

// Steps left from |version| to the end (0 when it is the last version or unknown).
int StepsLeftFrom(const QString& version);

// Test hook: a callback run inside every step after its statements, before the version is
// written, so a test can break a step midway.
void SetStepHook(std::function<void(const Step&)> hook);
const std::function<void(const Step&)>& StepHook();

}  // namespace qarvo::upgrade
