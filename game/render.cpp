#include "game/render.h"

Sprite* spr_portal_world = nullptr;
Sprite* spr_portal_warp = nullptr;

// Temporary: draws nothing until the chunk renderer lands.
void renderChunk(Voxel&, MXLMap*, tPlayer&, float) {}
