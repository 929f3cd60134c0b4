#include "game/door_hidden.h"

#include <cstdio>

#include "engine_ext/voxel.h"
#include "game/grid.h"
#include "talmoor/engine/MXLMap.h"

Door_Hidden::Door_Hidden(float ax, float ay, float az) : Door_Split(ax, ay, az) {
    type = 1;
    limit = 3.0f;
    holdsCellsOpen = false;
}

std::vector<Door_Split::Box> Door_Hidden::Boxes() const {
    std::vector<Box> boxes = Lintel();
    // Two blocks of the lintel's wall over the door cells, sunk by how far it is open.
    BoxTexture wall;
    wall.index = t;
    boxes.push_back({x, y - open, -z, wall, 3, false, true});
    boxes.push_back(horizontal ? Box{x + 1, y - open, -z, wall, 3, false, true}
                               : Box{x, y - open, -z - 1, wall, 3, false, true});
    return boxes;
}

std::optional<DoorPlacement> DoorPlacementForCell(const _TSTile& cell, int ix, int iy) {
    // Tested before the kind is worked out: hi may be any number a map file holds.
    if (cell.hi < 5 || cell.hi > 8) return std::nullopt;
    const int kind = cell.hi - 5;
    const PlanPoint corner = CellCorner({ix, iy});
    return DoorPlacement{corner.x, static_cast<float>(cell.e - 29), corner.z,
                         static_cast<float>(cell.l / 10.0), kind >= 2, kind % 2 == 1};
}

Door_Split* NewDoorForCell(const _TSTile& cell, int ix, int iy) {
    static const char* const kNames[] = {"VertDoor", "HorizDoor", "Hidden VertDoor",
                                         "Hidden HorizDoor"};
    const std::optional<DoorPlacement> at = DoorPlacementForCell(cell, ix, iy);
    if (!at) return nullptr;
    Door_Split* door =
        at->hidden ? new Door_Hidden(at->x, at->y, at->z) : new Door_Split(at->x, at->y, at->z);
    door->horizontal = at->horizontal;
    door->lighting = at->lighting;
    std::printf("%s added at (%d,%d,%d)\n", kNames[cell.hi - 5], ix, cell.e - 32, -iy);
    return door;
}
