#pragma once
// What the cells drawn in one camera leave hidden, for what is drawn with them: the doors,
// the enemies, the pickups and the bolts skip what cannot show.
#include <vector>

// Heights from `lo` to `hi` that something other than the cell's own boxes fills over the
// whole of the map cell `index` (a closed door's blocks).
struct CellSpan {
    int index;
    float lo, hi;
};

// `above` tells whether a line of sight may rise past every solid box of the cells, out to
// what lies above them all. `closed` are the cells (sorted) in which nothing at any height
// can be seen: every line of sight through them is stopped nearer the eye.
struct CellSight {
    std::vector<int> cells;
    bool above = true;
    std::vector<int> closed;
    int map_width = 0, map_height = 0;
    // Faces of see-through boxes are drawn among the cells: what shows through them has to
    // be drawn before them.
    bool see_through = false;

    // Whether nothing can be seen within x0 < x < x1, z0 < z < z1 (world plan): all the
    // map's cells there are closed.
    bool Hides(float x0, float z0, float x1, float z1) const;
};
