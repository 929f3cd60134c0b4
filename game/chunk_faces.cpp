/*
 * Turns each map cell's kind into boxes, then works out lazily, one cell per first request, which
 * parts of those boxes' faces stay uncovered. ChunkFaces::Cell appends a cell's boxes and their
 * face pieces to the shared boxes and pieces vectors and caches the resulting index range. To find
 * what covers a side face, it rebuilds the neighbour's boxes through AppendCellBoxes without
 * caching them. NeighbourCell supplies the neighbour for each side.
 */
#include "game/chunk_faces.h"

#include <algorithm>
#include <climits>

#include "game/grid.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"

Sprite* spr_portal_world = nullptr;
Sprite* spr_portal_warp = nullptr;

namespace {

// Each of these helpers sets one field of a BoxTexture and leaves the others at their defaults.
BoxTexture ByIndex(int index) {
    BoxTexture t;
    t.index = index;
    return t;
}

BoxTexture ByName(const char* name) {
    BoxTexture t;
    t.name = name;
    return t;
}

BoxTexture BySprite(Sprite* sprite) {
    BoxTexture t;
    t.sprite = sprite;
    return t;
}

using Face = Voxel::Face;
using Piece = ChunkFaces::Piece;

// Appends the parts of lo to hi that none of the spans covers.
void AppendUncovered(float lo, float hi, std::vector<Span>& covers, std::vector<Piece>& out) {
    // Sorting by lo lets one upward sweep from lo work; `covers` is reordered in place. Example:
    // lo 0, hi 10, covers {2,4} and {3,6} give {0,2}, then lo moves to 4 and then 6, then {6,10}.
    std::sort(covers.begin(), covers.end(), [](Span a, Span b) { return a.lo < b.lo; });
    for (const Span& c : covers) {
        if (c.hi <= lo) continue;
        if (c.lo >= hi) break;
        if (c.lo > lo) out.push_back({lo, c.lo});
        // A cover that starts below the current lo can still end below it, hence max.
        lo = std::max(lo, c.hi);
        if (lo >= hi) return;
    }
    // The part left above the last cover, or all of lo to hi when nothing overlaps.
    out.push_back({lo, hi});
}

}  // namespace

Span SpanOf(const ChunkBox& b) {
    // Orders the ends so that a negative height still gives lo <= hi.
    return {std::min(b.top - b.height, b.top), std::max(b.top - b.height, b.top)};
}

void AppendCellBoxes(const MXLMap& m, int index, std::vector<ChunkBox>& out) {
    const _TSTile& cell = m.mapdata[index];
    const int base = FloorBase(cell.e);
    const Cell at = CellOfIndex(m.width, index);
    // Every box of the cell gets the cell's column, row and light colour.
    auto box = [&](float top, float height, BoxTexture tex) {
        ChunkBox b;
        b.col = at.col;
        b.row = at.row;
        b.top = top;
        b.height = height;
        b.tex = tex;
        b.r = m.light_r[index];
        b.g = m.light_g[index];
        b.b = m.light_b[index];
        out.push_back(b);
    };
    // The portal columns stand on their own: no floor, and drawn whatever the cell's image.
    if (cell.col == 10 || cell.col == 11) {
        box(base + 5, 10, BySprite(cell.col == 10 ? spr_portal_world : spr_portal_warp));
        return;
    }
    // A negative image index draws nothing, though portal kinds are handled above it.
    if (cell.t < 0) return;

    const BoxTexture own = ByIndex(cell.t);
    const float surface = base - 0.1f;  // of water and lava
    switch (cell.col) {
        case 0:  // floor
        case 2:  // closed door: its door object draws the leaves
            box(base, 32, own);
            break;
        case 1:  // wall
            box(base + 6, 32, own);
            break;
        case 3:
            box(surface, 10, ByName("WATER"));
            break;
        case 4:
            box(surface, 10, ByName("LAVA"));
            break;
        case 5:  // floor and ceiling
            box(base, 32, own);
            box(base + 6, 1, own);
            break;
        case 6:  // ledge: a body in the next image, capped in the cell's own
            // The guard keeps t + 1 from overflowing; at INT_MAX the body uses the cell's own
            // image.
            box(base + 4, 10, ByIndex(cell.t < INT_MAX ? cell.t + 1 : cell.t));
            box(base + 5, 1, own);
            break;
        case 7:
            box(surface, 10, ByName("WATER"));
            box(base + 6, 1, own);
            break;
        case 8:
            box(surface, 10, ByName("LAVA"));
            box(base + 6, 1, own);
            break;
        case 13:  // floor with a ceiling one to four units higher than kind 5's
        case 14:
        case 15:
        case 16:
            box(base, 32, own);
            // Kind 13 puts the ceiling at base + 7 and kind 16 at base + 10.
            box(base + cell.col - 6, 1, own);
            break;
        case 17:  // glass window between floor and ceiling
            box(base, 32, own);
            box(base + 6, 1, own);
            box(base + 5, 5, ByName("GLASS1"));
            break;
        default:  // 9, 12 and unknown kinds are empty
            break;
    }
}

