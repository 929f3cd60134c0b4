#pragma once
#include <vector>

class Enemy;
class MXLMap;
class Sprite;
class Voxel;
class tPlayer;

// The portal columns of level-exit and teleporter cells. Made by the shell at start-up,
// stepped and drawn by the chunk renderer.
extern Sprite* spr_portal_world;
extern Sprite* spr_portal_warp;

// The image a box is drawn with, as the box renderer's three Draw forms take it: the
// current frame of `sprite` when set, else the registered image `name` when set, else the
// image with index `index`.
struct BoxTexture {
    int index = 0;
    const char* name = nullptr;
    Sprite* sprite = nullptr;
};

// One box of a cell: Voxel::Draw(col, top, row, tex, height) in the cell's light colour.
struct ChunkBox {
    int col = 0, row = 0;
    float top = 0, height = 0;
    BoxTexture tex;
    float r = 0, g = 0, b = 0;
};

// The rectangle of cells scanned around a player at world (x, z): columns first_col to
// end_col - 1 and rows first_row to end_row - 1, held inside the grid; empty when an end
// is not beyond its first.
struct ChunkWindow {
    int first_col = 0, first_row = 0, end_col = 0, end_row = 0;
};
ChunkWindow ViewWindow(const MXLMap& m, float x, float z);

// The cells of the player's view window that are drawn, as indices into mapdata, rows
// outer and columns inner: those whose corner (col, -row) is in front of the player or
// closer than 3 units to it.
std::vector<int> VisibleCells(const MXLMap& m, const tPlayer& player);

// Appends the boxes of the cell at `index` as its kind draws them, in drawing order.
void AppendCellBoxes(const MXLMap& m, int index, std::vector<ChunkBox>& out);

// Removes the boxes that lie wholly outside the view volume of the current projection and
// modelview matrices; they would give no pixels. The last box is always kept, so drawing
// the rest leaves the same colour and texture current as drawing them all.
void KeepInView(std::vector<ChunkBox>& boxes);

// Draws the boxes in order exactly as Voxel::Draw would, in their light colour times the
// renderer's base lighting, but binds an image only where it changes from one box to the
// next and gives each run of boxes on one image and in one colour a single batch of quads.
void DrawBoxRuns(const Voxel& v, const std::vector<ChunkBox>& boxes);

// Draws the visible cells of the map around the player with the box renderer, in the
// current modelview matrix, and steps both portal sprites. ZF is not used.
void renderChunk(Voxel& v, MXLMap* m, tPlayer& player, float ZF);

// The enemy list: the enemies of the current level in creation order, which is the level
// builder's row-by-row scan of the map (the save file relies on it). The slots 0 ..
// g_ecount - 1 are in use; the list owns the enemies in them.
constexpr int kEnemySlots = 1000;
extern Enemy** g_elist;
extern int g_ecount;

// Allocates the slots and empties the list; once, at start-up, before any level is built.
Enemy** initEnemyList();
// Stores `e` in the next slot; on a full list the enemy is deleted instead.
void addEnemy(Enemy* e);
// Deletes every enemy in the list and empties it, keeping the slots.
void clearEnemyList();
// Every enemy's update, in slot order.
void UpdateEnemies(tPlayer& p, MXLMap& m);
// Every enemy drawn, in slot order, in p's camera.
void RenderEnemies(tPlayer* p);
// Deletes the enemies and the slots; the list must be made again before further use.
void destroyEnemyList();
