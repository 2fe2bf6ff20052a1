/*
 * Hands out queued answers oldest first, and the fallback while none are queued.
 */
#include "support/scripted_prompter.h"

namespace qarvo::test {

bool ScriptedPrompter::next() {
    if (answers_.empty())
        return fallback;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

}  // namespace qarvo::test
