#pragma once
// The map's grid, and the one rule between its cells and world positions.
//
// Cell (col, row) is element col + row * width of the map's cells. Its boxes span world x
// from col to col + 1 and world z from -row to -row + 1: the rows run toward -z, the
// south, so row 0 is the northern edge of the map. A point lies over the cell whose box
// holds it; a point on the edge between two cells lies over the one east (+x) or north
// (+z) of the edge.
//
// What stands on a cell (the player, an enemy, a door) keeps the position of the cell's
// south-west corner, the one of least x and z, and stands over the cell's centre, half a
// unit on along both. Enemies, pickups and bolts keep their positions in row space: the
// world with z negated, so that z counts rows.
#include "engine_ext/mxmath.h"

class MXLMap;
struct _TSTile;

struct Cell {
    int col = 0, row = 0;
};
inline bool operator==(Cell a, Cell b) { return a.col == b.col && a.row == b.row; }

// A point of the world's plan.
struct PlanPoint {
    float x = 0, z = 0;
};

// Cell to map index and back, for a map `width` cells wide.
inline int IndexOfCell(int width, Cell c) { return c.col + c.row * width; }
inline Cell CellOfIndex(int width, int index) { return {index % width, index / width}; }

// Cell to world: the south-west corner of its box, and its centre.
inline PlanPoint CellCorner(Cell c) {
    return {static_cast<float>(c.col), -static_cast<float>(c.row)};
}
inline PlanPoint CellCentre(Cell c) {
    return {static_cast<float>(c.col) + 0.5f, 0.5f - static_cast<float>(c.row)};
}

// The centre of what is kept at the world position (x, z) of its cell's south-west corner.
inline PlanPoint CentreFromCorner(float x, float z) { return {x + 0.5f, z + 0.5f}; }

// World to cell: the cell a world point lies over, held to the int range far off the grid.
Cell CellUnder(double x, double z);

// Row space to world and back: z changes sign.
inline MXVector RowSpaceToWorld(const MXVector& v) { return MXVector(v.x, v.y, -v.z); }
inline MXVector WorldToRowSpace(const MXVector& v) { return MXVector(v.x, v.y, -v.z); }

// Floor height of a cell for the floor rules and the renderer: e - 32 for an elevation
// from 0 to 64, and 0 for any other.
int FloorBase(int e);

// The cell at a column and row, or nullptr outside the grid (or on an empty map).
_TSTile* CellAt(MXLMap& map, int col, int row);
inline _TSTile* CellAt(MXLMap& map, Cell c) { return CellAt(map, c.col, c.row); }

// Truncates toward zero, held to the int range, so that a position far outside any map
// still names a cell (or a map pixel) far outside it.
int TruncToInt(double v);

// A position along x or z, in cells, as the map pixels of the walking and projectile
// tests (16 to a cell), truncated toward zero.
inline int MapPixel(double cells) { return TruncToInt(cells * 16); }
