#include "game/door_hidden.h"

#include <cstdio>

#include "engine_ext/voxel.h"
#include "game/render.h"
#include "talmoor/engine/MXLMap.h"

Door_Hidden::Door_Hidden(float ax, float ay, float az) : Door_Split(ax, ay, az) {
    type = 1;
    limit = 3.0f;
    holdsCellsOpen = false;
}

void Door_Hidden::Render(const CellSight& sight) {
    Voxel box;
    const ViewVolume view;
    DrawLintel(box, view, sight);

    // Two blocks of the lintel's wall over the door cells, sunk by how far it is open.
    box.SetBlend(lighting, lighting, lighting);
    box.SetBaseLighting(1);
    BoxTexture wall;
    wall.index = t;
    DrawBox(box, view, sight, x, y - open, -z, wall, 3);
    if (horizontal)
        DrawBox(box, view, sight, x + 1, y - open, -z, wall, 3);
    else
        DrawBox(box, view, sight, x, y - open, -z - 1, wall, 3);
}

Door_Split* NewDoorForCell(const _TSTile& cell, int ix, int iy) {
    static const char* const kNames[] = {"VertDoor", "HorizDoor", "Hidden VertDoor",
                                         "Hidden HorizDoor"};
    const int kind = cell.hi - 5;
    if (kind < 0 || kind > 3) return nullptr;
    const float x = static_cast<float>(ix), y = static_cast<float>(cell.e - 29),
                z = static_cast<float>(-iy);
    Door_Split* door = kind < 2 ? new Door_Split(x, y, z) : new Door_Hidden(x, y, z);
    door->horizontal = kind % 2 == 1;
    door->lighting = static_cast<float>(cell.l / 10.0);
    std::printf("%s added at (%d,%d,%d)\n", kNames[kind], ix, cell.e - 32, -iy);
    return door;
}
