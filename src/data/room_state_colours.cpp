/*
 * Maps a room state to its fixed colour. States listed together share one, and a state without a
 * case, such as 6, gives nothing, which callers must handle.
 */
#include "data/room_state_colours.h"

namespace qarvo {

std::optional<std::array<int, 3>> KnownRoomStateRgb(int state) {
    switch (state) {
    case -1:
    case 0: return std::array<int, 3>{134, 170, 255};
    case 1: return std::array<int, 3>{240, 70, 142};
    case 2:
    case 5: return std::array<int, 3>{198, 210, 45};
    case 3: return std::array<int, 3>{0, 128, 64};
    case 4: return std::array<int, 3>{128, 128, 128};
    case 7: return std::array<int, 3>{32, 32, 255};
    default: return std::nullopt;
    }
}

}  // namespace qarvo
