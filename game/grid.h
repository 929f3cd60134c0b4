#pragma once

class MXLMap;
struct _TSTile;

// Floor height of a cell for the floor rules and the renderer: e - 32 for an elevation
// from 0 to 64, and 0 for any other.
int FloorBase(int e);

// The cell at a column and row, or nullptr outside the grid (or on an empty map).
_TSTile* CellAt(MXLMap& map, int col, int row);

// Truncates toward zero, held to the int range, so that a position far outside any map
// still names a cell (or a map pixel) far outside it.
int TruncToInt(double v);
