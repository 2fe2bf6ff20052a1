#pragma once
// Two workstations racing, in a forced order: |first| runs on its own thread and is held right
// after it takes its lock (the operation named |pauseAt| calls PauseAfterLock), while |second|
// starts on another thread and runs into that lock. Then |first| goes on. Each body opens its own
// connection. Used with the two bodies swapped, it covers both orders.

#include "data/lock_pause.h"

#include <QThread>
#include <atomic>
#include <future>
#include <string>
#include <thread>

namespace qarvo::test {

template <typename First, typename Second>
void RunForcedRace(const char* pauseAt, First first, Second second) {
    std::promise<void> locked;
    std::atomic<bool> held{false};
    std::promise<std::thread::id> firstId;
    std::shared_future<std::thread::id> firstIdReady = firstId.get_future().share();
    SetLockPauseHook([&](const char* operation) {
        if (std::string(operation) != pauseAt || std::this_thread::get_id() != firstIdReady.get() || held.exchange(true))
            return;
        locked.set_value();
        QThread::msleep(300);  // time for |second| to reach the lock and wait on it
    });
    std::thread a([&] {
        firstId.set_value(std::this_thread::get_id());
        first();
        if (!held.exchange(true))
            locked.set_value();  // |first| was refused before its lock: let |second| run anyway
    });
    locked.get_future().wait();
    std::thread b([&] { second(); });
    a.join();
    b.join();
    SetLockPauseHook({});
}

}  // namespace qarvo::test
