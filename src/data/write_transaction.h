#pragma once
// Write transactions the server gave up or whose connection broke. PostgreSQL aborts a whole
// transaction to let another through (deadlock victim 40P01, serialisation failure 40001), and a
// connection that breaks before COMMIT takes its transaction with it: nothing of it landed, and
// running it again from the start may well succeed. Operations run their write transaction
// through RunWriteTransaction, so a retry is one rule for all of them.
//
// A connection that breaks after COMMIT was sent leaves the outcome unknown. Money operations
// therefore carry an OperationToken, written in the same transaction; after reconnecting, the
// runner looks it up and either reports the success the transaction had or says it did not land.

#include "data/database.h"

#include <functional>

namespace qarvo {

// Thrown by Database for the server's 40001 and 40P01.
class TransactionGivenUp : public DbError {
public:
    using DbError::DbError;
};

// COMMIT was sent, its answer lost, and the server could not be reached again to look the
// operation's token up: it may have landed.
class OutcomeUnresolved : public CommitOutcomeUnknown {
public:
    using CommitOutcomeUnknown::CommitOutcomeUnknown;
};

// How often RunWriteTransaction runs a given-up transaction before it lets the error through to
// the operation, which shows its own failure message.
inline constexpr int kWriteAttempts = 5;

// The restore lock of a shop's schema on PostgreSQL: every transaction takes it shared as it
// begins (Database::begin), a restore holds it exclusive from its safety backup to the swap, so
// no write can land in a schema that is about to be replaced.
inline constexpr int kRestoreLockClass = 7102;
void TakeRestoreLockShared(Database& db);

// Runs |work| in one write transaction and commits it. A transaction the server gave up, or whose
// connection broke before COMMIT, is rolled back whole and run again from the start (after one
// reconnection attempt), at most kWriteAttempts times in all; any other error, or one inside a
// caller's transaction (which alone could run it again), is rethrown after the rollback.
void RunWriteTransaction(Database& db, const std::function<void()>& work);

// A money operation's token: a random id made before its transaction. The runner writes it to
// op_tokens (token, kind, the written key, time) in the same transaction; rows live 90 days.
class OperationToken {
public:
    explicit OperationToken(QString kind);
    // An earlier operation's token, to look it up again.
    OperationToken(QString kind, QString id, QString writtenKey);
    const QString& id() const { return id_; }
    const QString& kind() const { return kind_; }
    // The key the operation wrote (bill number, ledger row), set inside |work|.
    void setWrittenKey(const QString& key) { writtenKey_ = key; }
    const QString& writtenKey() const { return writtenKey_; }

private:
    QString id_;
    QString kind_;
    QString writtenKey_;
};

// As above, and when the answer to COMMIT is lost: reconnects (for a few seconds at most) and
// looks |token| up. Found: returns as a success, the work's results stand and its after-commit
// steps run. Not found: throws ConnectionLost (nothing landed, the operation may be repeated).
// Unreachable: throws OutcomeUnresolved. A retry never writes the operation twice.
void RunWriteTransaction(Database& db, OperationToken& token, const std::function<void()>& work);

// Writes |token| in the open transaction of |db|, as the runner does: for a write that runs its
// own transactions (the two-database write).
void WriteOperationToken(Database& db, const OperationToken& token);

// Whether |token|'s transaction landed. Marks a token not found as never landed, waiting for a
// transaction still holding it, so a late COMMIT cannot make it land after the answer "no".
bool OperationLanded(Database& db, const OperationToken& token);

// Looks up the operations left unresolved on |db| (its server was out of reach after their
// COMMIT) once it is connected again: one operator's text each, saying whether it landed. Those
// that cannot be looked up yet stay for the next call.
QStringList ResolveUnresolvedOperations(Database& db);

// The operator's message of a failed operation: its own message, and for a broken connection
// whether the operation landed or may be repeated.
QString OperationFailureText(const QString& message, const std::exception& error);

// What the runner met in this process, for the headless workstation's figures.
struct WriteRetryCounts {
    int rerunAfterLoss = 0;   // transactions run again after a connection lost before COMMIT
    int outcomesFound = 0;    // lost COMMIT answers whose token was found
    int outcomesNotLanded = 0;
    int outcomesUnresolved = 0;
};
WriteRetryCounts WriteRetryCounters();

inline const QString kNotLandedNote = QStringLiteral("与服务器的连接中断，本次操作没有完成，可以重新操作。");
inline const QString kUnresolvedNote =
    QStringLiteral("与服务器的连接中断，无法确认本次操作是否完成：连接恢复后请先查看记录，不要直接重做。");

}  // namespace qarvo
