#pragma once
// Long report searches run on a worker with a connection of their own, a period chunk (month) at a
// time. "取消" stops them between chunks and interrupts the statement that is running, through the
// engine's own client library on the worker's connection.

#include "data/messages.h"
#include "data/report_filters.h"
#include "data/result.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qarvo {

class Database;

// [from, to] cut at calendar-month boundaries; the pieces keep both ends closed and to the second,
// so together they hold exactly the rows of the whole period. Empty when from is after to.
std::vector<ReportPeriod> MonthChunks(const ReportPeriod& period);

// Cancels the statement running on one connection, from any thread. Made on the connection's own
// thread, right after it is opened.
class StatementInterrupter {
public:
    explicit StatementInterrupter(Database& db);
    ~StatementInterrupter();
    StatementInterrupter(const StatementInterrupter&) = delete;
    StatementInterrupter& operator=(const StatementInterrupter&) = delete;
    void interrupt();

private:
    void* sqlite_ = nullptr;  // sqlite3*
    void* pgCancel_ = nullptr;  // PGcancel*
};

// Shared between the window (cancel) and the worker (checks, attaches its connection).
class SearchControl {
public:
    void cancel();
    bool cancelled() const { return cancelled_; }
    void attach(StatementInterrupter* interrupter);
    void detach();

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    StatementInterrupter* interrupter_ = nullptr;
};

// Progress of a chunked search: chunks done out of all.
using SearchProgress = std::function<void(int done, int total)>;

// The result of a search stopped by "取消": a failure with no message, and nothing found.
inline OpResult CancelledSearch() { return OpResult::failure(QString()); }

// A connection of the search's own; null (logged) when it cannot be opened.
std::unique_ptr<Database> OpenSearchConnection(const ConnectionSettings& settings, const char* operation);

// Runs |work| on a connection of its own that "取消" can interrupt. A cancelled search gives
// CancelledSearch() and nothing else, whatever |work| had found; no connection gives "操作失败！".
template <typename Result, typename Work>
Result RunCancellableSearch(const ConnectionSettings& settings, SearchControl& control, const char* operation, Work work) {
    const std::unique_ptr<Database> db = OpenSearchConnection(settings, operation);
    if (!db) {
        Result failed;
        failed.result = OpResult::failure(kOperationFailedText);
        return failed;
    }
    StatementInterrupter interrupter(*db);
    control.attach(&interrupter);
    Result out = work(*db);
    control.detach();
    if (control.cancelled()) {
        Result cancelled;
        cancelled.result = CancelledSearch();
        return cancelled;
    }
    return out;
}

}  // namespace qarvo
