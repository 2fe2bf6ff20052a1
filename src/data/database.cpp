#include "data/database.h"
#include "data/storage_fault.h"
#include "data/write_transaction.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <libpq-fe.h>
#include <stdexcept>

namespace qarvo {

namespace {

QString nextConnectionName() {
    // Qt replaces a connection registered under a name already in use, so each one needs its own;
    // the atomic counter keeps names distinct across threads too.
    static QAtomicInteger<int> counter;
    return QStringLiteral("qarvo-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The server's own code tells a transaction it gave up from any other failure.
[[noreturn]] void fail(const QSqlError& error, const QString& sql, const QSqlDriver* driver) {
    const QString what = QStringLiteral("%1\n%2").arg(error.text(), sql);
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        throw TransactionGivenUp(what);
    if (const auto fault = SqliteStorageFault(error, driver))
        throw DbError(NoteStorageFault(*fault, what));
    throw DbError(what);
}

// "yyyy-MM-dd HH:mm:ss" as the embedded file stores times, read by hand: reports read thousands
// of them, and QDateTime::fromString with a format costs far more than the query.
QDateTime parseStoredTime(const QString& s) {
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return {};
    const auto field = [&](int from, int length, bool& ok) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                ok = false;
            // Builds the number digit by digit: "37" gives 3, then 3 * 10 + 7 = 37. After a
            // non-digit the value is meaningless, but ok stays false and the whole text is refused
            // below.
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    bool ok = true;
    // The compiler may evaluate these arguments in any order; that is harmless, because each call
    // reads fixed positions and ok only ever turns false.
    const QDate date(field(0, 4, ok), field(5, 2, ok), field(8, 2, ok));
    const QTime time(field(11, 2, ok), field(14, 2, ok), field(17, 2, ok));
    // An impossible date such as month 13 is refused too. The invalid result lets Row::dateTime
    // try its other formats.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

constexpr int kFirstConnectSeconds = 10;
constexpr int kReconnectSeconds = 3;
constexpr int kFirstBackOffMs = 500;
constexpr int kLongestBackOffMs = 30000;

// libpq words of a connection. Keep-alives and the user timeout let a call on a dead network
// fail within about 20 s instead of waiting for the system's retransmissions.
QString pgConnectOptions(const ConnectionSettings& settings, int connectSeconds) {
    QStringList words{QStringLiteral("connect_timeout=%1").arg(connectSeconds), QStringLiteral("keepalives=1"),
                      QStringLiteral("keepalives_idle=30"), QStringLiteral("keepalives_interval=5"),
                      QStringLiteral("keepalives_count=3"), QStringLiteral("tcp_user_timeout=20000")};
    if (!settings.applicationName.isEmpty())
        words << QStringLiteral("application_name=") + settings.applicationName;
    if (!settings.searchPath.isEmpty())
        words << QStringLiteral("options=-csearch_path=") + settings.searchPath;
    return words.join(u';');
}

// The change has committed; a failing follow-up (a log row) must not report it as lost.
void runAfterCommitSteps(std::vector<std::function<void()>>& actions) {
    for (auto& action : actions) {
        try {
            action();
        } catch (const std::exception& e) {
            qWarning("after-commit step failed: %s", e.what());
        }
    }
}

}  // namespace

// ---- Row ----

int Row::indexOf(const QString& column) const {
    // The first name equal without regard to case, as QSqlRecord::indexOf finds it ("t.name" goes
    // to the record, which also matches it by table and column).
    int index = -1;
    if (names_ && names_->size() == record_.count() && !column.contains(u'.')) {
        // Names equal without regard to case have the same length: most are passed over by it.
        for (qsizetype i = 0; i < names_->size() && index < 0; ++i)
            if (names_->at(i).size() == column.size() && names_->at(i).compare(column, Qt::CaseInsensitive) == 0)
                index = static_cast<int>(i);
    } else {
        index = record_.indexOf(column);
    }
    if (index < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(column));
    return index;
}

QVariant Row::value(const QString& column) const { return record_.value(indexOf(column)); }
bool Row::isNull(const QString& column) const { return record_.isNull(indexOf(column)); }
QString Row::text(const QString& column) const { return value(column).toString().trimmed(); }
qint64 Row::integer(const QString& column) const { return value(column).toLongLong(); }

// NULL and unreadable text both read as 0 here, unlike money(), which throws for text it cannot
// parse.
double Row::number(const QString& column) const {
    const QVariant v = value(column);
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
}

Money Row::money(const QString& column) const { return StoredMoney(value(column), column); }

Money StoredMoney(const QVariant& v, const QString& column) {
    if (v.isNull())
        return Money();
    // An amount beyond Money's range is damaged data, not 0.
    if (v.typeId() == QMetaType::QString) {  // exact decimal text (PostgreSQL numeric)
        if (const auto amount = Money::parse(v.toString()))
            return *amount;
        throw DbError(QStringLiteral("column %1 holds no amount: %2").arg(column, v.toString()));
    }
    try {
        return Money::fromDouble(v.toDouble());
    } catch (const std::out_of_range&) {
        throw DbError(QStringLiteral("column %1 holds no amount: %2").arg(column, v.toString()));
    }
}

bool Row::flag(const QString& column) const {
    const QVariant v = value(column);
    // Text counts as true only for 1, true or t in either case; "yes" is false. Numeric values
    // follow toBool, where nonzero is true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t");
    }
    return v.toBool();
}

QDateTime Row::dateTime(const QString& column) const { return StoredDateTime(value(column)); }

QDateTime StoredDateTime(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    QDateTime at = parseStoredTime(s);
    if (!at.isValid())
        at = QDateTime::fromString(s, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return at;
}

QByteArray Row::bytes(const QString& column) const { return value(column).toByteArray(); }

// ---- Database ----

Database::Database(const ConnectionSettings& settings, QSqlDatabase db)
    : settings_(settings), dialect_(settings.engine), db_(std::move(db)), connectionName_(db_.connectionName()) {}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings) {
    const QString name = nextConnectionName();
    QSqlDatabase db;
    if (settings.engine == Engine::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(settings.sqliteFile);
        // A second workstation on the same file waits for the writer instead of failing.
        db.setConnectOptions(settings.readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY")
                                               : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.databaseName);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(pgConnectOptions(settings, kFirstConnectSeconds));
    }
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(error);
    }
    std::unique_ptr<Database> result(new Database(settings, db));
    result->configureConnection();
    return result;
}

void Database::configureConnection() {
    QStringList statements;
    if (engine() == Engine::SQLite) {
        if (settings_.readOnly)
            statements << QStringLiteral("PRAGMA query_only=ON");
        else  // a sale must survive a power cut: WAL with a full sync at every commit
            statements << QStringLiteral("PRAGMA journal_mode=WAL") << QStringLiteral("PRAGMA synchronous=FULL");
        // 64 MB of pages instead of 2: a year of card history stays in memory between searches. A
        // reader keeps 8 MB: a server holds one such connection per worker.
        statements << (settings_.readOnly ? QStringLiteral("PRAGMA cache_size=-8192") : QStringLiteral("PRAGMA cache_size=-65536"));
    } else {  // search path and application name travel with the connection's options
        statements << QStringLiteral("SET client_min_messages TO WARNING");
        if (settings_.readOnly)
            statements << QStringLiteral("SET default_transaction_read_only = on");
    }
    for (const QString& statement : statements) {
        QSqlQuery q(db_);
        if (!q.exec(statement))
            throw DbError(QStringLiteral("%1\n%2").arg(q.lastError().text(), statement));
    }
}

void Database::close() {
    if (transactionDepth_ > 0)
        throw DbError(QStringLiteral("close inside a transaction"));
    statements_.clear();
    db_.close();
    closedOnPurpose_ = true;
}

void Database::reopen() {
    if (db_.isOpen())
        return;
    if (!db_.open())
        throw DbError(db_.lastError().text());
    closedOnPurpose_ = false;
    configureConnection();
}

// ---- lost connections ----

namespace {

// The server's codes for a connection it is about to close (shutdown, crash, start-up) and the
// connection-exception class; the socket may still look fine when the error arrives.
bool connectionEndingCode(const QString& code) {
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
           code == QLatin1String("57P03");
}

}  // namespace

bool Database::connectionBroken() {
    if (engine() == Engine::SQLite) {
        const QString file = settings_.sqliteFile;
        if (file.isEmpty() || file == QLatin1String(":memory:"))
            return false;
        const QFileInfo info(file);
        return !info.exists() || !info.isReadable();
    }
    if (!db_.isOpen())
        return true;
    const QVariant handle = db_.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0)
        return false;
    PGconn* connection = *static_cast<PGconn* const*>(handle.data());
    return !connection || PQstatus(connection) == CONNECTION_BAD;
}

void Database::failed(QSqlError error, const QString& sql, const QSqlDriver* driver) {
    // Closed for a restore: the file is being swapped, nothing may open it meanwhile.
    if (!reconnecting_ && !closedOnPurpose_ &&
        ((engine() == Engine::PostgreSQL && connectionEndingCode(error.nativeErrorCode())) || connectionBroken()))
        markLost(QStringLiteral("%1\n%2").arg(error.text(), sql));
    fail(error, sql, driver);
}

void Database::markLost(const QString& reason) {
    if (!lost_) {
        lost_ = true;
        ++losses_;
        lostAt_ = QDateTime::currentDateTime();
        backOffMs_ = 0;
        nextAttemptMs_ = 0;
        qWarning("database connection lost: %s", qPrintable(reason));
    }
    // Inside a transaction the connection stays down until the transaction is rolled back: a
    // new connection must never carry on the second half of a transaction outside it.
    if (transactionDepth_ == 0)
        reconnectIfDue(true);
    throw ConnectionLost(QStringLiteral("connection lost: ") + reason);
}

void Database::requireConnection() {
    if (!lost_)
        return;
    if (transactionDepth_ == 0 && reconnectIfDue())
        return;
    throw ConnectionLost(QStringLiteral("connection lost; reconnecting"));
}

bool Database::reconnectIfDue(bool now) {
    if (!lost_)
        return true;
    if (transactionDepth_ > 0 || closedOnPurpose_ || sessionPins_ > 0)
        return false;
    const qint64 clock = QDateTime::currentMSecsSinceEpoch();
    if (!now && clock < nextAttemptMs_)
        return false;
    backOffMs_ = backOffMs_ == 0 ? kFirstBackOffMs : std::min(backOffMs_ * 2, kLongestBackOffMs);
    nextAttemptMs_ = clock + backOffMs_;
    statements_.clear();  // prepared on the old connection
    db_.close();
    // A vanished SQLite file is waited for: opening would make a new empty one in its place.
    if (engine() == Engine::SQLite && connectionBroken())
        return false;
    if (engine() == Engine::PostgreSQL)  // a quick answer: the caller may be the desk's own thread
        db_.setConnectOptions(pgConnectOptions(settings_, kReconnectSeconds));
    if (!db_.open())
        return false;
    reconnecting_ = true;
    try {
        configureConnection();
    } catch (const DbError&) {
        reconnecting_ = false;
        db_.close();
        return false;
    }
    reconnecting_ = false;
    lost_ = false;
    recoveredAt_ = QDateTime::currentDateTime();
    ++reconnections_;
    qInfo("database connection back after %lld ms", static_cast<long long>(lostAt_.msecsTo(recoveredAt_)));
    return true;
}

void Database::runUnresolvedAfterCommit() {
    auto actions = std::move(unresolvedAfterCommit_);
    unresolvedAfterCommit_.clear();
    runAfterCommitSteps(actions);
}

Database::~Database() {
    statements_.clear();  // before the connection goes
    if (transactionDepth_ > 0) {
        // Runs directly and ignores the result, since exec() throws on failure and a destructor
        // must not. Follow-ups still queued are discarded.
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

// Turns a parameter into what the engine stores; prepared() passes each bound value through it.
QVariant Database::bindable(const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // An invalid time becomes a typed null and is returned directly, so it is stored as SQL
        // NULL and not as the empty text the QString case makes of a null string.
        return value.toDateTime().isValid() ? QVariant(Dialect::dateTimeText(value.toDateTime()))
                                            : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDate:
        return QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::Bool:
        // SQLite has no boolean type and gets 1 or 0; PostgreSQL gets a real boolean.
        return engine() == Engine::SQLite ? QVariant(value.toBool() ? 1 : 0) : value;
    case QMetaType::QString: {
        // A null QString is empty text, as everywhere in the business rules; SQL NULL is QVariant().
        if (value.toString().isNull())
            return QVariant(QStringLiteral(""));
        // PostgreSQL text cannot hold U+0000 (the driver cuts or refuses the value there), and no
        // field means anything by it: both engines keep the text without it.
        if (value.toString().contains(QChar(0)))
            return QVariant(QString(value.toString()).remove(QChar(0)));
        return value;
    }
    default:
        return value;
    }
}

QSqlQuery& Database::prepared(const QString& sql, const Params& params) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        // Statements with generated IN lists vary; a bounded cache keeps memory flat.
        if (statements_.size() >= 512)
            statements_.clear();
        auto q = std::make_unique<QSqlQuery>(db_);
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            failed(q->lastError(), sql, q->driver());
        it = statements_.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(static_cast<int>(i), bindable(params[i]));
    return q;
}

// Runs a step that may fail without losing the surrounding transaction: true keeps its changes,
// false means they were undone. On PostgreSQL a failed statement blocks all later ones until such
// a rollback.
bool Database::attempt(const std::function<void()>& step) {
    if (!inTransaction())
        throw DbError(QStringLiteral("attempt needs an open transaction"));
    exec(QStringLiteral("SAVEPOINT qarvo_attempt"));
    try {
        step();
    } catch (const std::exception&) {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT qarvo_attempt"));
        // Rolling back to a savepoint leaves it in place, so it is released as well. With nested
        // attempts the shared name refers to the innermost one.
        exec(QStringLiteral("RELEASE SAVEPOINT qarvo_attempt"));
        return false;
    }
    exec(QStringLiteral("RELEASE SAVEPOINT qarvo_attempt"));
    return true;
}

int Database::exec(const QString& sql, const Params& params) {
    requireConnection();
    if (params.isEmpty()) {
        QSqlQuery q(db_);
        if (!q.exec(sql))
            failed(q.lastError(), sql, q.driver());
        return q.numRowsAffected();
    }
    QSqlQuery& q = prepared(sql, params);
    // A failed statement stays prepared: dropping it inside an aborted PostgreSQL transaction
    // would fail too, and the next use binds and runs it afresh.
    if (!q.exec())
        failed(q.lastError(), sql, q.driver());
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

std::vector<Row> Database::query(const QString& sql, const Params& params) {
    try {
        return runQuery(sql, params);
    } catch (const ConnectionLost&) {
        // A read outside a transaction runs once more when the connection came straight back
        // (a server restart between two reads): the caller never knew the old one.
        if (transactionDepth_ > 0 || lost_)
            throw;
        return runQuery(sql, params);
    }
}

std::vector<Row> Database::runQuery(const QString& sql, const Params& params) {
    requireConnection();
    QSqlQuery& q = prepared(sql, params);
    if (!q.exec())
        failed(q.lastError(), sql, q.driver());
    std::vector<Row> rows;
    // The fields are described once per query: the driver builds them anew on every record() call
    // (PostgreSQL: names, types and tables per column), so each row only fills in its values.
    const QSqlRecord shape = q.record();
    const int columns = shape.count();
    std::shared_ptr<const QStringList> names;
    while (q.next()) {
        if (!names) {
            QStringList columnNames;
            columnNames.reserve(columns);
            for (int i = 0; i < columns; ++i)
                columnNames << shape.fieldName(i);
            names = std::make_shared<const QStringList>(std::move(columnNames));
        }
        QSqlRecord record = shape;
        for (int i = 0; i < columns; ++i)
            record.setValue(i, q.value(i));
        rows.emplace_back(std::move(record), names);
    }
    q.finish();  // releases the statement's read lock at once
    return rows;
}

void Database::forEachRow(const QString& sql, const Params& params, const std::function<void(const QSqlQuery&)>& row) {
    requireConnection();
    QSqlQuery& q = prepared(sql, params);
    if (!q.exec())
        failed(q.lastError(), sql, q.driver());
    try {
        while (q.next())
            row(q);
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
}

std::optional<Row> Database::queryOne(const QString& sql, const Params& params) {
    // All rows are fetched and only the first kept; a query that may match many should limit
    // itself.
    auto rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

QVariant Database::scalar(const QString& sql, const Params& params) {
    const auto row = queryOne(sql, params);
    // No row gives an invalid QVariant, which isNull() also reports for a NULL value; exists()
    // tells the two apart.
    if (!row || row->record().count() == 0)
        return {};
    return row->record().value(0);
}

bool Database::exists(const QString& sql, const Params& params) {
    return queryOne(sql, params).has_value();
}

bool Database::existsAfterFailure(const QString& sql, const Params& params) {
    try {
        return exists(sql, params);
    } catch (const DbError&) {
        // False here can mean that no row matched or that the query itself failed.
        return false;
    }
}

bool Database::tableExists(const QString& table) {
    if (engine() == Engine::SQLite)
        return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                      {table});
    // PostgreSQL folds unquoted names to lower case, so only the argument needs lowering; SQLite
    // keeps names as written, so both sides are lowered there.
    return exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND table_name = lower(?)"),
                  {table});
}

QStringList Database::columnNames(const QString& table) {
    QStringList names;
    if (engine() == Engine::SQLite) {
        for (const Row& row : query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
            names << row.text(QStringLiteral("name"));
    } else {
        for (const Row& row : query(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                   "WHERE table_schema = current_schema() AND table_name = lower(?) "
                                                   "ORDER BY ordinal_position"),
                                    {table}))
            names << row.text(QStringLiteral("column_name"));
    }
    return names;
}

// Outside a transaction the action runs at once and its exceptions reach the caller; inside one it
// waits for the outermost commit, and a rollback drops it.
void Database::afterCommit(std::function<void()> action) {
    if (transactionDepth_ == 0)
        action();
    else
        afterCommit_.push_back(std::move(action));
}

void Database::begin() {
    if (transactionDepth_ == 0) {
        // An SQLite file deleted under an open connection still takes writes, into nothing.
        if (engine() == Engine::SQLite && !lost_ && !closedOnPurpose_ && connectionBroken())
            markLost(QStringLiteral("the database file is gone: ") + settings_.sqliteFile);
        exec(dialect_.beginWrite());
        rollbackOnly_ = false;
        afterCommit_.clear();
        ++transactionDepth_;
        try {
            TakeRestoreLockShared(*this);
        } catch (...) {
            rollback();
            throw;
        }
        return;
    }
    ++transactionDepth_;
}

void Database::commit() {
    if (transactionDepth_ > 1) {
        --transactionDepth_;
        return;
    }
    if (rollbackOnly_) {
        rollback();
        throw DbError(QStringLiteral("an inner step failed; the transaction was rolled back"));
    }
    // Known lost before COMMIT: nothing was sent, nothing landed.
    const bool sent = !lost_;
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const ConnectionLost& error) {
        if (!sent) {
            rollback();
            throw;
        }
        transactionDepth_ = 0;
        unresolvedAfterCommit_ = std::move(afterCommit_);
        afterCommit_.clear();
        throw CommitOutcomeUnknown(error.text());
    } catch (...) {
        rollback();
        throw;
    }
    transactionDepth_ = 0;
    auto actions = std::move(afterCommit_);
    afterCommit_.clear();
    runAfterCommitSteps(actions);
}

namespace {

QString checkedGlobalId(const QString& globalId) {
    if (globalId.isEmpty() || globalId.size() > 200)
        throw DbError(QStringLiteral("bad global transaction id"));
    for (const QChar c : globalId)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral(".:_-").contains(c))
            throw DbError(QStringLiteral("bad global transaction id"));
    return QLatin1Char('\'') + globalId + QLatin1Char('\'');
}

}  // namespace

