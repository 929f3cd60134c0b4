#include "shell/level_builder.h"

#include <cstdio>
#include <cstdlib>

#include "game/door_hidden.h"
#include "game/enemy.h"
#include "game/grid.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/overlay.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"

namespace {

int tChunk[4096];

// A dead player is revived with an empty inventory. The inventory object stays: the text
// it queued in this frame still refers to its count font.
void EmptyInventory() {
    if (g_tinvent) g_tinvent->Clear();
}

// Object codes 2 grunt, 1 gargoyle, 10 garmage, 17 aberrant (key drop when lo is 1),
// 18 final boss, 19 hoodie grunt, 20 ninja grunt, at (ix, e - 32, iy).
void SpawnEnemy(const _TSTile& cell, int ix, int iy) { addEnemy(NewEnemyForCell(cell, ix, iy)); }

// Door codes in hi: 5 and 6 split door, 7 and 8 hidden door. Each is built closed over
// closed cells: after a restart the cells of a door left open would otherwise let the
// player through.
void SpawnDoor(MXLMap& map, const _TSTile& cell, int ix, int iy) {
    Door_Split* door = NewDoorForCell(cell, ix, iy);
    door->CloseCells(map);
    list_doors.push_back(door);
}

// Object codes 3 to 9 potions and boosts in the middle of the cell, 11 to 15 runes on its
// south-west corner, 16 the golden key in the middle; runes and the key a unit higher.
void SpawnPickup(const _TSTile& cell, int ix, int iy) {
    const bool rune = cell.o >= 11 && cell.o <= 15;
    const PlanPoint at = rune ? CellCorner({ix, iy}) : CellCentre({ix, iy});
    const int lift = cell.o >= 11 ? 31 : 32;
    const MXVector pos = WorldToRowSpace(MXVector(at.x, static_cast<float>(cell.e - lift), at.z));
    if (Pickup* pickup = MakePickup(pos, cell.o)) g_tpickups->Add(pickup);
}

void PlacePlayer(tPlayer& player, const _TSTile& cell, int ix, int iy) {
    const PlanPoint corner = CellCorner({ix, iy});
    player.x = corner.x;
    player.y = static_cast<float>(cell.e - 32);
    player.z = corner.z;
    player.ry = static_cast<float>(cell.lo);
}

bool InRange(int v, int first, int last) { return v >= first && v <= last; }

// The cell's tests in the order of the spawn table; a cell can give one object and one
// door or music trigger.
void SpawnFromCell(tPlayer& player, MXLMap& map, const _TSTile& cell, int ix, int iy) {
    if (cell.o == 0) {
        PlacePlayer(player, cell, ix, iy);
        std::printf("Player Start: %d %d %d\n", ix, iy, cell.o);
    }
    if (cell.o == 2 || cell.o == 1 || cell.o == 10) SpawnEnemy(cell, ix, iy);
    if (cell.hi >= 5 && cell.hi <= 8) SpawnDoor(map, cell, ix, iy);
    if (InRange(cell.o, 3, 9) || InRange(cell.o, 11, 16)) SpawnPickup(cell, ix, iy);
    if (InRange(cell.o, 17, 20)) SpawnEnemy(cell, ix, iy);
    if (cell.hi == 100) Assets::PlayMusic(cell.lo);
}

}  // namespace

void initChunk() {
    for (int& value : tChunk) value = std::rand() % 256;
}

void LevelBuilder(ShellState& s) {
    DrawOverlay(0, 0, 0, s.balpha);
    AdvanceBuild(s);
}

bool BuildPending(const ShellState& s) {
    // A level loaded (or a restart asked for) while the last build still fades in is built
    // too: only the fade of the build already made is not a pending one.
    return !s.map->isLoaded && (s.fade_phase != 2 || s.map->buildRequest != s.built_request);
}

void ClearLevelThings() {
    delete g_tprojectiles;
    g_tprojectiles = new tProjectiles;
    delete g_tpickups;
    g_tpickups = new tPickups;
    DeleteDoors();
    clearEnemyList();
}

void AdvanceBuild(ShellState& s) {
    MXLMap& map = *s.map;
    if (s.fade_phase == 2 && BuildPending(s)) s.fade_phase = 0;
    if (s.fade_phase == 0) {
        s.balpha = 1.0f;
        s.fade_phase = 1;
    }
    if (s.fade_phase == 1) {
        BuildLevel(s);
        s.built_request = map.buildRequest;
        s.fade_phase = 2;
    }
    if (s.fade_phase == 2) {
        if (s.balpha > 0) {
            s.balpha -= 0.05f;
        } else {
            s.fade_phase = 0;
            map.isLoaded = true;
        }
    }
}

void BuildLevel(ShellState& s) {
    tPlayer& player = *s.player;
    MXLMap& map = *s.map;
    if (player.hp <= 0) {
        player.reInit();
        EmptyInventory();
    }
    ClearLevelThings();

    for (int iy = 0; iy < map.height; ++iy)
        for (int ix = 0; ix < map.width; ++ix)
            SpawnFromCell(player, map, map.mapdata[IndexOfCell(map.width, {ix, iy})], ix, iy);
}

void PlaceAtStart(tPlayer& player, const MXLMap& map) {
    for (int iy = 0; iy < map.height; ++iy)
        for (int ix = 0; ix < map.width; ++ix) {
            const _TSTile& cell = map.mapdata[IndexOfCell(map.width, {ix, iy})];
            if (cell.o == 0) PlacePlayer(player, cell, ix, iy);
        }
}
