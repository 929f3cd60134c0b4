#include "game/cell_sight.h"

#include <algorithm>
#include <cmath>

bool CellSight::Hides(float x0, float z0, float x1, float z1) const {
    // Columns c with c < x1 and c + 1 > x0; rows r with -r < z1 and -r + 1 > z0.
    const double c0 = std::floor(x0), c1 = std::ceil(x1) - 1;
    const double r0 = std::floor(-z1) + 1, r1 = std::ceil(1 - z0) - 1;
    if (!(c0 >= 0 && r0 >= 0 && c1 < map_width && r1 < map_height) || c0 > c1 || r0 > r1)
        return false;
    for (int r = static_cast<int>(r0); r <= static_cast<int>(r1); ++r)
        for (int c = static_cast<int>(c0); c <= static_cast<int>(c1); ++c)
            if (!std::binary_search(closed.begin(), closed.end(), r * map_width + c))
                return false;
    return true;
}
