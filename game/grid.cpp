#include "game/grid.h"

#include <climits>
#include <cmath>

#include "talmoor/engine/MXLMap.h"

Cell CellUnder(double x, double z) {
    // Row r spans world z from -r to -r + 1, so it is minus the floor of z.
    return {TruncToInt(std::floor(x)), TruncToInt(-std::floor(z))};
}

int FloorBase(int e) { return (e >= 0 && e <= 64) ? e - 32 : 0; }

_TSTile* CellAt(MXLMap& map, int col, int row) {
    if (!map.mapdata || col < 0 || row < 0 || col >= map.width || row >= map.height)
        return nullptr;
    return &map.mapdata[IndexOfCell(map.width, {col, row})];
}

int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= INT_MIN) return INT_MIN;
    if (v >= INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}
