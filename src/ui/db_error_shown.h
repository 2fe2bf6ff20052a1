#pragma once
// A window runs a logic operation; a database failure the operation leaves to its caller is shown
// with the failure's own text, and the window goes no further.

#include "data/database.h"
#include "data/prompter.h"

#include <optional>

namespace qarvo {

// The operation's outcome; nothing when it failed and the failure was shown.
template <typename Operation>
auto RunShowingDbError(Prompter& prompter, Operation&& operation) -> std::optional<decltype(operation())> {
    try {
        return operation();
    } catch (const DbError& e) {
        prompter.info(e.text());
        return std::nullopt;
    }
}

}  // namespace qarvo
