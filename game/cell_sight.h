#pragma once
// Which cells can be seen from the eye, and what the cells drawn in one camera leave hidden
// for what is drawn with them: the doors, the enemies, the pickups and the bolts skip what
// cannot show.
#include <vector>

#include "game/chunk_faces.h"

class MXLMap;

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

// The six sides of the view volume of the current projection and modelview matrices, and
// the eye.
class ViewVolume {
   public:
    ViewVolume();
    // Whether the box from (x0, y0, z0) to (x1, y1, z1) lies wholly outside the volume, so
    // that it would give no pixels.
    bool Outside(float x0, float y0, float z0, float x1, float y1, float z1) const;

    float eye[3];
    // The least and the greatest rise over run (height gained per unit gone in plan) of the
    // directions from the eye into the volume; infinite where it holds the vertical.
    float slope_lo = 0, slope_hi = 0;
    // The angles in plan (of x and z, as atan2(z, x) gives them) of the directions into
    // the volume, from heading_lo up to heading_hi; all of them when `all_around`.
    float heading_lo = 0, heading_hi = 0;
    bool all_around = true;

   private:
    void FindSlopes();

    float planes_[6][4];
    int count_ = 0;
};

// Of `cells` (drawn cells of the map), those that can show anything in the view: a cell is
// left out when every line from the eye to its boxes first passes through a solid box of a
// cell nearer in that direction (or through `solids`, which must be drawn as solid boxes
// too), which hides it. Worked out in plan, over narrow sectors
// around the eye, each holding the rise over run its lines may still have; on the safe
// side, so that leaving the hidden cells out changes no pixel. Nothing is hidden while a
// solid box lies so near the eye that the view could cut into it.
CellSight UnhiddenCells(ChunkFaces& faces, const MXLMap& m, const std::vector<int>& cells,
                        const ViewVolume& view, const std::vector<CellSpan>& solids = {});
