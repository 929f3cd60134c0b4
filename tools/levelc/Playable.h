#pragma once
#include <string>

#include "tools/levelc/LevelCompiler.h"

namespace levelc {

// Checks that the player can get through the level, walking as the game lets it: from the
// start, over floors it can step up onto (at most 1 higher) or drop down from, never into
// lava, through doors it can reach (locked ones with a golden key found before, each key
// opening one door) and teleporters, to every exit; a level without an exit must hold the
// death knight where the player can reach it. No place the player can reach may cut it off
// from the way on. Raises CompileError naming `file` and the cell at fault.
void CheckPlayable(const std::string& file, const Level& level);

}  // namespace levelc
