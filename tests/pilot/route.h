#pragma once
// The level as the pilot plans its ways over it: the map's cells with the player's walking
// rules, the cheapest routes from the player's cell, and straight lines it can walk.
#include <vector>

#include "tests/pilot/steer.h"

class MXLMap;
struct _TSTile;

// A door as the pilot sees it: its two cells and whether it can be opened now.
struct DoorSpot {
    int cells[2];
    bool closed = true;
    bool locked = false;  // needs the golden key
};

class WalkGrid {
public:
    // `haveKey`: a locked door counts as one the player can open.
    WalkGrid(const MXLMap& map, std::vector<DoorSpot> doors, bool haveKey);

    int width = 0, height = 0;
    std::vector<DoorSpot> doors;

    int Index(int c, int r) const { return c + r * width; }
    int Col(int cell) const { return cell % width; }
    int Row(int cell) const { return cell / width; }
    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
    // The cell of a point, or -1 outside the grid.
    int CellOf(Vec2 p) const;
    Vec2 Centre(int cell) const { return {Col(cell) + 0.5f, Row(cell) + 0.5f}; }
    const _TSTile& At(int cell) const;

    // Walls, ledges, glass and doors as they stand now.
    bool Solid(int cell) const;
    bool Lava(int cell) const;
    bool Teleporter(int cell) const;
    bool Exit(int cell) const;
    // The cell a teleporter sends the player to.
    int Arrival(int cell) const;
    // The door whose cell this is, or -1.
    int DoorAt(int cell) const { return doorAt_[cell]; }
    // Whether a route may lead through the cell: not solid, or a door the player can open.
    bool Passable(int cell) const;
    // Whether the player can step from one cell onto the other (a floor at most 1 higher).
    bool CanStep(int from, int to) const;
    // Whether lava lies in one of the eight cells round this one.
    bool NearLava(int cell) const;

private:
    const MXLMap& map_;
    bool haveKey_;
    std::vector<int> doorAt_;
};

// The cheapest ways from one cell to all others: walking onto the side and corner cells the
// player can step to, through doors it can open, carried off by teleporters; an exit ends
// a way. Doors and the cells beside lava cost extra.
class Routes {
public:
    Routes(const WalkGrid& g, int start);
    bool Reaches(int cell) const { return cell >= 0 && cost_[cell] < kFar; }
    float Cost(int cell) const { return cost_[cell]; }
    // The cells of the way, the start first; empty when the cell is not reached.
    std::vector<int> PathTo(int cell) const;

    static constexpr float kFar = 1e30f;

private:
    std::vector<float> cost_;
    std::vector<int> from_;
};

// Where to flee from enemies standing on the cells `threats`: for every cell a value, lower
// is safer. A cell far from them is safe, and so is one whose way leads far from them,
// round them and into the open, rather than into a corner.
std::vector<float> FleeMap(const WalkGrid& g, const std::vector<int>& threats);

// Whether the player can walk the straight line between two points: no solid or burning
// cell within `margin` of it, no floor too high on it, and no teleporter or exit on it but
// the cell `allowed`.
bool ClearLine(const WalkGrid& g, Vec2 from, Vec2 to, float margin, int allowed);
