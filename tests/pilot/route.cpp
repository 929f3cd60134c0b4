/*
 * Builds the pilot's walking view of a map and searches it. WalkGrid sorts each cell by its tile
 * kind and maps door cells to their DoorSpot. Routes runs a cheapest-first search from one cell
 * over that grid, FleeMap runs two multi-source spreads to rank cells for escape, and ClearLine
 * samples a straight segment against the same cell tests. The grid keeps a reference to the map,
 * so the map must outlive the grid. Door states are copied in at construction, so a grid must be
 * rebuilt to see a door change.
 */
#include "tests/pilot/route.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

#include "talmoor/engine/MXLMap.h"

namespace {

// The tile kinds that a tile's col is compared against below.
const int kWallKind = 1, kDoorKind = 2, kLedgeKind = 6, kGlassKind = 17;
const int kLavaKind = 4, kLavaCeilingKind = 8, kExitKind = 10, kTeleporterKind = 11;

const float kDoorCost = 3;      // the wait while a door opens
const float kNearLavaCost = 2;  // one slip and the run is over

}  // namespace

WalkGrid::WalkGrid(const MXLMap& map, std::vector<DoorSpot> ds, bool haveKey)
    : width(map.width), height(map.height), doors(std::move(ds)), map_(map), haveKey_(haveKey) {
    // One entry per cell, -1 where no door stands. Door cells outside the grid are skipped, and a
    // cell named by two doors keeps the later door.
    doorAt_.assign(size_t(width) * size_t(height), -1);
    for (size_t d = 0; d < doors.size(); ++d)
        for (int cell : doors[d].cells)
            if (cell >= 0 && cell < width * height) doorAt_[cell] = int(d);
}

int WalkGrid::CellOf(Vec2 p) const {
    // Negative coordinates are refused before truncation, because int(-0.5) is 0 and would put a
    // point just off the left edge into column 0.
    if (p.c < 0 || p.r < 0) return -1;
    const int c = int(p.c), r = int(p.r);
    return Inside(c, r) ? Index(c, r) : -1;
}

const _TSTile& WalkGrid::At(int cell) const { return map_.mapdata[cell]; }

bool WalkGrid::Solid(int cell) const {
    const int k = At(cell).col;
    return k == kWallKind || k == kDoorKind || k == kLedgeKind || k == kGlassKind;
}

bool WalkGrid::Lava(int cell) const {
    const int k = At(cell).col;
    return k == kLavaKind || k == kLavaCeilingKind;
}

bool WalkGrid::Teleporter(int cell) const { return At(cell).col == kTeleporterKind; }
bool WalkGrid::Exit(int cell) const { return At(cell).col == kExitKind; }

int WalkGrid::Arrival(int cell) const {
    const _TSTile& t = At(cell);
    // The tile's lo and hi are read as the column and row the teleporter leads to. A pair outside
    // the grid gives -1.
    return Inside(t.lo, t.hi) ? Index(t.lo, t.hi) : -1;
}

bool WalkGrid::Passable(int cell) const {
    const int d = doorAt_[cell];
    // A door cell's own tile kind is not consulted. The door is passable unless locked without the
    // key, open or not; being closed only adds cost in Routes.
    if (d >= 0) return !doors[d].locked || haveKey_;
    return !Solid(cell);
}

// Only climbing is limited, and a drop of any height passes: floor 5 onto floor 0 is allowed,
// while floor 0 onto floor 2 is not.
bool WalkGrid::CanStep(int from, int to) const { return At(to).e - At(from).e <= 1; }

bool WalkGrid::NearLava(int cell) const {
    const int c = Col(cell), r = Row(cell);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (Inside(c + dc, r + dr) && Lava(Index(c + dc, r + dr))) return true;
    return false;
}

