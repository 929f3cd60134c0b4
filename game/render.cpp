#include "game/render.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

#include "game/enemy.h"
#include "game/grid.h"
#include "game/player.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

Sprite* spr_portal_world = nullptr;
Sprite* spr_portal_warp = nullptr;

namespace {

// Cells scanned before the player's own, and from it on, along each axis.
const int kWindowReach = 20;
// Cells behind the view are still drawn when their corner is this close (squared).
const float kNearSQR = 9.0f;
// How far outside a side of the view volume a face must lie before it is skipped.
const float kCullMargin = 0.01f;
const float kPi = 3.14159265358979f;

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

// The heights a box fills.
struct Span {
    float lo, hi;
};

Span SpanOf(const ChunkBox& b) {
    return {std::min(b.top - b.height, b.top), std::max(b.top - b.height, b.top)};
}

// Appends the parts of lo to hi that none of the spans covers.
void AppendUncovered(float lo, float hi, std::vector<Span>& covers, std::vector<Piece>& out) {
    std::sort(covers.begin(), covers.end(), [](Span a, Span b) { return a.lo < b.lo; });
    for (const Span& c : covers) {
        if (c.hi <= lo) continue;
        if (c.lo >= hi) break;
        if (c.lo > lo) out.push_back({lo, c.lo});
        lo = std::max(lo, c.hi);
        if (lo >= hi) return;
    }
    out.push_back({lo, hi});
}

}  // namespace

ChunkWindow ViewWindow(const MXLMap& m, float x, float z) {
    const long long sx = TruncToInt(x);
    const long long sy = TruncToInt(-z);
    ChunkWindow w;
    w.first_col = static_cast<int>(std::max(0LL, sx - kWindowReach));
    w.first_row = static_cast<int>(std::max(0LL, sy - kWindowReach));
    w.end_col = static_cast<int>(std::min(sx + kWindowReach, static_cast<long long>(m.GetWidth())));
    w.end_row =
        static_cast<int>(std::min(sy + kWindowReach, static_cast<long long>(m.GetHeight())));
    return w;
}

std::vector<int> VisibleCells(const MXLMap& m, const tPlayer& player) {
    const ChunkWindow w = ViewWindow(m, player.x, player.z);
    std::vector<int> cells;
    for (int iy = w.first_row; iy < w.end_row; ++iy)
        for (int ix = w.first_col; ix < w.end_col; ++ix) {
            const float cx = static_cast<float>(ix);
            const float cz = static_cast<float>(-iy);
            if (player.PointInView(cx, cz) || player.DistanceToSQR(cx, cz) < kNearSQR)
                cells.push_back(iy * m.width + ix);
        }
    return cells;
}

void AppendCellBoxes(const MXLMap& m, int index, std::vector<ChunkBox>& out) {
    const _TSTile& cell = m.mapdata[index];
    const int base = FloorBase(cell.e);
    auto box = [&](float top, float height, BoxTexture tex) {
        ChunkBox b;
        b.col = index % m.width;
        b.row = index / m.width;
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

ChunkFaces::ChunkFaces(const MXLMap& m)
    : map_(&m),
      serial_(m.loadSerial),
      cells_(static_cast<size_t>(m.numtiles)),
      known_(static_cast<size_t>(m.numtiles)) {}

ChunkFaces::Range ChunkFaces::Cell(int index) {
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
        b.solid = image && image->IsOpaque();
        if (!cb.tex.sprite) b.image = image;
        boxes.push_back(b);
    }
    range.end = static_cast<uint32_t>(boxes.size());

    // What the solid boxes of a cell fill; a cell's own boxes are already in `boxes`.
    auto solidSpans = [&](int cell, std::vector<Span>& out) {
        out.clear();
        if (cell == index) {
            for (uint32_t k = range.first; k < range.end; ++k)
                if (boxes[k].solid) out.push_back(SpanOf(boxes[k].box));
            return;
        }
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
            boxes[k].first[f] = static_cast<uint32_t>(pieces.size());
            if (f == Voxel::kTop || f == Voxel::kBottom) {
                // Covered by a solid box of the cell that fills the heights just outside.
                bool covered = false;
                for (uint32_t o = range.first; o < range.end; ++o) {
                    if (o == k || !boxes[o].solid) continue;
                    const Span so = SpanOf(boxes[o].box);
                    covered |= f == Voxel::kTop ? (so.lo <= top && top < so.hi)
                                                : (so.lo < bottom && bottom <= so.hi);
                }
                if (!covered) pieces.push_back({s.lo, s.hi});
            } else {
                const int n = NeighbourCell(m, index, Face(f));
                if (n >= 0)
                    solidSpans(n, across);
                else
                    across.clear();
                AppendUncovered(s.lo, s.hi, across, pieces);
            }
        }
        boxes[k].first[Voxel::kFaces] = static_cast<uint32_t>(pieces.size());
    }
    known_[index] = true;
    cells_[index] = range;
    return range;
}

