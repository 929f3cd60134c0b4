#pragma once

class MXLMap;
class Sprite;
class Voxel;
class tPlayer;

// The portal columns of level-exit and teleporter cells. Made by the shell at start-up,
// stepped and drawn by the chunk renderer.
extern Sprite* spr_portal_world;
extern Sprite* spr_portal_warp;

// Draws the visible cells of the map around the player with the box renderer. ZF is not
// used.
void renderChunk(Voxel& v, MXLMap* m, tPlayer& player, float ZF);
