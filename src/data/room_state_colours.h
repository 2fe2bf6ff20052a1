#pragma once
// The colours of the room states, one table for the board's tiles and the room setup's list.

#include <array>
#include <optional>

namespace qarvo {

// {r, g, b} of a known state (-1 to 5 and 7; -1 shows as free); nothing for any other state.
std::optional<std::array<int, 3>> KnownRoomStateRgb(int state);

}  // namespace qarvo
