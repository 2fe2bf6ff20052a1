#pragma once
// Deleting a row of a setup list that other rows may point to: refused while one does, asked
// first, and looked at again inside the write, since a user may have appeared while the question
// was open. The statements are constant text; the key is their one bound value.

#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
class Prompter;

struct GuardedDelete {
    QString usedSql;     // finds a row that uses the key
    QString usedText;    // the refusal while one does
    QString deleteSql;   // deletes the row of the key
    QString logText;     // the operation log's line
    QString logKind;     // the operation log's kind
    QString operation;   // names the operation in the failure log
};

// Refuses, asks with the usual delete question, then deletes and logs in one write transaction.
// A declined question is a failure without a message.
OpResult DeleteUnlessUsed(Database& db, Prompter& prompter, const QString& operatorNo, const QString& key,
                          const GuardedDelete& what);

}  // namespace qarvo
