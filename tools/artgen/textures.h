#pragma once
#include <vector>

#include "pic.h"

// The twelve 64 x 64 level textures in the order of the asset list, door leaf last.
std::vector<Pic> levelTextures();
// The 8-frame swirl of a level exit (blue) or, with `warp`, of a teleporter (purple).
Pic portalImage(bool warp);
