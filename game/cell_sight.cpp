#include "game/cell_sight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "game/gl_matrix.h"
#include "game/grid.h"
#include "talmoor/engine/MXLMap.h"

bool CellSight::Hides(float x0, float z0, float x1, float z1) const {
    // The cells whose boxes overlap the rectangle: columns c with c < x1 and c + 1 > x0,
    // rows r with -r < z1 and -r + 1 > z0.
    const double c0 = std::floor(x0), c1 = std::ceil(x1) - 1;
    const double r0 = std::floor(-z1) + 1, r1 = std::ceil(1 - z0) - 1;
    if (!(c0 >= 0 && r0 >= 0 && c1 < map_width && r1 < map_height) || c0 > c1 || r0 > r1)
        return false;
    for (int r = static_cast<int>(r0); r <= static_cast<int>(r1); ++r)
        for (int c = static_cast<int>(c0); c <= static_cast<int>(c1); ++c)
            if (!std::binary_search(closed.begin(), closed.end(), IndexOfCell(map_width, {c, r})))
                return false;
    return true;
}

namespace {

// How far outside a side of the view volume a face must lie before it is skipped.
const float kCullMargin = 0.01f;
const float kPi = 3.14159265358979f;

}  // namespace

ViewVolume::ViewVolume() {
    const std::array<GLfloat, 16> p = CurrentMatrix(GL_PROJECTION_MATRIX);
    const std::array<GLfloat, 16> mv = CurrentMatrix(GL_MODELVIEW_MATRIX);
    float clip[16];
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
    // top, near, far. Matrices gone wild tell nothing: no side then cuts anything away.
    const bool wild = !std::all_of(clip, clip + 16, [](float v) { return std::isfinite(v); });
    bool degenerate = wild;
    for (int axis = 0; axis < 3 && !wild; ++axis)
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

// False when the eye is in the square or on its edge.
bool PlanOf(Cell cell, float ex, float ez, Plan& p) {
    const PlanPoint corner = CellCorner(cell);
    const float x0 = corner.x, z0 = corner.z;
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
float Entering(Cell cell, float ex, float ez, long long k) {
    const Edge& edge = EdgeOf(k);
    const float d[2] = {edge.x, edge.z};
    const float e[2] = {ex, ez};
    const PlanPoint corner = CellCorner(cell);
    const float lo[2] = {corner.x, corner.z};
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
    // The eye's cell and its neighbours, held to the grid before the walk: an eye far off
    // it walks nothing.
    const Cell at = CellUnder(eye[0], eye[2]);
    const long long col = at.col, row = at.row;
    const long long c0 = std::max(0LL, col - 1), c1 = std::min<long long>(m.width - 1, col + 1);
    const long long r0 = std::max(0LL, row - 1), r1 = std::min<long long>(m.height - 1, row + 1);
    for (long long r = r0; r <= r1; ++r)
        for (long long c = c0; c <= c1; ++c) {
            const Cell cell{static_cast<int>(c), static_cast<int>(r)};
            const PlanPoint corner = CellCorner(cell);
            SolidSpans(faces, extra, IndexOfCell(m.width, cell), spans);
            for (const Span& s : spans) {
                const float dx = std::max({corner.x - eye[0], 0.0f, eye[0] - corner.x - 1});
                const float dy = std::max({s.lo - eye[1], 0.0f, eye[1] - s.hi});
                const float dz = std::max({corner.z - eye[2], 0.0f, eye[2] - corner.z - 1});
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
    const Cell eyeCell = CellUnder(ex, ez);
    std::vector<std::pair<std::pair<double, double>, size_t>> order;
    order.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell c = CellOfIndex(m.width, cells[i]);
        const double dc = std::fabs(static_cast<double>(c.col) - eyeCell.col);
        const double dr = std::fabs(static_cast<double>(c.row) - eyeCell.row);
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
        const Cell cell = CellOfIndex(m.width, index);
        Plan p;
        if (!PlanOf(cell, ex, ez, p)) continue;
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
        float enterAtEdge = Entering(cell, ex, ez, inFirst);
        for (long long k = inFirst; (k + 1) * kSector - kPi <= p.to - kAngleMargin; ++k) {
            const float enterAtNext = Entering(cell, ex, ez, k + 1);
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

