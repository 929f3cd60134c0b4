// The save file reader: any bytes are loaded, loaded in part or refused with a report, and
// what was loaded then lives through a frame of the world without a read or write outside
// the grid or a table.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz_support.h"
#include "game/door_split.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/savegame_manager.h"
#include "shell/shell.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"
#include "tools/levelc/LevelCompiler.h"

namespace {

// The one level every save loads, 12 by 6 cells, walled round: the seven kinds of enemy in
// row 2 (the aberrant carries the key), a hidden door of each kind, a split door in light 6
// and a music trigger. The seeds' enemy records follow this scan order.
void WriteLevel(const std::string& path) {
    levelc::Level level;
    level.label = "fuzz";
    level.width = 12;
    level.height = 6;
    level.cells.resize(level.width * level.height);
    for (levelc::Cell& c : level.cells) c.t = 1;
    for (int32_t x = 0; x < level.width; ++x) level.at(x, 0).col = level.at(x, 5).col = 1;
    for (int32_t y = 0; y < level.height; ++y) level.at(0, y).col = level.at(11, y).col = 1;
    const int32_t kinds[] = {2, 1, 10, 17, 18, 19, 20};
    for (int32_t i = 0; i < 7; ++i) level.at(2 + i, 2).o = kinds[i];
    level.at(5, 2).lo = 1;
    level.at(3, 4).hi = 7;
    level.at(3, 4).l = 7;
    level.at(8, 4).hi = 8;
    level.at(10, 4).hi = 5;
    level.at(10, 4).l = 6;
    level.at(10, 3).col = level.at(10, 4).col = 2;
    level.at(1, 1).hi = 100;
    std::ofstream(path, std::ios::binary) << levelc::Encode(level);
}

void SetUpWorld() {
    FuzzSetUp();
    static bool done = false;
    if (done) return;
    done = true;
    // Every image the game registers, as empty images: enemies, pickups and items make
    // their sprites by these names.
    for (const auto& image : levelc::ReadTexturesFile(VARDRUN_SOURCE_DIR "/data/assets/10-textures.txt").index)
        Assets::AddImage("none.png", image.first);
    WriteLevel("level.map");
    Assets::nt_levels = {"level.map"};
    initEnemyList();
    static StillInput still;
    SetInputSource(&still);
    // Emptied before the leak check at exit, as the game's shut-down empties them.
    std::atexit([] {
        DeleteDoors();
        destroyEnemyList();
        delete g_tinvent;
        delete g_tpickups;
        delete g_tprojectiles;
        Assets::Destroy();
    });
}

// Runs one step of the world; an error it raises (the status line needs the engine's
// window, which the fuzzer has not got) ends only that step.
template <typename Step>
void Try(Step step) {
    try {
        step();
    } catch (const Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpWorld();
    FuzzInputFile(data, size, "save.dat");
    MXLMap map;
    tPlayer player;
    if (!SaveGameManager::Game_Load(0, map, player)) return 0;
    for (Door_Split* door : list_doors) Try([&] { door->Update(map, player); });
    Try([&] { UpdateEnemies(player, map); });
    Try([&] { player.Simulate(map); });
    Try([&] { g_tprojectiles->Update(map, MXVector(player.x, player.y, player.z)); });
    g_tpickups->Update(map);
    return 0;
}
