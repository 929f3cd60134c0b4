#pragma once
// What the pilot reads of the things of a level: its doors, the pickups on the floor and
// the player's inventory.
#include <vector>

#include "tests/pilot/route.h"

class MXLMap;

struct DoorView {
    DoorSpot spot;
    float x = 0, z = 0;   // the door's place in world coordinates, where reach is measured
    bool moving = false;  // opening or closing
};

struct PickupView {
    int type = 0;  // the pickup's type code
    Vec2 at;       // where it lies, in grid space
};

struct BagView {
    std::vector<int> kinds;   // item kind of each entry, in the order of the entries
    std::vector<int> stacks;  // how many each entry holds
    int selected = -1;        // index of the selected entry, -1 when empty
    int Count(int kind) const;
    bool Has(int kind) const { return Count(kind) > 0; }
    // The kind of the selected entry, or -1.
    int SelectedKind() const { return selected >= 0 ? kinds[size_t(selected)] : -1; }
};

std::vector<DoorView> SeeDoors(const MXLMap& map);
std::vector<PickupView> SeePickups();
BagView SeeBag();