// The serial is kept so that IsFor can tell a reload of the same map object.
ChunkFaces::ChunkFaces(const MXLMap& m)
    : map_(&m),
      serial_(m.loadSerial),
      cells_(static_cast<size_t>(m.numtiles)),
      known_(static_cast<size_t>(m.numtiles)) {}

ChunkFaces::Range ChunkFaces::Cell(int index) {
    // Ranges stay valid because boxes and pieces are only ever appended to.
    if (known_[index]) return cells_[index];
    const MXLMap& m = *map_;
    Range range;
    range.first = static_cast<uint32_t>(boxes.size());
    scratch_.clear();
    AppendCellBoxes(m, index, scratch_);
    for (const ChunkBox& cb : scratch_) {
        Box b;
        b.box = cb;
        Image* image = Voxel::Find(cb.tex);
        // A box whose image is not found counts as not solid, so it hides nothing.
        b.solid = image && image->IsOpaque();
        if (!cb.tex.sprite) b.image = image;
        boxes.push_back(b);
    }
    range.end = static_cast<uint32_t>(boxes.size());

    // What the solid boxes of a cell fill; a cell's own boxes are already in `boxes`.
    auto solidSpans = [&](int cell, std::vector<Span>& out) {
        out.clear();
        // The cell's own solid flags are already set, so its boxes are not rebuilt.
        if (cell == index) {
            for (uint32_t k = range.first; k < range.end; ++k)
                if (boxes[k].solid) out.push_back(SpanOf(boxes[k].box));
            return;
        }
        // A neighbour's boxes are rebuilt here and then dropped, so neither boxes nor the
        // neighbour's cache entry changes.
        std::vector<ChunkBox> theirs;
        AppendCellBoxes(m, cell, theirs);
        for (const ChunkBox& cb : theirs) {
            const Image* image = Voxel::Find(cb.tex);
            if (image && image->IsOpaque()) out.push_back(SpanOf(cb));
        }
    };

    std::vector<Span> own, across;
    solidSpans(index, own);
    for (uint32_t k = range.first; k < range.end; ++k) {
        const Span s = SpanOf(boxes[k].box);
        const float top = boxes[k].box.top, bottom = boxes[k].Bottom();
        for (int f = 0; f < Voxel::kFaces; ++f) {
            // Pieces of the faces are appended in face order, so first[f + 1] ends face f.
            boxes[k].first[f] = static_cast<uint32_t>(pieces.size());
            if (f == Voxel::kTop || f == Voxel::kBottom) {
                // Covered by a solid box of the cell that fills the heights just outside.
                bool covered = false;
                // For a ledge, the body spans base - 6 to base + 4 and the cap spans base + 4 to
                // base + 5. The cap covers the body's top, and the body covers the cap's bottom.
                for (uint32_t o = range.first; o < range.end; ++o) {
                    if (o == k || !boxes[o].solid) continue;
                    const Span so = SpanOf(boxes[o].box);
                    covered |= f == Voxel::kTop ? (so.lo <= top && top < so.hi)
                                                : (so.lo < bottom && bottom <= so.hi);
                }
                // A top or bottom is kept whole or dropped, never cut.
                if (!covered) pieces.push_back({s.lo, s.hi});
            } else {
                // A neighbour index of -1 (outside the grid) clears `across`, so the whole side is
                // kept.
                const int n = NeighbourCell(m, index, Face(f));
                if (n >= 0)
                    solidSpans(n, across);
                else
                    across.clear();
                AppendUncovered(s.lo, s.hi, across, pieces);
            }
        }
        // This closes the last face's range.
        boxes[k].first[Voxel::kFaces] = static_cast<uint32_t>(pieces.size());
    }
    // The cell is marked known only after all its pieces have been appended.
    known_[index] = true;
    cells_[index] = range;
    return range;
}

int NeighbourCell(const MXLMap& m, int index, Voxel::Face face) {
    Cell c = CellOfIndex(m.width, index);
    switch (face) {
        case Voxel::kSideX1: ++c.col; break;
        case Voxel::kSideX: --c.col; break;
        case Voxel::kSideZ1: --c.row; break;  // world z grows as the row falls
        case Voxel::kSideZ: ++c.row; break;
        // Top and bottom faces name the cell itself.
        default: return index;
    }
    if (c.col < 0 || c.col >= m.width || c.row < 0 || c.row >= m.height) return -1;
    return IndexOfCell(m.width, c);
}