Routes::Routes(const WalkGrid& g, int start) {
    const size_t n = size_t(g.width) * size_t(g.height);
    cost_.assign(n, kFar);
    from_.assign(n, -1);
    // With no start cell, every cost stays kFar and nothing is reached.
    if (start < 0) return;
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost_[start] = 0;
    open.push({0, start});
    auto relax = [&](int u, int v, float step) {
        float c = cost_[u] + step;
        // The penalties fall on the cell entered. A side step of 1 into a closed door cell that
        // borders lava costs 1 + 3 + 2 = 6.
        if (g.DoorAt(v) >= 0 && g.doors[g.DoorAt(v)].closed) c += kDoorCost;
        if (g.NearLava(v)) c += kNearLavaCost;
        if (c < cost_[v]) {
            cost_[v] = c;
            from_[v] = u;
            open.push({c, v});
        }
    };
    while (!open.empty()) {
        const auto [c, u] = open.top();
        open.pop();
        // A queue entry that has since been beaten by a cheaper cost is stale and is skipped.
        if (c > cost_[u]) continue;
        // An exit is reached but never expanded. The start itself is expanded even on an exit or
        // teleporter, so the player can walk off it.
        if (u != start && g.Exit(u)) continue;
        if (u != start && g.Teleporter(u)) {
            const int v = g.Arrival(u);
            // The teleporter's only edge, of cost 1, leads to its arrival cell without any
            // Passable or CanStep check.
            if (v >= 0) relax(u, v, 1);
            continue;
        }
        const int uc = g.Col(u), ur = g.Row(u);
        auto open_cell = [&](int c2, int r2) {
            if (!g.Inside(c2, r2)) return -1;
            const int v = g.Index(c2, r2);
            return g.Passable(v) && !g.Lava(v) && g.CanStep(u, v) ? v : -1;
        };
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (dc == 0 && dr == 0) continue;
                const int v = open_cell(uc + dc, ur + dr);
                if (v < 0) continue;
                if (dc != 0 && dr != 0) {
                    // Corners only past two open sides, and never through a door or portal.
                    const int a = open_cell(uc + dc, ur), b = open_cell(uc, ur + dr);
                    if (a < 0 || b < 0 || g.DoorAt(v) >= 0 || g.DoorAt(a) >= 0 ||
                        g.DoorAt(b) >= 0 || g.Teleporter(a) || g.Teleporter(b) || g.Exit(a) ||
                        g.Exit(b))
                        continue;
                    relax(u, v, 1.4142f);
                } else {
                    relax(u, v, 1);
                }
            }
    }
}

std::vector<int> Routes::PathTo(int cell) const {
    std::vector<int> path;
    if (!Reaches(cell)) return path;
    // The start has from_ -1, which ends the walk back; the cells are collected end first and then
    // reversed.
    for (int c = cell; c >= 0; c = from_[c]) path.push_back(c);
    return {path.rbegin(), path.rend()};
}

std::vector<float> FleeMap(const WalkGrid& g, const std::vector<int>& threats) {
    const size_t n = size_t(g.width) * size_t(g.height);
    using Item = std::pair<float, int>;
    // A search from every cell already below kFar at once, over cells that are neither solid nor
    // lava. Doors, climbing and teleporters are ignored here.
    auto spread = [&](std::vector<float>& value) {
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        for (size_t i = 0; i < n; ++i)
            if (value[i] < Routes::kFar) open.push({value[i], int(i)});
        while (!open.empty()) {
            const auto [v, u] = open.top();
            open.pop();
            if (v > value[u]) continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int c = g.Col(u) + dc, r = g.Row(u) + dr;
                    if ((dc == 0 && dr == 0) || !g.Inside(c, r)) continue;
                    const int w = g.Index(c, r);
                    if (g.Solid(w) || g.Lava(w)) continue;
                    const float step = dc != 0 && dr != 0 ? 1.4142f : 1.0f;
                    if (v + step < value[w]) {
                        value[w] = v + step;
                        open.push({value[w], w});
                    }
                }
        }
    };
    std::vector<float> near(n, Routes::kFar);
    for (int t : threats)
        if (t >= 0) near[t] = 0;
    spread(near);
    // Fleeing from the nearness itself runs into corners; spreading its negative finds
    // the ways that lead out.
    std::vector<float> flee(n, Routes::kFar);
    for (size_t i = 0; i < n; ++i)
        if (near[i] < Routes::kFar) flee[i] = -1.2f * std::min(near[i], 20.0f);
    spread(flee);
    return flee;
}

bool ClearLine(const WalkGrid& g, Vec2 from, Vec2 to, float margin, int allowed) {
    const Vec2 d = to - from;
    const float len = Length(d);
    // The unit normal of the line, or zero for a zero-length line, so that the margin samples fall
    // on the centre.
    const Vec2 side = len > 0 ? Vec2{-d.r / len, d.c / len} : Vec2{0, 0};
    // Samples at most 0.05 apart: a line one cell long gives 21 steps and 22 samples, both ends
    // included.
    const int steps = int(len / 0.05f) + 1;
    int last = g.CellOf(from);
    if (last < 0) return false;
    for (int i = 0; i <= steps; ++i) {
        const Vec2 p = from + d * (float(i) / float(steps));
        const int centre = g.CellOf(p);
        if (centre < 0) return false;
        // Climbing is checked between consecutive centre cells, and for each offset sample from
        // its centre.
        if (centre != last && !g.CanStep(last, centre)) return false;
        for (float off : {0.0f, margin, -margin}) {
            const int cell = g.CellOf(p + side * off);
            if (cell < 0 || g.Solid(cell) || g.Lava(cell)) return false;
            // `allowed` lets the target teleporter or exit be touched; -1 allows none.
            if (cell != allowed && (g.Teleporter(cell) || g.Exit(cell))) return false;
            if (cell != centre && !g.CanStep(centre, cell)) return false;
        }
        last = centre;
    }
    return true;
}
