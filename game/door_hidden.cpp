#include "game/door_hidden.h"

#include "engine_ext/voxel.h"

Door_Hidden::Door_Hidden(float ax, float ay, float az) : Door_Split(ax, ay, az) {
    type = 1;
    limit = 3.0f;
    holdsCellsOpen = false;
}

void Door_Hidden::Render() {
    Voxel box;
    DrawLintel(box);

    // Two blocks of the lintel's wall over the door cells, sunk by how far it is open.
    box.SetBlend(lighting, lighting, lighting);
    box.SetBaseLighting(1);
    box.Draw(x, y - open, -z, t, 3);
    if (horizontal)
        box.Draw(x + 1, y - open, -z, t, 3);
    else
        box.Draw(x, y - open, -z - 1, t, 3);
}
