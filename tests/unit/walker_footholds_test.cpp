// The level compiler's footholds (tools/levelc/Walkers.h) against the game's own walkers:
// every cell that blocks walking and that a grunt's corner passes over while it chases the
// player is one the compiler knows of.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "enemy_fixture.h"
#include "tools/levelc/LevelCompiler.h"
#include "tools/levelc/Walkers.h"

namespace {

// Pillars one and two cells thick, the ends and the middle of thin walls, a thick wall's
// corner and the jambs of a door standing open.
const char* const kYard =
    "legend\n"
    "  # wall tex=STONE_WALL\n"
    "  . floor tex=FLOOR_FLAGS\n"
    "end\n"
    "grid\n"
    "##################\n"
    "#................#\n"
    "#..#.......##....#\n"
    "#..#.............#\n"
    "#..#....#........#\n"
    "#...........####.#\n"
    "#......#.....###.#\n"
    "#......#.........#\n"
    "#......#.........#\n"
    "#......#.........#\n"
    "#................#\n"
    "##################\n"
    "end\n"
    "start 1 1\n"
    "exit 16 10 1\n"
    "enemy 1 10 grunt\n"
    "door 7 8 split vertical\n";

using Cells = std::set<std::pair<int, int>>;

TEST_F(EnemyTest, GruntsPassOverNoWallButTheLevelCompilersFootholds) {
    std::istringstream textures("texture STONE_WALL a.png\ntexture FLOOR_FLAGS b.png\n");
    std::istringstream source(kYard);
    const levelc::Level level =
        levelc::Compile("yard.txt", source, levelc::ReadTextures("textures.txt", textures));
    WriteFile(dir.file("yard.map"), levelc::Encode(level));
    testing::internal::CaptureStdout();
    map.Load(dir.file("yard.map"));
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < map.numtiles; ++i)
        if (map.mapdata[i].col == 2) map.mapdata[i].col = 0;  // the door stands open

    Cells footholds;
    for (const levelc::Foothold& f : levelc::WalkerFootholds(level)) footholds.insert({f.c, f.r});
    auto open = [&](int c, int r) { return map.mapdata[c + r * map.width].col == 0; };

    // Grunts from all over the yard chase a player standing still on every other cell.
    Cells passed;
    for (float sz = 1; sz < map.height - 1; sz += 0.45f)
        for (float sx = 1; sx < map.width - 1; sx += 0.45f) {
            if (!open(int(sx), int(sz))) continue;
            for (int pr = 1; pr < map.height - 1; pr += 2)
                for (int pc = 1; pc < map.width - 1; pc += 2) {
                    if (!open(pc, pr)) continue;
                    Enemy grunt(sx, 0, sz);
                    PlacePlayer(pc + 0.3f, pr + 0.6f);
                    for (int frame = 0; frame < 250; ++frame) {
                        grunt.Update(player, map);
                        const int c = int(grunt.pos.x), r = int(grunt.pos.z);
                        if (!open(c, r)) passed.insert({c, r});
                        const float dx = grunt.pos.x - player.x, dz = grunt.pos.z + player.z;
                        if (dx * dx + dz * dz < 9) break;  // striking from here on
                    }
                }
        }
    EXPECT_FALSE(passed.empty()) << "no grunt passed over a wall";
    for (const auto& cell : passed)
        EXPECT_TRUE(footholds.count(cell))
            << "a grunt passed over (" << cell.first << ", " << cell.second << ")";
}

}  // namespace
