#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/cell_sight.h"
#include "talmoor/engine/MXLMap.h"

class Enemy;
class Image;
class Sprite;
class tPlayer;

// The portal columns of level-exit and teleporter cells. Made by the shell at start-up,
// stepped and drawn by the chunk renderer.
extern Sprite* spr_portal_world;
extern Sprite* spr_portal_warp;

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

// What of a level's boxes can ever be seen, worked out once per load of its map, a cell
// the first time it is asked for (the cells never change shape; door cells switch between
// kinds drawn alike). A box is solid when its image is opaque everywhere: only solid
// boxes hide what lies behind them. A face keeps the parts that no solid box covers: of
// the same cell for a top or bottom, of the neighbouring cell across a side for a side,
// which is cut to its uncovered heights.
class ChunkFaces {
   public:
    // Part of a face, from height `from` up to `to` (the whole height for a top or bottom).
    struct Piece {
        float from, to;
    };
    struct Box {
        ChunkBox box;
        // Bound when drawn; nullptr for a sprite (its image is taken as it is drawn) and
        // for an identifier that is not registered (looked up, and reported, as drawn).
        Image* image = nullptr;
        bool solid = false;
        // The uncovered pieces of face f are pieces[first[f]] to pieces[first[f + 1] - 1].
        uint32_t first[Voxel::kFaces + 1] = {};

        float Bottom() const { return box.top - box.height; }
    };
    // The boxes of one cell: boxes[first] to boxes[end - 1].
    struct Range {
        uint32_t first = 0, end = 0;
    };

    explicit ChunkFaces(const MXLMap& m);
    bool IsFor(const MXLMap& m) const { return map_ == &m && serial_ == m.loadSerial; }
    Range Cell(int index);

    std::vector<Box> boxes;
    std::vector<Piece> pieces;

   private:
    const MXLMap* map_;
    uint64_t serial_;
    std::vector<Range> cells_;
    std::vector<bool> known_;
    std::vector<ChunkBox> scratch_;
};

// The cell across side `face` of a cell, as a map index, or -1 outside the grid.
int NeighbourCell(const MXLMap& m, int index, Voxel::Face face);

// The six sides of the view volume of the current projection and modelview matrices, and
// the eye.
class ViewVolume {
   public:
    ViewVolume();
    // Whether the box from (x0, y0, z0) to (x1, y1, z1) lies wholly outside the volume, so
    // that it would give no pixels.
    bool Outside(float x0, float y0, float z0, float x1, float y1, float z1) const;

    float eye[3];
    // The least and the greatest rise over run (height gained per unit gone in plan) of the
    // directions from the eye into the volume; infinite where it holds the vertical.
    float slope_lo = 0, slope_hi = 0;
    // The angles in plan (of x and z, as atan2(z, x) gives them) of the directions into
    // the volume, from heading_lo up to heading_hi; all of them when `all_around`.
    float heading_lo = 0, heading_hi = 0;
    bool all_around = true;

   private:
    void FindSlopes();

    float planes_[6][4];
    int count_ = 0;
};

// Of `cells` (drawn cells of the map), those that can show anything in the view: a cell is
// left out when every line from the eye to its boxes first passes through a solid box of a
// cell nearer in that direction (or through `solids`, which must be drawn as solid boxes
// too), which hides it. Worked out in plan, over narrow sectors
// around the eye, each holding the rise over run its lines may still have; on the safe
// side, so that leaving the hidden cells out changes no pixel. Nothing is hidden while a
// solid box lies so near the eye that the view could cut into it.
CellSight UnhiddenCells(ChunkFaces& faces, const MXLMap& m, const std::vector<int>& cells,
                        const ViewVolume& view, const std::vector<CellSpan>& solids = {});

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
