/*
 * Cuts report periods into months and lets one thread stop a statement running on another's
 * connection. The worker attaches an interrupter to the shared control, and cancelling sets a
 * flag, then goes through SQLite or libpq. The control does not own the interrupter, so it must be
 * detached before destruction.
 */
#include "data/search_control.h"

#include "data/database.h"
#include "data/failure_log.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace qarvo {

std::vector<ReportPeriod> MonthChunks(const ReportPeriod& period) {
    std::vector<ReportPeriod> chunks;
    QDateTime start = period.from;
    while (start <= period.to) {
        // From 15 Jan 10:00 to 2 Mar 09:00 gives pieces ending 31 Jan 23:59:59, the last of
        // February 23:59:59 and 2 Mar 09:00.
        const QDate firstOfNext = QDate(start.date().year(), start.date().month(), 1).addMonths(1);
        const QDateTime monthEnd(firstOfNext.addDays(-1), QTime(23, 59, 59));
        const QDateTime end = std::min(monthEnd, period.to);
        chunks.push_back({start, end});
        start = QDateTime(firstOfNext, QTime(0, 0, 0));
    }
    return chunks;
}

std::unique_ptr<Database> OpenSearchConnection(const ConnectionSettings& settings, const char* operation) {
    try {
        return Database::open(settings);
    } catch (const DbError& e) {
        LogFailure(QString::fromLatin1(operation), e);
        return nullptr;
    }
}

StatementInterrupter::StatementInterrupter(Database& db) {
    const QVariant handle = db.handle().driver()->handle();
    if (db.engine() == Engine::SQLite) {
        // The type name guards the cast; on a mismatch the pointer stays null and interrupt() does
        // nothing.
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            sqlite_ = *static_cast<sqlite3* const*>(handle.data());
    } else if (qstrcmp(handle.typeName(), "PGconn*") == 0) {
        if (PGconn* connection = *static_cast<PGconn* const*>(handle.data()))
            pgCancel_ = PQgetCancel(connection);
    }
}

StatementInterrupter::~StatementInterrupter() {
    if (pgCancel_)
        PQfreeCancel(static_cast<PGcancel*>(pgCancel_));
}

void StatementInterrupter::interrupt() {
    if (sqlite_)
        sqlite3_interrupt(static_cast<sqlite3*>(sqlite_));
    if (pgCancel_) {
        char error[256];
        PQcancel(static_cast<PGcancel*>(pgCancel_), error, sizeof error);
    }
}

void SearchControl::cancel() {
    cancelled_ = true;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (interrupter_)
        interrupter_->interrupt();
}

void SearchControl::attach(StatementInterrupter* interrupter) {
    const std::lock_guard<std::mutex> lock(mutex_);
    interrupter_ = interrupter;
    // Catches a cancel that came before attaching, when there was no interrupter to call.
    if (cancelled_ && interrupter_)
        interrupter_->interrupt();
}

void SearchControl::detach() {
    // Waits for an interrupt in progress, so the interrupter outlives its use.
    const std::lock_guard<std::mutex> lock(mutex_);
    interrupter_ = nullptr;
}

}  // namespace qarvo