int NeighbourCell(const MXLMap& m, int index, Voxel::Face face) {
    int col = index % m.width, row = index / m.width;
    switch (face) {
        case Voxel::kSideX1: ++col; break;
        case Voxel::kSideX: --col; break;
        case Voxel::kSideZ1: --row; break;  // world z grows as the row falls
        case Voxel::kSideZ: ++row; break;
        default: return index;
    }
    if (col < 0 || col >= m.width || row < 0 || row >= m.height) return -1;
    return row * m.width + col;
}

ViewVolume::ViewVolume() {
    float p[16], mv[16], clip[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // Column-major: element (row i, column j) at [j * 4 + i]. The camera is a rotation and
    // a translation t, so the eye is -R^T t.
    for (int i = 0; i < 3; ++i)
        eye[i] = -(mv[i * 4] * mv[12] + mv[i * 4 + 1] * mv[13] + mv[i * 4 + 2] * mv[14]);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += p[k * 4 + i] * mv[j * 4 + k];
            clip[j * 4 + i] = sum;
        }
    // The six sides in world space, -w <= x, y, z <= w, each as (a, b, c, d) with
    // a x + b y + c z + d >= 0 inside and (a, b, c) of unit length: left, right, bottom,
    // top, near, far.
    bool degenerate = false;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            float* pl = planes_[count_];
            for (int j = 0; j < 4; ++j) pl[j] = clip[j * 4 + 3] + sign * clip[j * 4 + axis];
            const float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
            if (len == 0) {  // this side cuts nothing away
                degenerate = true;
                continue;
            }
            for (int j = 0; j < 4; ++j) pl[j] /= len;
            ++count_;
        }
    slope_lo = -HUGE_VALF;
    slope_hi = HUGE_VALF;
    if (!degenerate) FindSlopes();
}

