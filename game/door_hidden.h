#pragma once
#include <optional>

#include "game/door_split.h"

// A door that looks like a stretch of the wall of its lintel cell and sinks 3 units into
// the floor. Its cells open only once it has sunk all the way.
class Door_Hidden : public Door_Split {
public:
    // Needs the image "DOOR_SPLIT1" registered, though the blocks show the lintel's image.
    Door_Hidden(float x, float y, float z);

protected:
    std::vector<Box> Boxes() const override;
};

// Where and how a map cell's hi code puts a door: 5 and 6 a split door, 7 and 8 a hidden
// door, vertical and horizontal, at (ix, e - 29, -iy) in the cell's light. None of these
// changes in play.
struct DoorPlacement {
    float x, y, z, lighting;
    bool hidden, horizontal;
};
// Empty for a code that puts no door.
std::optional<DoorPlacement> DoorPlacementForCell(const _TSTile& cell, int ix, int iy);

// The door of DoorPlacementForCell, new and closed; nullptr for a code that puts none.
// Says on standard output where it was added.
Door_Split* NewDoorForCell(const _TSTile& cell, int ix, int iy);
