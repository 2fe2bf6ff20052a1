#pragma once
// One database connection (SQLite file or PostgreSQL server) with bound parameters only,
// typed reads and transactions. Errors are thrown as DbError; logic operations catch them
// and turn them into the operator's message.

#include "data/dialect.h"
#include "data/money.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qarvo {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The connection broke under a call (the server closed it or went away, the network dropped it;
// SQLite: the file vanished or became unreadable). Nothing of an open transaction landed.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// The connection broke after COMMIT was sent and before its answer came: the transaction may
// have landed or not. Only a lookup after reconnecting tells (see RunWriteTransaction).
class CommitOutcomeUnknown : public ConnectionLost {
public:
    using ConnectionLost::ConnectionLost;
};

struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString sqliteFile;         // SQLite: path of the database file
    QString host;               // PostgreSQL: host name, address or Unix socket folder
    int port = 5432;
    QString databaseName;
    QString user;
    QString password;
    QString searchPath;         // PostgreSQL: schema to work in (empty = the server's default)
    QString applicationName = QStringLiteral("Qarvo");  // PostgreSQL: shown in the server's activity
    // Reads only: SQLite opens the file read-only and with query_only, PostgreSQL makes every
    // transaction read-only; nothing is written on open either (no journal-mode change).
    bool readOnly = false;
};

// Bound values: QDateTime, bool and text are converted for the engine; QVariant() binds NULL.
using Params = QVariantList;

// One result row; reads by column name (case-insensitive: PostgreSQL folds names to lower case).
class Row {
public:
    // |names|: the record's column names, shared by the rows of one query so a read by name looks
    // them up without copying every field of the record.
    explicit Row(QSqlRecord record, std::shared_ptr<const QStringList> names = nullptr)
        : record_(std::move(record)), names_(std::move(names)) {}
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;  // trimmed
    qint64 integer(const QString& column) const;
    double number(const QString& column) const;
    Money money(const QString& column) const;
    bool flag(const QString& column) const;
    QDateTime dateTime(const QString& column) const;  // invalid when null
    QByteArray bytes(const QString& column) const;
    const QSqlRecord& record() const { return record_; }

private:
    int indexOf(const QString& column) const;
    QSqlRecord record_;
    std::shared_ptr<const QStringList> names_;
};

// One stored value read as Row reads it: amounts exactly (PostgreSQL numeric text or a double to
// cents; |column| names the value in the error), times from either engine's form.
Money StoredMoney(const QVariant& value, const QString& column = QString());
QDateTime StoredDateTime(const QVariant& value);

class Database {
public:
    // Opens the connection; throws DbError when it cannot.
    static std::unique_ptr<Database> open(const ConnectionSettings& settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return dialect_.engine(); }
    const Dialect& dialect() const { return dialect_; }
    const ConnectionSettings& settings() const { return settings_; }

    // Runs one statement; returns the number of rows it changed.
    int exec(const QString& sql, const Params& params = {});
    std::vector<Row> query(const QString& sql, const Params& params = {});
    // The rows one at a time, the query positioned on each (values by column position), without a
    // Row per row: for the few reads of a year of rows.
    void forEachRow(const QString& sql, const Params& params, const std::function<void(const QSqlQuery&)>& row);
    std::optional<Row> queryOne(const QString& sql, const Params& params = {});
    QVariant scalar(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {});
    // After a failed insert: whether the row is there now, i.e. another workstation saved the same
    // key first (its unique key refused ours). A second failure reads as "no".
    bool existsAfterFailure(const QString& sql, const Params& params);

    bool tableExists(const QString& table);
    QStringList columnNames(const QString& table);  // in table order, as stored

    bool inTransaction() const { return transactionDepth_ > 0; }

    // Runs |step| inside the open transaction under a savepoint: when it throws, only the step is
    // undone and false is returned; the transaction goes on.
    bool attempt(const std::function<void()>& step);

    // Runs |action| after the outermost transaction commits (at once when none is open);
    // dropped when it rolls back. Used for log rows that record a committed change.
    void afterCommit(std::function<void()> action);

    // Test hook and business clock: when pinned, ServerTime reads this instead of the server.
    void pinClock(const QDateTime& at) { pinnedClock_ = at; }
    void unpinClock() { pinnedClock_.reset(); }
    const std::optional<QDateTime>& pinnedClock() const { return pinnedClock_; }

    QSqlDatabase& handle() { return db_; }

