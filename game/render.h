#pragma once
#include <functional>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/chunk_faces.h"
#include "game/cell_sight.h"
#include "talmoor/engine/MXLMap.h"

class Enemy;
class Sprite;
class tPlayer;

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

// Draws the visible cells of the map around the player with the box renderer, in the
// current modelview matrix, and steps both portal sprites. ZF is not used. Only faces
// that can be seen are drawn: of the cells not hidden, those of solid boxes that face the
// eye, by image and then front to back, with blending off; then `behind` is called, which
// finds the depth of those faces and so fills only pixels they left above the eye (the
// shell draws the sky there), unless no line of sight rises past them; then the faces of
// see-through boxes from both sides, in the order of the cells and their boxes.
// `solids` are the heights of cells that opaque things other than the cells fill (closed
// doors): they hide what lies behind them. `first` is called with what the cells hide
// before any face is drawn, in the same camera: opaque things drawn there (the doors, the
// enemies whose poses blend to themselves) spare the cells the fragments behind them, but
// would show through see-through faces (CellSight::see_through) that used to hide them.
// Returns what it found hidden, for what is drawn after the cells in the same view.
CellSight renderChunk(Voxel& v, MXLMap* m, tPlayer& player, float ZF,
                      const std::function<void()>& behind = {},
                      const std::vector<CellSpan>& solids = {},
                      const std::function<void(const CellSight&)>& first = {});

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
// Every enemy drawn, in slot order, in p's camera, but for those `sight` (of the cells
// drawn in that camera) hides: all of them after the cells, or in two passes, those that
// may be drawn before the cells' faces (Enemy::DrawnBeforeCells) from renderChunk's
// `first`, the rest after the cells.
enum class EnemyPass { kAll, kBeforeCells, kAfterCells };
void RenderEnemies(tPlayer* p, const CellSight& sight, EnemyPass pass = EnemyPass::kAll);
// Deletes the enemies and the slots; the list must be made again before further use.
void destroyEnemyList();
