#include "game/door_split.h"

#include <algorithm>
#include <cmath>

#include "engine_ext/voxel.h"
#include "game/grid.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/player.h"
#include "game/render.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

const float kReachSQR = 4.0f;
const float kStep = 0.05f;  // movement per frame, either way

}  // namespace

Door_Split::Door_Split(float ax, float ay, float az)
    : x(ax), y(ay), z(az), spr_door(new Sprite("DOOR_SPLIT1", 1)) {}

Door_Split::~Door_Split() { delete spr_door; }

// The cell `dc` columns and `dr` rows from the first cell, the one the door's corner lies
// over, counted before the int range is left: a door far off the grid (from a damaged
// save) names cells far off it.
_TSTile* Door_Split::CellFromFirst(MXLMap& map, int dc, int dr) const {
    return CellAt(map, CellUnder(static_cast<double>(x) + dc, static_cast<double>(z) - dr));
}

_TSTile* Door_Split::FirstCell(MXLMap& map) const { return CellFromFirst(map, 0, 0); }

_TSTile* Door_Split::SecondCell(MXLMap& map) const {
    return horizontal ? CellFromFirst(map, 1, 0) : CellFromFirst(map, 0, -1);
}

_TSTile* Door_Split::LintelCell(MXLMap& map) const {
    return horizontal ? CellFromFirst(map, -1, 0) : CellFromFirst(map, 0, 1);
}

void Door_Split::SetCells(MXLMap& map, int kind) {
    for (_TSTile* cell : {FirstCell(map), SecondCell(map)})
        if (cell) cell->col = kind;
}

void Door_Split::CloseCells(MXLMap& map) { SetCells(map, 2); }

void Door_Split::Update(MXLMap& map, tPlayer& player) {
    const float dx = x - player.x;
    const float dz = z - player.z;
    const float d2 = dx * dx + dz * dz;

    if (const _TSTile* lintel = LintelCell(map)) t = lintel->t;
    // The lock is decided once, from the flag as the map holds it; the flag itself stays,
    // so a door built again on the cell is locked again.
    if (!checkedLocked) {
        const _TSTile* first = FirstCell(map);
        if (first && first->lo == 1) {
            lockedGold = true;
            checkedLocked = true;
        }
    }
    if (isOpen && holdsCellsOpen) SetCells(map, 0);

    if (d2 <= kReachSQR && KeyDown(sf::Keyboard::Space)) {
        const bool inView = player.PointInView(x, z);
        // The key works on a door out of view too.
        const tInventoryItem* selected = g_tinvent ? g_tinvent->Selected() : nullptr;
        if (lockedGold && selected && selected->type == ITEM_GOLDKEY) {
            g_tinvent->Use(false, true);
            lockedGold = false;
            Engine::GetEngine().SetSTMessage("You unlocked the door...", 100, true, false);
        }
        if (!activated && lockedGold) {
            Engine::GetEngine().SetSTMessage("You need the Golden key to unlock this door...",
                                             200, true, false);
            Assets::PlaySound(9);
            return;
        }
        if (!activated && inView) activated = true;
    }

    if (!activated) return;
    if (isOpen) {
        if (open > 0) {
            open -= kStep;
        } else {
            open = 0;
            SetCells(map, 2);
            isOpen = false;
            activated = false;
        }
    } else {
        if (open < limit) {
            open += kStep;
        } else {
            open = limit;
            SetCells(map, 0);
            isOpen = true;
            activated = false;
        }
    }
}

std::vector<Door_Split::Box> Door_Split::Lintel() const {
    BoxTexture wall;
    wall.index = t;
    return {{x, y + 3, -z, wall, 3, false, false},
            horizontal ? Box{x + 1, y + 3, -z, wall, 3, false, false}
                       : Box{x, y + 3, -z - 1, wall, 3, false, false}};
}

std::vector<Door_Split::Box> Door_Split::Boxes() const {
    std::vector<Box> boxes = Lintel();
    // Each leaf is a 1 by 3 by 1 block shifted 0.2 across the door's axis; the leaves
    // slide apart along the axis, each toward its own end.
    BoxTexture leaf;
    leaf.sprite = spr_door;
    if (horizontal) {
        boxes.push_back({x - open, y, -(z + 0.2f), leaf, 3, true, true});
        boxes.push_back({x + 1 + open, y, -(z + 0.2f), leaf, 3, true, true});
    } else {
        boxes.push_back({x - 0.2f, y, -(z - open), leaf, 3, true, true});
        boxes.push_back({x - 0.2f, y, -(z + 1 + open), leaf, 3, true, true});
    }
    return boxes;
}

void Door_Split::Render(const CellSight& sight) {
    Voxel box;
    const ViewVolume view;
    for (const Box& b : Boxes()) {
        if (b.lit) {
            box.SetBlend(lighting, lighting, lighting);
            box.SetBaseLighting(1);
        }
        const float lo = std::min(b.y, b.y - b.height), hi = std::max(b.y, b.y - b.height);
        if (view.Outside(b.x, lo, -b.z, b.x + 1, hi, -b.z + 1) ||
            sight.Hides(b.x, -b.z, b.x + 1, -b.z + 1))
            continue;
        box.DrawSeen(b.x, b.y, b.z, b.tex, b.height, b.stretched, view.eye);
    }
}

void Door_Split::Solids(const MXLMap& map, std::vector<CellSpan>& out) const {
    for (const Box& b : Boxes()) {
        // Only a box standing square on one cell fills it; a box's z is its row.
        if (b.x != std::floor(b.x) || b.z != std::floor(b.z)) continue;
        const double col = b.x, row = b.z;
        if (col < 0 || row < 0 || col >= map.width || row >= map.height) continue;
        const Image* image = Voxel::Find(b.tex);
        if (!image || !image->IsOpaque()) continue;
        const Cell cell{static_cast<int>(col), static_cast<int>(row)};
        out.push_back({IndexOfCell(map.width, cell), std::min(b.y, b.y - b.height),
                       std::max(b.y, b.y - b.height)});
    }
}
