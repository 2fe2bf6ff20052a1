#pragma once
// A write transaction that may find, under its lock, a reason to refuse (a row changed or went
// meanwhile, a name taken): the refusal rolls the whole transaction back and is handed to the
// operation, which shows it. Runs through the retrying runner like every other write.

#include "data/write_transaction.h"

#include <optional>
#include <stdexcept>

namespace qarvo {

namespace detail {
struct RefusedInsideWrite : std::runtime_error {
    RefusedInsideWrite() : std::runtime_error("refused inside the write transaction") {}
};
}  // namespace detail

// |work| returns the outcome to refuse with, or std::nullopt to commit. A transaction run again
// starts without the refusal of the attempt before.
template <typename Outcome, typename Work>
std::optional<Outcome> RunRefusableWrite(Database& db, Work&& work) {
    std::optional<Outcome> refusal;
    try {
        RunWriteTransaction(db, [&] {
            refusal = work();
            if (refusal)
                throw detail::RefusedInsideWrite();
        });
    } catch (const detail::RefusedInsideWrite&) {
        if (!refusal)
            throw;  // a nested operation's own refusal, not ours
    }
    return refusal;
}

}  // namespace qarvo
