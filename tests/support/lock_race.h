#pragma once
// Two workstations racing through one operation, in a forced order, each on its own connection
// (its clock pinned when a clock is given).
// run: the first takes its lock and is held there; on PostgreSQL the second then runs up to its own
// lock and is held too; the first finishes, then the second. SQLite's write transaction admits one
// writer at a time, so there the second starts only after the first has finished, with the same
// stale figures it was given.
// runInto: the first is held right after it takes the lock of the operation named, while the second
// starts and runs into that lock; then the first goes on. Swapping the stations covers both orders.
// A LockRace runs one race.

#include "data/lock_pause.h"
#include "support/test_db.h"

#include <QDateTime>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qarvo::test {

class LockRace {
public:
    using Station = std::function<void(Database&)>;

    explicit LockRace(const TestDatabase& database, const QDateTime& clock = {}) : database_(database), clock_(clock) {}

    void run(const Station& first, const Station& second) {
        SetLockPauseHook([this](const char*) { pauseHere(); });
        std::thread one = start(first, 0);
        waitFor(0);
        std::thread two;
        if (database_.settings().engine == Engine::PostgreSQL) {
            two = start(second, 1);
            waitFor(1);
            release(0);
            one.join();
            release(1);
        } else {
            release(0);
            one.join();
            release(1);
            two = start(second, 1);
        }
        two.join();
        SetLockPauseHook({});
    }

    void runInto(const char* operation, const Station& first, const Station& second) {
        SetLockPauseHook([this, heldAt = std::string(operation)](const char* reached) {
            if (current_ != 0 || reached != heldAt)
                return;
            {
                std::lock_guard lock(mutex_);
                if (paused_[0])
                    return;  // held once only
                paused_[0] = true;
                changed_.notify_all();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // time for the second to reach the lock and wait on it
        });
        std::thread one = start(first, 0);
        waitFor(0);
        std::thread two = start(second, 1);
        one.join();
        two.join();
        SetLockPauseHook({});
    }

private:
    std::thread start(const Station& station, int index) {
        return std::thread([this, station, index] {
            auto connection = database_.connectAnother();
            if (clock_.isValid())
                connection->pinClock(clock_);
            current_ = index;
            station(*connection);
            // A station refused before its lock must not leave the race waiting for it.
            std::lock_guard lock(mutex_);
            paused_[index] = true;
            changed_.notify_all();
        });
    }

    void pauseHere() {
        std::unique_lock lock(mutex_);
        const int me = current_;
        if (me < 0)
            return;  // not one of the stations
        paused_[me] = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_[me]; });
    }

    void waitFor(int index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return paused_[index]; });
    }

    void release(int index) {
        std::lock_guard lock(mutex_);
        released_[index] = true;
        changed_.notify_all();
    }

    const TestDatabase& database_;
    QDateTime clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_[2] = {false, false};
    bool released_[2] = {false, false};
    static inline thread_local int current_ = -1;
};

}  // namespace qarvo::test
