#pragma once
#include <vector>

#include "engine_ext/mxmath.h"
#include "game/cell_sight.h"

class MXLMap;
class Sprite;

// One thing lying on the floor. Positions are in row space: x the column, y the height,
// z the row (world z is -pos.z).
class t_pickup {
public:
    MXVector pos;
    int type;        // pickup type code, the same numbers as the map's object codes
    int dead = 0;    // above 0 once taken; the next Update removes it
    Sprite* sprite;  // owned

    t_pickup(MXVector apos, int atype, Sprite* asprite);
    ~t_pickup();
    t_pickup(const t_pickup&) = delete;
    t_pickup& operator=(const t_pickup&) = delete;
};
typedef t_pickup Pickup;

// The pickups of the level in the order they were added; owns them.
class tPickups {
public:
    std::vector<t_pickup*> ls_p;

    tPickups() = default;
    ~tPickups();
    tPickups(const tPickups&) = delete;
    tPickups& operator=(const tPickups&) = delete;

    void Add(Pickup* p);
    // The first pickup whose distance from c in the x/z plane is below r, or nullptr.
    // Neither the height nor the dead flag is looked at.
    Pickup* IsHit(MXVector c, int r);
    // Removes the pickups that have been taken. map is not used.
    void Update(MXLMap& map);
    // Each pickup that has a sprite as a camera-facing square of side 1, half a unit above
    // its position, unless `sight` (of the cells drawn in the same camera) hides it.
    void Render(const CellSight& sight);
};

extern tPickups* g_tpickups;

// The image identifier of a pickup type code: 3 to 9 the vials and flasks, 11 to 15 the
// runes, 16 the golden key; nullptr for any other code.
const char* PickupImage(int code);

// A new pickup of a type code with its one-frame sprite, or nullptr for a code that is no
// pickup.
Pickup* MakePickup(MXVector pos, int code);
