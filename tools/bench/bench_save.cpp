// bench_save: what loading a hostile save.dat costs, the frame it freezes. Prints figures;
// not a test. Run it in an empty folder (it writes save.dat and a level there):
//   mkdir -p /tmp/bench-save && cd /tmp/bench-save && <build>/bench_save [GiB...]
//
// Each save holds a good player block and a door count of two billion, followed by zeros
// up to the size asked for (1 and 8 GiB unless given): a sparse file of a few disk blocks.
// For each it prints whether the load was refused, the wall and processor seconds of
// Game_Load, and the process's peak memory.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "game/input.h"
#include "game/player.h"
#include "game/render.h"
#include "shell/savegame_manager.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"

namespace {

std::string LE32(uint32_t v) {
    std::string s;
    for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
    return s;
}

// A level of 3 by 3 floor cells, no doors.
void WriteLevel(const std::string& path) {
    std::string bytes = "GRV" + LE32(0) + LE32(3) + LE32(3) + LE32(9 * 7);
    for (int cell = 0; cell < 9; ++cell)
        for (int32_t v : {1, 5, 32, -1, 0, 0, 0}) bytes += LE32(static_cast<uint32_t>(v));
    std::ofstream(path, std::ios::binary) << bytes;
}

double Seconds(std::clock_t from) { return double(std::clock() - from) / CLOCKS_PER_SEC; }

long PeakKiB() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<double> gib;
    for (int k = 1; k < argc; ++k) gib.push_back(std::atof(argv[k]));
    if (gib.empty()) gib = {1, 8};

    // The pictures the map, the player, the bag and the doors make sprites of, empty.
    for (const char* ident : {"terrain", "font_display", "DOOR_SPLIT1", "FistL", "FistR", "Sword",
                              "Staff", "StaffFire", "font_sylfaen"})
        Assets::AddImage("none.png", ident);
    WriteLevel("level.map");
    Assets::nt_levels = {"level.map"};
    initEnemyList();
    StillInput still;  // no window: nothing is pressed
    SetInputSource(&still);
    MXLMap map;
    tPlayer player;

    // A save as a game writes it, then the door count made two billion.
    SaveGameManager::Game_Save(0, 0, player);
    std::string head;
    {
        std::ifstream in("save.dat", std::ios::binary);
        head.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    head = head.substr(0, 172) + LE32(0) + LE32(0x7fffffff);

    std::printf("%-8s %-8s %10s %10s %12s\n", "GiB", "loaded", "wall s", "cpu s", "peak KiB");
    for (double size : gib) {
        std::ofstream("save.dat", std::ios::binary | std::ios::trunc) << head;
        if (truncate("save.dat", static_cast<off_t>(size * (1ull << 30))) != 0) return 1;
        const auto wall = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        const bool loaded = SaveGameManager::Game_Load(0, map, player);
        const double cpuSeconds = Seconds(cpu);
        const double wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        std::printf("%-8g %-8s %10.4f %10.4f %12ld\n", size, loaded ? "yes" : "refused",
                    wallSeconds, cpuSeconds, PeakKiB());
    }
    std::remove("save.dat");
    std::remove("level.map");
    destroyEnemyList();
    Assets::Destroy();
    return 0;
}