    // A restore swaps the file under the connection: close() lets go of it (no transaction may be
    // open), reopen() connects again with the same settings. Throws DbError when it cannot.
    void close();
    void reopen();
    bool isOpen() const { return db_.isOpen(); }

    // PostgreSQL two-phase commit of this connection's transaction (see two_phase_commit.h).
    // |globalId| is our own text of letters, digits and ".:_-" only: the server takes it as a
    // literal, never as a bound value.
    void commitPrepared(const QString& globalId);
    void rollbackPrepared(const QString& globalId);
    // A call that finds the connection broken throws ConnectionLost and marks it lost. Outside a
    // transaction it is opened again with the same settings: once at once, then at growing
    // intervals (0.5, 1, 2, 4 … 30 s) on the next call or tick that comes due, so a call made
    // while it is down fails fast. Prepared statements are dropped and prepared again on use.
    bool connectionLost() const { return lost_; }
    // One attempt when due, or at once with |now|; true when the connection is up afterwards.
    bool reconnectIfDue(bool now = false);
    QDateTime lostAt() const { return lostAt_; }
    QDateTime recoveredAt() const { return recoveredAt_; }
    int losses() const { return losses_; }          // connections found broken since opening
    int reconnections() const { return reconnections_; }

    // While pinned (a session-level lock held on this connection) a lost connection is not
    // replaced: every call fails until the last unpin, so no work goes on without the lock.
    void pinSession() { ++sessionPins_; }
    void unpinSession() { --sessionPins_; }

    // Operations whose COMMIT answer was lost while the server stayed away, looked up once the
    // connection is back (ResolveUnresolvedOperations).
    struct UnresolvedToken {
        QString id, kind, writtenKey;
    };
    void addUnresolvedToken(UnresolvedToken token) { unresolvedTokens_.push_back(std::move(token)); }
    std::vector<UnresolvedToken> takeUnresolvedTokens() { return std::exchange(unresolvedTokens_, {}); }

    // After CommitOutcomeUnknown: the after-commit steps of that transaction, run when a lookup
    // shows it landed, dropped otherwise.
    void runUnresolvedAfterCommit();
    void dropUnresolvedAfterCommit() { unresolvedAfterCommit_.clear(); }

private:
    friend class Transaction;
    Database(const ConnectionSettings& settings, QSqlDatabase db);
    // The per-connection pragmas and session settings, at open, at every reopen and reconnection.
    void configureConnection();
    bool connectionBroken();
    // Throws for a failed statement: ConnectionLost when the connection broke under it.
    [[noreturn]] void failed(QSqlError error, const QString& sql, const QSqlDriver* driver);
    [[noreturn]] void markLost(const QString& reason);
    // Before every call: while lost, one attempt when due, else a fast ConnectionLost.
    void requireConnection();
    std::vector<Row> runQuery(const QString& sql, const Params& params);
    QVariant bindable(const QVariant& value) const;
    // The statement for |sql|, prepared once per connection and bound anew on every use.
    QSqlQuery& prepared(const QString& sql, const Params& params);
    void begin();
    void commit();
    void rollback();
    void prepare(const QString& globalId);

    ConnectionSettings settings_;
    Dialect dialect_;
    QSqlDatabase db_;
    QString connectionName_;
    int transactionDepth_ = 0;
    bool rollbackOnly_ = false;
    std::vector<std::function<void()>> afterCommit_;
    std::optional<QDateTime> pinnedClock_;
    std::map<QString, std::unique_ptr<QSqlQuery>> statements_;
    std::vector<std::function<void()>> unresolvedAfterCommit_;
    std::vector<UnresolvedToken> unresolvedTokens_;
    bool lost_ = false;
    bool reconnecting_ = false;
    bool closedOnPurpose_ = false;
    int sessionPins_ = 0;
    QDateTime lostAt_;
    QDateTime recoveredAt_;
    qint64 nextAttemptMs_ = 0;  // QDateTime::currentMSecsSinceEpoch() of the next attempt
    int backOffMs_ = 0;
    int losses_ = 0;
    int reconnections_ = 0;
};

// Write transaction, rolled back unless committed. Nested transactions join the outer one; an
// inner one left uncommitted makes the outer commit fail, so a half-done step never lands.
// On SQLite the write lock is taken at once (BEGIN IMMEDIATE), so reads inside see the latest
// committed data and numbering inside is serialised across workstations.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    // PREPARE TRANSACTION: the changes stay pending on the server, under |globalId|, until
    // Database::commitPrepared or rollbackPrepared; the connection is free at once.
    void prepare(const QString& globalId);

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace qarvo
