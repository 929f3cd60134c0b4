#pragma once
// The boxes of the map's cells and the faces of them that can ever be seen.
#include <cstdint>
#include <vector>

#include "engine_ext/voxel.h"
#include "talmoor/engine/MXLMap.h"

class Image;
class Sprite;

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

// The heights a box fills, the lowest first.
struct Span {
    float lo, hi;
};
Span SpanOf(const ChunkBox& b);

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
