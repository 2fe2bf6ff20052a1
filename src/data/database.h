#pragma once
// One database connection (SQLite file or PostgreSQL server) with bound parameters only,
// typed reads and transactions. Errors are thrown as DbError; logic operations catch them
// and turn them into the operator's message.

#include "data/dialect.h"
#include "data/money.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qarvo {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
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
    // Reads only: SQLite opens the file read-only and with query_only, PostgreSQL makes every
    // transaction read-only; nothing is written on open either (no journal-mode change).
    bool readOnly = false;
};

// Bound values: QDateTime, bool and text are converted for the engine; QVariant() binds NULL.
using Params = QVariantList;

// One result row; reads by column name (case-insensitive: PostgreSQL folds names to lower case).
class Row {
public:
    explicit Row(QSqlRecord record) : record_(std::move(record)) {}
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

private:
    friend class Transaction;
    Database(const ConnectionSettings& settings, QSqlDatabase db);
    // The per-connection pragmas and session settings, at open and at every reopen.
    void configureConnection();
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