void ViewVolume::FindSlopes() {
    // The directions of the view form the cone the four sides cut out at the eye. Nearest
    // the vertical up (or down) in it lies a corner line, or the vertical's projection onto
    // a side where that falls within the cone.
    const float* side[4] = {planes_[0], planes_[1], planes_[2], planes_[3]};
    const float* ahead = planes_[4];
    auto inside = [&](const float d[3], int skip) {
        for (int i = 0; i < 4; ++i)
            if (i != skip && side[i][0] * d[0] + side[i][1] * d[1] + side[i][2] * d[2] < -1e-6f)
                return false;
        return ahead[0] * d[0] + ahead[1] * d[1] + ahead[2] * d[2] > 0;
    };
    auto slope = [](const float d[3]) {
        const float run = std::hypot(d[0], d[2]);
        return run > 0 ? d[1] / run : std::copysign(HUGE_VALF, d[1]);
    };
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    auto consider = [&](const float d[3]) {
        lo = std::min(lo, slope(d));
        hi = std::max(hi, slope(d));
    };
    // The headings span the corner lines' headings, unless they turn half round or more.
    const int corners[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
    float first = 0, turnLo = 0, turnHi = 0;
    bool level = true;
    for (int i = 0; i < 4; ++i) {
        const float* a = side[corners[i][0]];
        const float* b = side[corners[i][1]];
        float d[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
        if (ahead[0] * d[0] + ahead[1] * d[1] + ahead[2] * d[2] < 0)
            for (float& x : d) x = -x;
        consider(d);
        level &= std::hypot(d[0], d[2]) > 1e-6f;
        const float heading = std::atan2(d[2], d[0]);
        if (i == 0) first = heading;
        const float turn = std::remainder(heading - first, 2 * kPi);
        turnLo = std::min(turnLo, turn);
        turnHi = std::max(turnHi, turn);
    }
    for (float up : {1.0f, -1.0f}) {
        const float vertical[3] = {0, up, 0};
        if (inside(vertical, -1)) {
            consider(vertical);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const float along = side[i][1] * up;
            const float d[3] = {-along * side[i][0], up - along * side[i][1],
                                -along * side[i][2]};
            if (std::hypot(d[0], d[1], d[2]) > 1e-6f && inside(d, i)) consider(d);
        }
    }
    slope_lo = lo;
    slope_hi = hi;
    all_around = !level || std::isinf(lo) || std::isinf(hi) || turnHi - turnLo >= 3.1f;
    heading_lo = first + turnLo;
    heading_hi = first + turnHi;
}

bool ViewVolume::Outside(float x0, float y0, float z0, float x1, float y1, float z1) const {
    for (int i = 0; i < count_; ++i) {
        const float* pl = planes_[i];
        // The corner of the box furthest inside this side.
        const float reach = pl[0] * (pl[0] > 0 ? x1 : x0) + pl[1] * (pl[1] > 0 ? y1 : y0) +
                            pl[2] * (pl[2] > 0 ? z1 : z0) + pl[3];
        if (reach < -kCullMargin) return true;
    }
    return false;
}

namespace {

// Sectors of the plan around the eye, each kSector wide, the first from angle -pi.
const int kSectors = 2048;
const float kSector = 2 * kPi / kSectors;
// What keeps the work on the safe side of rounding: a cell spans its sectors widened by
// kAngleMargin (radians) and hides only sectors within it narrowed by as much, and what it
// hides is narrowed by kSlopeMargin in rise over run.
const float kAngleMargin = 1e-4f;
const float kSlopeMargin = 1e-3f;
// Nothing is hidden while a solid box lies this close to the eye: the near side of the
// view volume could cut into it and show what lies behind.
const float kNearSolid = 0.2f;

// A cell's square as the eye sees it in plan (x, z): the angles of the lines to it, from
// `from` up to `to`, and its nearest and farthest points' distances.
struct Plan {
    float from, to, nearest, farthest;
};

float X0(int col) { return static_cast<float>(col); }
float Z0(int row) { return -static_cast<float>(row); }

// False when the eye is in the square or on its edge.
bool PlanOf(int col, int row, float ex, float ez, Plan& p) {
    const float x0 = X0(col), z0 = Z0(row);
    const float dx = std::max({x0 - ex, 0.0f, ex - (x0 + 1)});
    const float dz = std::max({z0 - ez, 0.0f, ez - (z0 + 1)});
    p.nearest = std::hypot(dx, dz);
    if (!(p.nearest > 1e-4f)) return false;
    const float centre = std::atan2(z0 + 0.5f - ez, x0 + 0.5f - ex);
    float lo = 0, hi = 0;
    p.farthest = 0;
    for (float x : {x0, x0 + 1})
        for (float z : {z0, z0 + 1}) {
            const float off = std::remainder(std::atan2(z - ez, x - ex) - centre, 2 * kPi);
            lo = std::min(lo, off);
            hi = std::max(hi, off);
            p.farthest = std::max(p.farthest, std::hypot(x - ex, z - ez));
        }
    p.from = centre + lo;
    p.to = centre + hi;
    return true;
}

int SectorOf(long long k) { return static_cast<int>(((k % kSectors) + kSectors) % kSectors); }

// The number (before wrapping round) of the sector that holds the heading `angle`.
long long SectorAt(float angle) {
    return static_cast<long long>(std::floor((angle + kPi) / kSector));
}

// The direction in plan of the edge between sector k - 1 and sector k.
struct Edge {
    float x, z;
};
const Edge& EdgeOf(long long k) {
    static const std::vector<Edge> edges = [] {
        std::vector<Edge> e(kSectors);
        for (int i = 0; i < kSectors; ++i)
            e[i] = {std::cos(i * kSector - kPi), std::sin(i * kSector - kPi)};
        return e;
    }();
    return edges[SectorOf(k)];
}

// How far in plan the line from the eye along the edge before sector k goes before it
// enters the square (infinite when it misses it).
float Entering(int col, int row, float ex, float ez, long long k) {
    const Edge& edge = EdgeOf(k);
    const float d[2] = {edge.x, edge.z};
    const float e[2] = {ex, ez};
    const float lo[2] = {X0(col), Z0(row)};
    float enter = 0, leave = HUGE_VALF;
    for (int i = 0; i < 2; ++i) {
        if (d[i] == 0) {
            if (e[i] < lo[i] || e[i] > lo[i] + 1) return HUGE_VALF;
            continue;
        }
        const float t0 = (lo[i] - e[i]) / d[i], t1 = (lo[i] + 1 - e[i]) / d[i];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave ? enter : HUGE_VALF;
}

// The solid heights of a cell, from its solid boxes and `extra` (sorted by cell), in
// separate spans upwards.
void SolidSpans(ChunkFaces& faces, const std::vector<CellSpan>& extra, int index,
                std::vector<Span>& out) {
    out.clear();
    const ChunkFaces::Range range = faces.Cell(index);
    for (uint32_t k = range.first; k < range.end; ++k)
        if (faces.boxes[k].solid) out.push_back(SpanOf(faces.boxes[k].box));
    auto it = std::lower_bound(extra.begin(), extra.end(), index,
                               [](const CellSpan& s, int i) { return s.index < i; });
    for (; it != extra.end() && it->index == index; ++it)
        out.push_back({std::min(it->lo, it->hi), std::max(it->lo, it->hi)});
    // Spans that meet are one: a line may not pass between them.
    std::sort(out.begin(), out.end(), [](Span a, Span b) { return a.lo < b.lo; });
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (kept > 0 && out[i].lo <= out[kept - 1].hi)
            out[kept - 1].hi = std::max(out[kept - 1].hi, out[i].hi);
        else
            out[kept++] = out[i];
    }
    out.resize(kept);
}

// Whether a solid box of the cells around the eye's lies within kNearSolid of it.
bool SolidNearEye(ChunkFaces& faces, const std::vector<CellSpan>& extra, const MXLMap& m,
                  const float* eye) {
    std::vector<Span> spans;
    const double col = std::floor(eye[0]), row = std::ceil(-eye[2]);
    for (double r = row - 1; r <= row + 1; ++r)
        for (double c = col - 1; c <= col + 1; ++c) {
            if (c < 0 || c >= m.width || r < 0 || r >= m.height) continue;
            const int col_ = static_cast<int>(c), row_ = static_cast<int>(r);
            SolidSpans(faces, extra, row_ * m.width + col_, spans);
            for (const Span& s : spans) {
                const float dx = std::max({X0(col_) - eye[0], 0.0f, eye[0] - X0(col_) - 1});
                const float dy = std::max({s.lo - eye[1], 0.0f, eye[1] - s.hi});
                const float dz = std::max({Z0(row_) - eye[2], 0.0f, eye[2] - Z0(row_) - 1});
                if (std::hypot(dx, dy, dz) < kNearSolid) return true;
            }
        }
    return false;
}

}  // namespace

CellSight UnhiddenCells(ChunkFaces& faces, const MXLMap& m, const std::vector<int>& cells,
                        const ViewVolume& view, const std::vector<CellSpan>& solids) {
    CellSight sight;
    std::vector<CellSpan> extra;
    for (const CellSpan& s : solids)
        if (s.index >= 0 && s.index < m.numtiles) extra.push_back(s);
    std::sort(extra.begin(), extra.end(),
              [](const CellSpan& a, const CellSpan& b) { return a.index < b.index; });
    const float ex = view.eye[0], ey = view.eye[1], ez = view.eye[2];
    if (!std::isfinite(ex) || !std::isfinite(ey) || !std::isfinite(ez) ||
        SolidNearEye(faces, extra, m, view.eye)) {
        sight.cells = cells;
        return sight;
    }

    // Cells in rings around the eye's cell, and along each ring outwards from its middle:
    // a line from the eye meets cells in that order, so whatever hides a cell comes first.
    const double ecol = std::floor(ex), erow = std::ceil(-ez);
    std::vector<std::pair<std::pair<double, double>, size_t>> order;
    order.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const double dc = std::fabs(cells[i] % m.width - ecol);
        const double dr = std::fabs(cells[i] / m.width - erow);
        order.push_back({{std::max(dc, dr), std::min(dc, dr)}, i});
    }
    std::sort(order.begin(), order.end());

    // Each sector holds the rise over run that lines through it may have and still pass
    // every solid box met so far: lo to hi, none when lo > hi.
    std::vector<float> lo(kSectors, view.slope_lo), hi(kSectors, view.slope_hi);
    std::vector<bool> hidden(cells.size());
    std::vector<Span> blocking;
    for (const auto& o : order) {
        const int index = cells[o.second];
        const int col = index % m.width, row = index / m.width;
        Plan p;
        if (!PlanOf(col, row, ex, ez, p)) continue;
        const ChunkFaces::Range range = faces.Cell(index);
        if (range.first == range.end) continue;

        // The rise over run of the lines that reach its boxes.
        float ylo = HUGE_VALF, yhi = -HUGE_VALF;
        for (uint32_t k = range.first; k < range.end; ++k) {
            const Span s = SpanOf(faces.boxes[k].box);
            ylo = std::min(ylo, s.lo);
            yhi = std::max(yhi, s.hi);
        }
        const float reachLo = std::min((ylo - ey) / p.nearest, (ylo - ey) / p.farthest);
        const float reachHi = std::max((yhi - ey) / p.nearest, (yhi - ey) / p.farthest);
        bool seen = false;
        const auto first = SectorAt(p.from - kAngleMargin);
        const auto last = SectorAt(p.to + kAngleMargin);
        for (long long k = first; k <= last && !seen; ++k) {
            const int s = SectorOf(k);
            seen = std::max(lo[s], reachLo) <= std::min(hi[s], reachHi);
        }
        if (!seen) {
            hidden[o.second] = true;
            bool closed = true;
            for (long long k = first; k <= last && closed; ++k) {
                const int s = SectorOf(k);
                closed = lo[s] > hi[s];
            }
            if (closed) sight.closed.push_back(index);
            continue;
        }
        SolidSpans(faces, extra, index, blocking);
        if (blocking.empty()) continue;

        // Every line through a sector wholly within the square passes through it, and is
        // hidden where it is inside a solid box as it enters or leaves the square. It
        // enters no farther than at the sector's edges (the distance is convex in the
        // angle) and leaves no nearer than the nearest point.
        const auto inFirst = static_cast<long long>(std::ceil((p.from + kAngleMargin + kPi) / kSector));
        float enterAtEdge = Entering(col, row, ex, ez, inFirst);
        for (long long k = inFirst; (k + 1) * kSector - kPi <= p.to - kAngleMargin; ++k) {
            const float enterAtNext = Entering(col, row, ex, ez, k + 1);
            const float tHi = std::max(enterAtEdge, enterAtNext), tLo = p.nearest;
            enterAtEdge = enterAtNext;
            if (!(tHi < HUGE_VALF)) continue;
            const int s = SectorOf(k);
            for (size_t pass = 0; pass < blocking.size(); ++pass) {
                bool changed = false;
                for (const Span& span : blocking) {
                    const float a = span.lo - ey, c = span.hi - ey;
                    const float from = (a < 0 ? a / tHi : a / tLo) + kSlopeMargin;
                    const float to = (c > 0 ? c / tHi : c / tLo) - kSlopeMargin;
                    if (from > to) continue;
                    if (from <= lo[s] && lo[s] <= to) {
                        lo[s] = to;
                        changed = true;
                    }
                    if (from <= hi[s] && hi[s] <= to) {
                        hi[s] = from;
                        changed = true;
                    }
                }
                if (!changed) break;
            }
        }
    }
    std::sort(sight.closed.begin(), sight.closed.end());
    sight.map_width = m.width;
    sight.map_height = m.height;
    sight.cells.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        if (!hidden[i]) sight.cells.push_back(cells[i]);
    // Lines rise only where a sector of the view still lets a rise over run above 0 pass.
    sight.above = view.all_around;
    const auto first = SectorAt(view.heading_lo - kAngleMargin);
    const auto last = SectorAt(view.heading_hi + kAngleMargin);
    for (long long k = first; k <= last && !sight.above; ++k) {
        const int s = SectorOf(k);
        sight.above = lo[s] <= hi[s] && hi[s] > 0;
    }
    return sight;
}

namespace {

// One face, or part of one, to draw.
struct Entry {
    Image* image;
    uint32_t box;  // in ChunkFaces::boxes, which grows as cells are first seen
    Face face;
    Piece piece;
    uint32_t rank;  // of the image, in the order the images are drawn
};

// The faces of the cells of one frame, gathered and then drawn.
class CellFrame {
   public:
    // `cells` are those drawn; of them, only the unhidden ones give faces.
    CellFrame(ChunkFaces& faces, const MXLMap& m, const std::vector<int>& cells,
              const std::vector<CellSpan>& solids)
        : faces_(faces), m_(m), window_(WindowOf(m, cells)) {
        drawn_.assign(static_cast<size_t>(window_.end_col - window_.first_col) *
                          (window_.end_row - window_.first_row),
                      false);
        for (int index : cells) drawn_[Slot(index)] = true;
        sight_ = UnhiddenCells(faces, m, cells, view_, solids);
    }

    const CellSight& Sight() const { return sight_; }

    // The faces of solid boxes that face the eye, by image and then front to back.
    std::vector<Entry> Opaque() {
        // Squared distance from the eye to the cell's centre, in plan.
        std::vector<std::pair<float, int>> byDistance;
        byDistance.reserve(sight_.cells.size());
        for (int index : sight_.cells) {
            const float dx = static_cast<float>(index % m_.width) + 0.5f - view_.eye[0];
            const float dz = -static_cast<float>(index / m_.width) + 0.5f - view_.eye[2];
            byDistance.push_back({dx * dx + dz * dz, index});
        }
        std::sort(byDistance.begin(), byDistance.end());
        std::vector<Entry> out;
        for (const auto& d : byDistance) Gather(d.second, true, out);
        // The images in the order of their nearest faces; the faces of each stay front to back.
        std::vector<Image*> images;
        for (Entry& e : out) {
            auto it = std::find(images.begin(), images.end(), e.image);
            e.rank = static_cast<uint32_t>(it - images.begin());
            if (it == images.end()) images.push_back(e.image);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
        return out;
    }

    // The faces of the other boxes, in the order of the cells and their boxes.
    std::vector<Entry> SeeThrough() {
        std::vector<Entry> out;
        for (int index : sight_.cells) Gather(index, false, out);
        return out;
    }

   private:
    static ChunkWindow WindowOf(const MXLMap& m, const std::vector<int>& cells) {
        ChunkWindow w{m.width, m.height, 0, 0};
        for (int index : cells) {
            const int col = index % m.width, row = index / m.width;
            w.first_col = std::min(w.first_col, col);
            w.first_row = std::min(w.first_row, row);
            w.end_col = std::max(w.end_col, col + 1);
            w.end_row = std::max(w.end_row, row + 1);
        }
        return w;
    }

    size_t Slot(int index) const {
        const int col = index % m_.width, row = index / m_.width;
        return static_cast<size_t>(row - window_.first_row) *
                   (window_.end_col - window_.first_col) +
               (col - window_.first_col);
    }

    bool Drawn(int index) const {
        if (index < 0) return false;
        const int col = index % m_.width, row = index / m_.width;
        if (col < window_.first_col || col >= window_.end_col || row < window_.first_row ||
            row >= window_.end_row)
            return false;
        return drawn_[Slot(index)];
    }

    float Outward(const ChunkFaces::Box& b, Face f) const {
        return Voxel::Outward(static_cast<float>(b.box.col), b.box.top,
                              static_cast<float>(b.box.row), b.box.height, f, view_.eye);
    }

    bool EyeInside(const ChunkFaces::Box& b) const {
        const float* e = view_.eye;
        const float x = static_cast<float>(b.box.col), z = -static_cast<float>(b.box.row);
        const Span s = SpanOf(b.box);
        return e[0] > x && e[0] < x + 1 && e[2] > z && e[2] < z + 1 && e[1] > s.lo &&
               e[1] < s.hi;
    }

    bool InView(const ChunkFaces::Box& b, Face f, const Piece& p) const {
        float x0 = static_cast<float>(b.box.col), x1 = x0 + 1;
        float z0 = -static_cast<float>(b.box.row), z1 = z0 + 1;
        float y0 = p.from, y1 = p.to;
        switch (f) {
            case Voxel::kTop: y0 = y1 = b.box.top; break;
            case Voxel::kBottom: y0 = y1 = b.Bottom(); break;
            case Voxel::kSideX1: x0 = x1; break;
            case Voxel::kSideX: x1 = x0; break;
            case Voxel::kSideZ1: z0 = z1; break;
            default: z1 = z0; break;
        }
        return !view_.Outside(x0, y0, z0, x1, y1, z1);
    }

    // Appends the faces of the cell's solid boxes (or of its other boxes) to draw.
    void Gather(int index, bool solid, std::vector<Entry>& out) {
        const ChunkFaces::Range range = faces_.Cell(index);
        for (uint32_t k = range.first; k < range.end; ++k) {
            const ChunkFaces::Box& b = faces_.boxes[k];
            if (b.solid != solid) continue;
            const bool inside = EyeInside(b);
            const size_t before = out.size();
            for (int f = 0; f < Voxel::kFaces; ++f) {
                const Face face = Face(f);
                const float outward = Outward(b, face);
                const Piece whole{b.Bottom(), b.box.top};
                auto add = [&](const Piece& p) {
                    if (InView(b, face, p)) out.push_back({b.image, k, face, p, 0});
                };
                if (outward > 0) {
                    const bool side = f >= Voxel::kSideX1;
                    if (side && !Drawn(NeighbourCell(m_, index, face))) {
                        add(whole);
                    } else {
                        for (uint32_t i = b.first[f]; i < b.first[f + 1]; ++i)
                            add(faces_.pieces[i]);
                    }
                } else if (outward < 0 && (!solid || inside)) {
                    // Seen from within: glass shows both sides, and an eye inside a
                    // solid box sees its faces from inside as well.
                    add(whole);
                }
            }
            // A sprite's image, and one that is not registered (reported now), are taken
            // as they are drawn.
            if (out.size() > before && !b.image) {
                Image* image = Voxel::Lookup(b.box.tex);
                for (size_t i = before; i < out.size(); ++i) out[i].image = image;
            }
        }
    }

    ChunkFaces& faces_;
    const MXLMap& m_;
    ChunkWindow window_;
    std::vector<bool> drawn_;
    ViewVolume view_;
    CellSight sight_;
};

// In the cell's light as it is now: trigger regions light cells as the player goes.
void Draw(const Voxel& v, const ChunkFaces& faces, const MXLMap& m,
          const std::vector<Entry>& entries) {
    Voxel::Batch batch(v);
    for (const Entry& e : entries) {
        const ChunkBox& b = faces.boxes[e.box].box;
        const int cell = b.row * m.width + b.col;
        batch.Add(e.image, m.light_r[cell], m.light_g[cell], m.light_b[cell],
                  Voxel::BoxFace(static_cast<float>(b.col), b.top, static_cast<float>(b.row),
                                 b.height, Voxel::Frame(b.tex), e.face, e.piece.from,
                                 e.piece.to));
    }
}

// The faces of the level last drawn, kept while its map stays loaded.
ChunkFaces* CurrentFaces(const MXLMap& m) {
    static std::unique_ptr<ChunkFaces> faces;
    if (!faces || !faces->IsFor(m)) faces = std::make_unique<ChunkFaces>(m);
    return faces.get();
}

}  // namespace

CellSight renderChunk(Voxel& v, MXLMap* m, tPlayer& player, float /*ZF*/,
                      const std::function<void()>& behind, const std::vector<CellSpan>& solids,
                      const std::function<void(const CellSight&)>& first) {
    spr_portal_warp->Step();
    spr_portal_world->Step();
    glEnable(GL_DEPTH_TEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    const std::vector<int> cells = VisibleCells(*m, player);
    if (cells.empty()) {
        if (first) first({});
        if (behind) behind();
        return {};
    }
    glDisable(GL_LIGHTING);
    // The box renderer keeps the light of the last cell drawn, as if each cell had set it.
    const int last = cells.back();
    v.SetBlend(m->light_r[last], m->light_g[last], m->light_b[last]);

    ChunkFaces& faces = *CurrentFaces(*m);
    CellFrame frame(faces, *m, cells, solids);
    const std::vector<Entry> seeThrough = frame.SeeThrough();
    CellSight sight = frame.Sight();
    sight.see_through = !seeThrough.empty();
    const GLboolean blending = glIsEnabled(GL_BLEND), alphaTest = glIsEnabled(GL_ALPHA_TEST);
    if (first) {
        first(sight);
        glDisable(GL_LIGHTING);
    }
    // Opaque images need neither blending nor the alpha test, and without the alpha test
    // the rasteriser can drop hidden fragments before texturing them.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    Draw(v, faces, *m, frame.Opaque());
    if (blending) glEnable(GL_BLEND);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    if (behind && sight.above) {
        behind();
        glDisable(GL_LIGHTING);
    }
    Draw(v, faces, *m, seeThrough);
    return sight;
}

Enemy** g_elist = nullptr;
int g_ecount = 0;

Enemy** initEnemyList() {
    g_elist = new Enemy*[kEnemySlots]();
    g_ecount = 0;
    return g_elist;
}

void addEnemy(Enemy* e) {
    if (g_ecount < kEnemySlots)
        g_elist[g_ecount++] = e;
    else
        delete e;  // nothing would ever update, draw or free it
}

void clearEnemyList() {
    for (int i = 0; i < g_ecount; ++i) {
        delete g_elist[i];
        g_elist[i] = nullptr;
    }
    g_ecount = 0;
}

void UpdateEnemies(tPlayer& p, MXLMap& m) {
    for (int i = 0; i < g_ecount; ++i)
        if (g_elist[i]) g_elist[i]->Update(p, m);
}

void RenderEnemies(tPlayer* p, const CellSight& sight, EnemyPass pass) {
    for (int i = 0; i < g_ecount; ++i) {
        if (!g_elist[i]) continue;
        if (pass != EnemyPass::kAll &&
            (pass == EnemyPass::kBeforeCells) != g_elist[i]->DrawnBeforeCells(sight))
            continue;
        g_elist[i]->Render(p, sight);
    }
}

void destroyEnemyList() {
    if (!g_elist) return;
    clearEnemyList();
    delete[] g_elist;
    g_elist = nullptr;
}
