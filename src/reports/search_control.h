#pragma once
// Long report searches run on a worker with a connection of their own, a period chunk (month) at a
// time. "取消" stops them between chunks and interrupts the statement that is running, through the
// engine's own client library on the worker's connection.

#include "reports/report_filters.h"

#include <atomic>
#include <functional>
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

}  // namespace qarvo
