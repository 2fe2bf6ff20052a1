#pragma once
// Test hook: an operation calls PauseAfterLock right after taking its lock, so a test can hold
// one workstation there and force the order in which two racing workstations reach their writes.

#include <functional>

namespace qarvo {

using LockPauseHook = std::function<void(const char* operation)>;

// Process-wide; tests set it and clear it (an empty hook) when done.
void SetLockPauseHook(LockPauseHook hook);
void PauseAfterLock(const char* operation);

}  // namespace qarvo