void Database::prepare(const QString& globalId) {
    if (engine() != Engine::PostgreSQL || transactionDepth_ != 1)
        throw DbError(QStringLiteral("prepare needs one open PostgreSQL transaction"));
    const QString literal = checkedGlobalId(globalId);
    if (rollbackOnly_) {
        rollback();
        throw DbError(QStringLiteral("an inner step failed; the transaction was rolled back"));
    }
    try {
        exec(QStringLiteral("PREPARE TRANSACTION ") + literal);
    } catch (...) {
        rollback();
        throw;
    }
    // Steps meant for after the commit wait for no one: the outcome is decided elsewhere.
    transactionDepth_ = 0;
    afterCommit_.clear();
}

void Database::commitPrepared(const QString& globalId) { exec(QStringLiteral("COMMIT PREPARED ") + checkedGlobalId(globalId)); }

void Database::rollbackPrepared(const QString& globalId) { exec(QStringLiteral("ROLLBACK PREPARED ") + checkedGlobalId(globalId)); }

void Database::rollback() {
    if (transactionDepth_ > 1) {
        --transactionDepth_;
        rollbackOnly_ = true;
        return;
    }
    transactionDepth_ = 0;
    afterCommit_.clear();
    if (!lost_)  // a broken connection's server has rolled back already
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
    // Leaving the scope without commit(), by an early return or an exception, undoes the work.
    if (!done_)
        db_.rollback();
}

void Transaction::commit() {
    if (done_)
        return;
    // Set before the call because a failing Database::commit() has already rolled back; the
    // destructor must not do so again.
    done_ = true;
    db_.commit();
}

void Transaction::prepare(const QString& globalId) {
    if (done_)
        throw DbError(QStringLiteral("transaction already ended"));
    done_ = true;
    db_.prepare(globalId);
}

}  // namespace qarvo
