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

Door_Split* NewDoorForCell(const _TSTile& cell, int ix, int iy) {
    static const char* const kNames[] = {"VertDoor", "HorizDoor", "Hidden VertDoor",
                                         "Hidden HorizDoor"};
    const int kind = cell.hi - 5;
    if (kind < 0 || kind > 3) return nullptr;
    const PlanPoint corner = CellCorner({ix, iy});
    const float y = static_cast<float>(cell.e - 29);
    Door_Split* door = kind < 2 ? new Door_Split(corner.x, y, corner.z)
                                : new Door_Hidden(corner.x, y, corner.z);
    door->horizontal = kind % 2 == 1;
    door->lighting = static_cast<float>(cell.l / 10.0);
    std::printf("%s added at (%d,%d,%d)\n", kNames[kind], ix, cell.e - 32, -iy);
    return door;
}
