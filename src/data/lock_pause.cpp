/*
 * Keeps one process-wide hook behind a mutex and calls it on the thread that reaches the pause.
 */
#include "data/lock_pause.h"

#include <mutex>

namespace qarvo {

namespace {

std::mutex hookMutex;
LockPauseHook& currentHook() {
    static LockPauseHook hook;
    return hook;
}

}  // namespace

void SetLockPauseHook(LockPauseHook hook) {
    std::lock_guard lock(hookMutex);
    currentHook() = std::move(hook);
}

void PauseAfterLock(const char* operation) {
    // The hook is copied and run with the mutex released, so a hook that blocks does not hold up
    // other threads here.
    LockPauseHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = currentHook();
    }
    if (hook)
        hook(operation);
}

}  // namespace qarvo
