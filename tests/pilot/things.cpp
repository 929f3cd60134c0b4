#include "tests/pilot/things.h"

#include <algorithm>
#include <cmath>

#include "game/door_split.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "shell/shell.h"
#include "talmoor/engine/MXLMap.h"

int BagView::Count(int kind) const {
    int n = 0;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind) n += stacks[i];
    return n;
}

std::vector<DoorView> SeeDoors(const MXLMap& map) {
    std::vector<DoorView> views;
    for (const Door_Split* door : list_doors) {
        const int c = int(std::fabs(door->x)), r = int(std::fabs(door->z));
        const int c2 = door->horizontal ? c + 1 : c, r2 = door->horizontal ? r : r - 1;
        DoorView v;
        v.spot.cells[0] = c >= 0 && c < map.width && r >= 0 && r < map.height ? c + r * map.width : -1;
        v.spot.cells[1] =
            c2 >= 0 && c2 < map.width && r2 >= 0 && r2 < map.height ? c2 + r2 * map.width : -1;
        // An opening door blocks until it stands open; a closing one is as good as closed.
        v.spot.closed = !door->isOpen || door->activated;
        // The lock is read from the first cell on the door's first frame.
        const int first = v.spot.cells[0];
        v.spot.locked = door->lockedGold || (!door->checkedLocked && first >= 0 && map.mapdata[first].lo == 1);
        v.x = door->x;
        v.z = door->z;
        v.moving = door->activated;
        views.push_back(v);
    }
    return views;
}

std::vector<PickupView> SeePickups() {
    std::vector<PickupView> views;
    if (!g_tpickups) return views;
    // The player touches from its corner half a cell beyond its centre, as pickups lie: in
    // grid space a pickup is a row further on than its position says.
    for (const t_pickup* p : g_tpickups->ls_p)
        if (p->dead == 0) views.push_back({p->type, Vec2{p->pos.x, p->pos.z + 1}});
    return views;
}

BagView SeeBag() {
    BagView bag;
    if (!g_tinvent) return bag;
    for (const tInventoryItem* item : g_tinvent->ls_items) {
        bag.kinds.push_back(int(item->type));
        bag.stacks.push_back(item->stack);
    }
    if (!g_tinvent->ls_items.empty()) bag.selected = g_tinvent->c_index;
    return bag;
}
