#pragma once
#include <string>
#include <vector>

#include "tools/levelc/LevelCompiler.h"

namespace levelc {

// A cell a walking monster's corner can pass over although the cell blocks walking, and the
// walker that can get there first.
struct Foothold {
    int32_t c, r;
    size_t walker;  // the cell index of the walker's spawn
};

// Grunts and ninja grunts take the floor of the cell their corner is over, and going round
// the end of a wall one cell thick across a row (a pillar, a jamb beside a door) the corner
// passes over the wall itself: every such cell next to ground a walker can reach, the
// walker's own ground being every cell that does not block walking or is a door.
std::vector<Foothold> WalkerFootholds(const Level& level);

// Refuses a level where a walker passing a foothold would jump to a floor 2 or more above
// or below the floor beside it, floating or sinking for a moment in the player's sight.
void CheckWalkers(const std::string& file, const Level& level);

}  // namespace levelc
