// The level compiler is a build tool outside the game library; its code is compiled
// into this test directly.
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"
#include "terrain_fixture.h"
#include "test_util.h"
#include "tools/levelc/LevelCompiler.h"

namespace fs = std::filesystem;

namespace {

const char* const kTextures =
    "# images, as the asset list has them\n"
    "texture terrain ./res/terrain.png\n"
    "TEXTURE STONE_WALL ./res/stone.png\n"
    "texture\tODD ./res/odd.png\n"
    "texture SHORT\n"
    "map ./maps/level1.map\n"
    "paktexture FLOOR_FLAGS flags.png\n"
    "  texture   FLOOR_DIRT   ./res/dirt.png  extra\n"
    "sound ./sfx/a.wav\n"
    "texture WATER ./res/water.png\n";

levelc::TextureTable textures() {
    std::istringstream in(kTextures);
    return levelc::ReadTextures("tex.txt", in);
}

levelc::Level compile(const std::string& source) {
    std::istringstream in(source);
    return levelc::Compile("test.txt", in, textures());
}

// A 6 by 5 room: walls round a floor, one ledge, one glass pane.
const char* const kRoom =
    "name Test Room\n"
    "legend\n"
    "  #  wall     tex=STONE_WALL\n"
    "  .  ceiling  tex=FLOOR_FLAGS l=7   ; lit a little more\n"
    "  L  ledge    tex=STONE_WALL\n"
    "  g  glass    tex=FLOOR_FLAGS e=33\n"
    "end\n"
    "grid\n"
    "  ######\n"
    "  #...L#\n"
    "  #....#\n"
    "  #....g\n"
    "  ######\n"
    "end\n"
    "start 1 1 heading=87\n";

fs::path sourceDir() { return fs::path(TEST_SOURCE_DIR).parent_path(); }

TEST(LevelCompilerTextures, IndicesFollowTheImageLinesOfTheFragment) {
    levelc::TextureTable t = textures();
    EXPECT_EQ(t.count, 5);
    EXPECT_EQ(t.index.at("terrain"), 1);
    EXPECT_EQ(t.index.at("STONE_WALL"), 2);   // keywords ignore case
    EXPECT_EQ(t.index.at("FLOOR_FLAGS"), 3);  // paktexture lines count too
    EXPECT_EQ(t.index.at("FLOOR_DIRT"), 4);   // repeated spaces separate nothing
    EXPECT_EQ(t.index.at("WATER"), 5);
    EXPECT_EQ(t.index.count("ODD"), 0u);    // a tab is no separator
    EXPECT_EQ(t.index.count("SHORT"), 0u);  // too few words
}

TEST(LevelCompilerTextures, AnImageRegisteredTwiceIsAnError) {
    std::istringstream in("texture A a.png\n\ntexture A b.png\n");
    try {
        levelc::ReadTextures("tex.txt", in);
        FAIL() << "no error";
    } catch (const levelc::CompileError& e) {
        EXPECT_STREQ(e.what(), "tex.txt:3: image 'A' is already registered on line 1");
    }
}

TEST(LevelCompiler, BuildsCellsFromLegendGridAndPlacements) {
    levelc::Level level = compile(std::string(kRoom) +
                                  "enemy 2 2 aberrant key\n"
                                  "item 3 2 golden-key\n"
                                  "music 2 1 1\n"
                                  "sound 3 1 101\n"
                                  "teleport 1 3 4 2 turn=90\n"
                                  "exit 3 3 1\n"
                                  "set 2 3 e=30 l=2\n"
                                  "area 1 1 2 2 l=9\n");
    EXPECT_EQ(level.label, "Test Room");
    ASSERT_EQ(level.width, 6);
    ASSERT_EQ(level.height, 5);
    struct Expect {
        int32_t c, r;
        levelc::Cell cell;
    };
    const Expect cells[] = {
        {0, 0, {2, 5, 32, -1, 0, 0, 1}},   {5, 3, {3, 5, 33, -1, 0, 0, 17}},
        {4, 1, {2, 5, 32, -1, 0, 0, 6}},   {1, 1, {3, 9, 32, 0, 0, 87, 5}},
        {2, 2, {3, 9, 32, 17, 0, 1, 5}},   {3, 2, {3, 7, 32, 16, 0, 0, 5}},
        {2, 1, {3, 9, 32, -1, 100, 1, 5}}, {3, 1, {3, 7, 32, -1, 101, 101, 5}},
        {1, 3, {3, 7, 32, -1, 2, 4, 11}},  {4, 2, {3, 7, 32, -1, 0, 90, 5}},
        {3, 3, {3, 7, 32, -1, 0, 1, 10}},  {2, 3, {3, 2, 30, -1, 0, 0, 5}},
    };
    for (const Expect& x : cells) {
        SCOPED_TRACE("cell " + std::to_string(x.c) + "," + std::to_string(x.r));
        const levelc::Cell& got = level.at(x.c, x.r);
        EXPECT_EQ(got.t, x.cell.t);
        EXPECT_EQ(got.l, x.cell.l);
        EXPECT_EQ(got.e, x.cell.e);
        EXPECT_EQ(got.o, x.cell.o);
        EXPECT_EQ(got.hi, x.cell.hi);
        EXPECT_EQ(got.lo, x.cell.lo);
        EXPECT_EQ(got.col, x.cell.col);
    }
}

TEST(LevelCompiler, DoorsSetBothCellsAndTheirCode) {
    const char* base =
        "legend\n # wall tex=STONE_WALL\n . floor tex=FLOOR_FLAGS\nend\n"
        "grid\n#######\n#.....#\n#.....#\n#.....#\n#######\nend\nstart 1 1\n";
    struct Case {
        const char* line;
        int32_t c, r, c2, r2, hi, lo;
    };
    const Case cases[] = {
        {"door 3 2 split vertical", 3, 2, 3, 1, 5, 0},
        {"door 3 2 split horizontal locked", 3, 2, 4, 2, 6, 1},
        {"door 3 3 hidden vertical locked", 3, 3, 3, 2, 7, 1},
        {"door 2 2 hidden horizontal", 2, 2, 3, 2, 8, 0},
    };
    for (const Case& x : cases) {
        SCOPED_TRACE(x.line);
        levelc::Level level = compile(std::string(base) + x.line + "\n");
        EXPECT_EQ(level.at(x.c, x.r).col, 2);
        EXPECT_EQ(level.at(x.c2, x.r2).col, 2);
        EXPECT_EQ(level.at(x.c, x.r).hi, x.hi);
        EXPECT_EQ(level.at(x.c, x.r).lo, x.lo);
        EXPECT_EQ(level.at(x.c2, x.r2).hi, 0);
    }
}

TEST(LevelCompiler, ReportsBadSourcesWithTheirLine) {
    // kRoom's lines: 1 name, 2-7 legend, 8-14 grid, 15 start; a case's own line is 16.
    struct Case {
        std::string source;
        std::string error;
    };
    auto room = [](const std::string& more) { return std::string(kRoom) + more; };
    auto withRow = [](const std::string& from, const std::string& to) {
        std::string s = kRoom;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const Case cases[] = {
        {room("frobnicate 1 1\n"), "test.txt:16: unknown statement 'frobnicate'"},
        {room("item 9 1 health-vial\n"), "test.txt:16: column 9 is outside the grid (0 to 5)"},
        {room("item 1 -1 health-vial\n"), "test.txt:16: row -1 is outside the grid (0 to 4)"},
        {room("item 2 x health-vial\n"), "test.txt:16: a row must be a whole number, not 'x'"},
        {room("item 2 2 sandwich\n"), "test.txt:16: unknown item 'sandwich'"},
        {room("enemy 2 2 dragon\n"), "test.txt:16: unknown enemy 'dragon'"},
        {room("enemy 2 2 grunt key\n"), "test.txt:16: only an aberrant can carry the key"},
        {room("item 2 2 magic-vial extra\n"), "test.txt:16: wrong number of words for 'item'"},
        {room("item 1 1 magic-vial\n"),
         "test.txt:16: cell (1, 1) already has its object set on line 15"},
        {room("music 2 2 1\nsound 2 2 4\n"),
         "test.txt:17: cell (2, 2) already has its hi set on line 16"},
        {room("teleport 2 2 1 1 turn=10\n"),
         "test.txt:16: cell (1, 1) already has its lo set on line 15"},
        {room("teleport 2 2 4 1\n"),
         "test.txt:16: cell (2, 2): the teleporter's target (4, 1) is ledge"},
        {room("teleport 2 2 2 2\n"),
         "test.txt:16: cell (2, 2): the teleporter's target (2, 2) is teleporter"},
        {room("set 2 2 hi=1 lo=500 kind=teleporter\n"),
         "test.txt:16: cell (2, 2): the teleporter's target is outside the grid"},
        {room("door 2 0 split vertical\n"),
         "test.txt:16: the door's second cell (2, -1) is outside the grid"},
        {room("door 0 2 split horizontal\n"),
         "test.txt:16: the door's lintel cell (-1, 2) is outside the grid"},
        {room("door 2 2 split sideways\n"), "test.txt:16: a door is 'vertical' or 'horizontal'"},
        {room("set 2 2 kind=door\n"), "test.txt:16: cell (2, 2): a door cell needs a 'door' line"},
        {room("set 2 2 kind=wall tex=none\n"),
         "test.txt:16: cell (2, 2): wall without a texture is not drawn"},
        {room("set 2 2 kind=water tex=none\n"),
         "test.txt:16: cell (2, 2): water without a texture is not drawn"},
        {room("set 2 2 kind=ledge tex=WATER\n"),
         "test.txt:16: cell (2, 2): a ledge's body takes the image after its own"},
        {room("set 2 2 tex=MARBLE\n"), "test.txt:16: unknown texture 'MARBLE'"},
        {room("set 2 2 q=1\n"), "test.txt:16: unknown key 'q'"},
        {room("set 2 2 e=12a\n"), "test.txt:16: e must be a whole number, not '12a'"},
        {room("set 2 2 l=99999999999\n"), "test.txt:16: l must be a whole number"},
        {room("set 5 2 kind=floor\n"), "test.txt:16: cell (5, 2): floor on the edge of the level"},
        {room("start 3 3\n"),
         "test.txt:16: cell (3, 3): a second player start; the first is on line 15"},
        {room("exit 3 3 -1\n"), "test.txt:16: the level number cannot be negative"},
        {room("end\n"), "test.txt:16: 'end' without a 'legend' or 'grid' before it"},
        {room("grid\n#\nend\n"), "test.txt:16: a second grid"},
        {room("legend\n  ab wall\nend\n"),
         "test.txt:17: a legend entry begins with one cell character, not 'ab'"},
        {room("legend\n  # wall tex=STONE_WALL\nend\n"),
         "test.txt:17: cell character '#' is already defined on line 3"},
        {room("legend\n  x tunnel\nend\n"), "test.txt:17: unknown cell kind 'tunnel'"},
        {room("legend\n  x\n"), "test.txt:17: cell character 'x' needs a cell kind"},
        {room("legend\n"), "test.txt:16: the legend has no 'end'"},
        {withRow("#....#\n  #....g", "#....#\n  #...g"),
         "test.txt:12: this row is 5 cells wide, the first is 6"},
        {withRow("#....#\n  #....g", "#....#\n  #..?.g"),
         "test.txt:12: cell character '?' (column 3) is not in the legend"},
        {withRow("#....#\n  #....g", "#....#\n\n  #....g"),
         "test.txt:12: empty row inside the grid"},
        {withRow("  ######\nend\n", "  ######\n"), "test.txt:8: the grid has no 'end'"},
        {withRow("start 1 1 heading=87\n", ""), "test.txt: no player start"},
        {withRow("start 1 1 heading=87\n", "start 4 1\n"),
         "test.txt:15: cell (4, 1): the player start is inside a ledge"},
        {"legend\n # wall tex=STONE_WALL\nend\n", "test.txt: no grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            compile(c.source);
            ADD_FAILURE() << "no error, expected " << c.error;
        } catch (const levelc::CompileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

class LevelCompilerMapTest : public ::testing::Test {
   protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};

    void SetUp() override { RegisterTerrain(dir); }
    void TearDown() override { Assets::Destroy(); }

    std::string writeMap(const levelc::Level& level) {
        WriteFile(dir.file("out.map"), levelc::Encode(level));
        return dir.file("out.map");
    }
};

TEST_F(LevelCompilerMapTest, TheGameLoadsWhatTheCompilerWrites) {
    levelc::Level level = compile(std::string(kRoom) + "music 2 2 1\n");
    MXLMap map;
    map.Load(writeMap(level));
    ASSERT_EQ(map.GetWidth(), level.width);
    ASSERT_EQ(map.GetHeight(), level.height);
    for (int32_t i = 0; i < map.numtiles; ++i) {
        const levelc::Cell& want = level.cells[size_t(i)];
        const _TSTile& got = map.mapdata[i];
        EXPECT_EQ(
            std::vector<int32_t>({got.t, got.l, got.e, got.o, got.hi, got.lo, got.col}),
            std::vector<int32_t>({want.t, want.l, want.e, want.o, want.hi, want.lo, want.col}))
            << "cell " << i;
    }
    EXPECT_FALSE(map.place_free(4 * 16 + 8, 1 * 16 + 8));    // the ledge
    EXPECT_TRUE(map.place_free_ni(5 * 16 + 8, 3 * 16 + 8));  // glass lets shots through
}

// The demo levels, compiled with the game's own textures list.
class DemoLevelTest : public LevelCompilerMapTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoLevelTest, CompilesAndLoads) {
    fs::path fragment = sourceDir() / "data/assets/10-textures.txt";
    if (!fs::exists(fragment)) GTEST_SKIP() << "no textures list yet: " << fragment;
    std::string name = GetParam();
    fs::path source = sourceDir() / "data/levels" / (name + ".txt");
    std::ifstream in(source);
    ASSERT_TRUE(in) << source;
    levelc::Level level = levelc::Compile(source.string(), in, levelc::ReadTexturesFile(fragment));
    std::string compiled = levelc::Encode(level);

    std::string path = writeMap(level);
    fs::path built = fs::path(GAMEDATA_DIR) / "maps" / (name + ".map");
    if (fs::exists(built)) {
        EXPECT_EQ(ReadFile(built.string()), compiled)
            << built << " is not what the compiler makes of " << source;
        path = built.string();
    }
    MXLMap map;
    map.Load(path);
    EXPECT_EQ(map.numtiles, map.width * map.height);

    std::set<int32_t> kinds;
    int starts = 0, music = -1, exits = 0;
    for (int32_t i = 0; i < map.numtiles; ++i) {
        const _TSTile& c = map.mapdata[i];
        kinds.insert(c.col);
        starts += c.o == 0;
        if (c.hi == 100) music = c.lo;
        exits += c.col == 10;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_GE(exits, 1);
    if (name == "level1") {
        EXPECT_GE(map.width, 32);
        EXPECT_GE(map.height, 32);
        EXPECT_EQ(music, 1);
        // every kind the chunk renderer draws
        EXPECT_EQ(kinds,
                  (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 17}));
    } else {
        EXPECT_EQ(music, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DemoLevelTest, ::testing::Values("level1", "level2"));

}  // namespace
