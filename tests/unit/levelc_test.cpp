// The level compiler is a build tool outside the game library; its code is compiled
// into this test directly.
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "enemy_fixture.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"
#include "terrain_fixture.h"
#include "test_util.h"
#include "tools/levelc/Episode.h"
#include "tools/levelc/LevelCompiler.h"

namespace fs = std::filesystem;

namespace {

// An asset-list fragment that mixes lines the reader takes with lines it must pass over: a
// comment, map and sound lines, a tab-separated line and a two-word line. Only the five
// well-formed image lines (texture and paktexture) get indices, 1 to 5 in file order.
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

// Builds a fresh table on each call. "tex.txt" is the name that errors in the fragment carry.
levelc::TextureTable textures() {
    std::istringstream in(kTextures);
    return levelc::ReadTextures("tex.txt", in);
}

// Compiles under the name "test.txt" against the fragment's table, so every message the tests
// expect begins "test.txt:" followed by the source line.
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

// Parent of TEST_SOURCE_DIR. The data/assets, data/levels and data/pack folders are looked up
// under it.
fs::path sourceDir() { return fs::path(TEST_SOURCE_DIR).parent_path(); }

TEST(LevelCompilerTextures, IndicesFollowTheImageLinesOfTheFragment) {
    levelc::TextureTable t = textures();
    // count is the number of indexed lines. Skipped lines neither take a number nor shift the
    // numbers after them: WATER is the tenth line and still gets 5.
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

// Each expected cell is written as {t, l, e, o, hi, lo, col}, in the order the loop below compares
// them. Some traces: the corner (0, 0) is '#', so t=2 (STONE_WALL), l=5 and e=32 where the legend
// gives none, o=-1 for no object and col=1. The start (1, 1) gets o=0, lo=87 from its heading and
// l=9 from the area. The teleporter (1, 3) to (4, 2) gets hi=2 (target row), lo=4 (target column)
// and col=11, and its target (4, 2) takes lo=90 from turn=90.
TEST(LevelCompiler, BuildsCellsFromLegendGridAndPlacements) {
    levelc::Level level = compile(std::string(kRoom) +
                                  "enemy 2 2 aberrant key\n"
                                  "item 3 2 golden-key\n"
                                  "music 2 1 1\n"
                                  "sound 3 1 101\n"
                                  "teleport 1 3 4 2 turn=90\n"
                                  "exit 3 3 1\n"
                                  "set 2 3 e=31 l=2\n"
                                  "area 1 1 2 2 l=9\n");
    // The label is the rest of the name line, its inner space kept.
    EXPECT_EQ(level.label, "Test Room");
    ASSERT_EQ(level.width, 6);
    ASSERT_EQ(level.height, 5);
    struct Expect {
        int32_t c, r;
        levelc::Cell cell;
    };
    // The object and trigger placements follow the same scheme. The aberrant with the key at (2,
    // 2) gives o=17 and lo=1, and the golden key at (3, 2) gives o=16. The music line gives hi=100
    // with the tune in lo, and the sound line puts 101 in both hi and lo. The exit gives col=10
    // with the level in lo. set overrides e and l for (2, 3) only. Cells of the area 1 1 2 2 have
    // l=9, while (3, 1) and (3, 2) keep the legend's l=7.
    const Expect cells[] = {
        {0, 0, {2, 5, 32, -1, 0, 0, 1}},   {5, 3, {3, 5, 33, -1, 0, 0, 17}},
        {4, 1, {2, 5, 32, -1, 0, 0, 6}},   {1, 1, {3, 9, 32, 0, 0, 87, 5}},
        {2, 2, {3, 9, 32, 17, 0, 1, 5}},   {3, 2, {3, 7, 32, 16, 0, 0, 5}},
        {2, 1, {3, 9, 32, -1, 100, 1, 5}}, {3, 1, {3, 7, 32, -1, 101, 101, 5}},
        {1, 3, {3, 7, 32, -1, 2, 4, 11}},  {4, 2, {3, 7, 32, -1, 0, 90, 5}},
        {3, 3, {3, 7, 32, -1, 0, 1, 10}},  {2, 3, {3, 2, 31, -1, 0, 0, 5}},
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

// A vertical door's second cell is one row up, (3, 2) with (3, 1). A horizontal door's is one
// column right, (2, 2) with (3, 2). Both cells get col=2. Only the first carries the code in hi
// (split vertical 5, split horizontal 6, hidden vertical 7, hidden horizontal 8), with lo=1 when
// locked.
TEST(LevelCompiler, DoorsSetBothCellsAndTheirCode) {
    const std::string legend =
        "legend\n # wall tex=STONE_WALL\n . floor tex=FLOOR_FLAGS\nend\n";
    // A passage two rows tall for the vertical doors, two columns wide for the horizontal.
    const std::string across = legend +
                               "grid\n#######\n#.....#\n#.....#\n#######\nend\n"
                               "start 1 1\nexit 5 2 1\n";
    const std::string along = legend +
                              "grid\n######\n##..##\n##..##\n##..##\n######\nend\n"
                              "start 2 1\nexit 3 3 1\n";
    struct Case {
        std::string source;
        int32_t c, r, c2, r2, hi, lo;
    };
    // Each locked case also places a golden key, or an aberrant carrying one, on the start's side
    // of the door, so the walk check lets the level through.
    const Case cases[] = {
        {across + "door 3 2 split vertical", 3, 2, 3, 1, 5, 0},
        {along + "door 2 2 split horizontal locked\nitem 3 1 golden-key", 2, 2, 3, 2, 6, 1},
        {across + "door 3 2 hidden vertical locked\nenemy 2 1 aberrant key", 3, 2, 3, 1, 7, 1},
        {along + "door 2 2 hidden horizontal", 2, 2, 3, 2, 8, 0},
    };
    for (const Case& x : cases) {
        SCOPED_TRACE(x.source);
        levelc::Level level = compile(x.source + "\n");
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
    // Column and row ranges come from the 6 by 5 grid, 0 to 5 and 0 to 4. The start line on 15
    // already claims (1, 1)'s object and its lo (the heading), so an item or a teleporter turn
    // there clashes with it. In the door cases the second cell (2, -1) is one row above (2, 0),
    // and a horizontal door's lintel (-1, 2) is one column left of (0, 2).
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
        {room("set 2 2 hi=5\n"), "test.txt:16: cell (2, 2): a door code on ceiling"},
        {room("enemy 4 1 grunt\n"), "test.txt:16: cell (4, 1): the grunt stands in ledge"},
        {room("set 2 2 kind=lava\nitem 2 2 health-vial\n"),
         "test.txt:17: cell (2, 2): the health-vial stands in lava"},
        {room("item 3 2 magic-vial\nexit 3 2 1\n"),
         "test.txt:17: cell (3, 2): the magic-vial stands in exit"},
        {room("set 2 2 o=42\n"), "test.txt:16: cell (2, 2): object 42 means nothing to the game"},
        // an aberrant reads its lo as the key flag, so a teleporter may not turn on its cell
        {room("enemy 2 2 aberrant\nteleport 3 2 2 2 turn=1\n"),
         "test.txt:17: cell (2, 2) already has its lo set on line 16"},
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
         "test.txt:15: cell (4, 1): the player start stands in ledge"},
        {"legend\n # wall tex=STONE_WALL\nend\n", "test.txt: no grid"},
    };
    // Only a prefix of the report is checked: rfind(error, 0) == 0 holds when the message starts
    // with the expected text, so it may carry more after it.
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

// Compiles the source and expects it to compile when `error` is empty, else to be refused
// with a report that holds `error`.
void expectCompiles(const std::string& source, const std::string& error) {
    try {
        compile(source);
        // Reaching here means the source compiled, which is right only when no error was expected.
        EXPECT_EQ(error, "") << "no error";
    } catch (const levelc::CompileError& e) {
        EXPECT_NE(error, "") << e.what();
        // Unlike the table tests, the expected text may appear anywhere in the report, not only at
        // its start.
        EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
    }
}

// Small levels for the checks that the player can get through: walls, floors, one step and
// two steps up, a pit two down, lava, and the lines after the grid.
std::string walkable(const std::string& grid, const std::string& lines) {
    return "legend\n"
           "  # wall tex=STONE_WALL\n"
           "  . floor tex=FLOOR_FLAGS\n"
           "  1 floor tex=FLOOR_FLAGS e=33\n"
           "  2 floor tex=FLOOR_FLAGS e=34\n"
           "  _ floor tex=FLOOR_FLAGS e=30\n"
           "  ~ lava tex=FLOOR_FLAGS\n"
           "end\n"
           "grid\n" +
           grid + "end\n" + lines;
}

TEST(LevelCompilerPlayable, FollowsTheWayThePlayerWalks) {
    // Two rooms split by a wall in column 3. With no teleporter the exit at (5, 2) is shut off
    // from the start.
    const std::string twoRooms = "#######\n#..#..#\n#..#..#\n#######\n";
    const std::string passage = "#######\n#.....#\n#.....#\n#######\n";
    // Rows 1 and 2 form the closet above columns 1 to 2. Column 4 walls off the exit room on rows
    // 3 and 4.
    const std::string keyRooms =  // a closet north, the exit room east, each behind a door
        "#########\n#..######\n#..######\n#...#...#\n#...#...#\n#########\n";
    struct Case {
        const char* what;
        std::string source;
        std::string error;  // empty: the level compiles
    };
    // Traces of the height rule: 32 to 33 to 34 climbs in single steps and passes, while 32
    // straight to 34 is refused. Dropping from 34 to 32 is allowed. The pit at e=30 can be dropped
    // into but not climbed out of, so it is reported as a dead end, not as unreachable. In the
    // one-way case the exit sits in the start room, but stepping on (2, 1) sends the player to (5,
    // 1) with no way back.
    const Case cases[] = {
        {"walled off", walkable(twoRooms, "start 1 1\nexit 5 2 1\n"),
         "cell (5, 2): the exit cannot be reached from the player start (1, 1)"},
        {"a teleporter", walkable(twoRooms, "start 1 1\nexit 5 2 1\nteleport 2 2 4 1\n"), ""},
        {"steps of 1", walkable("#######\n#.12..#\n#######\n", "start 1 1\nexit 5 1 1\n"), ""},
        {"a step of 2", walkable("#######\n#.2...#\n#######\n", "start 1 1\nexit 5 1 1\n"),
         "cell (5, 1): the exit cannot be reached"},
        {"a drop", walkable("#######\n#2....#\n#######\n", "start 1 1\nexit 5 1 1\n"), ""},
        {"lava", walkable("#######\n#..~..#\n#######\n", "start 1 1\nexit 5 1 1\n"),
         "cell (5, 1): the exit cannot be reached"},
        {"a pit", walkable("######\n#....#\n#.__.#\n######\n", "start 1 1\nexit 4 1 1\n"),
         "cell (2, 2): a player who gets here can never get on to the exit"},
        {"a one-way teleporter",
         walkable("########\n#...#..#\n#...#..#\n########\n",
                  "start 1 1\nexit 3 2 1\nteleport 2 1 5 1\n"),
         "cell (2, 1): a player who gets here can never get on to the exit"},
        {"a door", walkable(passage, "start 1 1\nexit 5 2 1\ndoor 3 2 hidden vertical\n"), ""},
        {"the key behind its door",
         walkable(passage, "start 1 1\nexit 5 2 1\ndoor 3 2 split vertical locked\n"
                           "item 5 1 golden-key\n"),
         "cell (3, 2): the locked door is reached before any golden key that could open it"},
        {"the key before its door",
         walkable(passage, "start 1 1\nexit 5 2 1\ndoor 3 2 split vertical locked\n"
                           "item 2 1 golden-key\n"),
         ""},
        {"an aberrant with the key",
         walkable(passage, "start 1 1\nexit 5 2 1\ndoor 3 2 split vertical locked\n"
                           "enemy 2 1 aberrant key\n"),
         ""},
        {"an aberrant without it",
         walkable(passage, "start 1 1\nexit 5 2 1\ndoor 3 2 split vertical locked\n"
                           "enemy 2 1 aberrant\n"),
         "cell (3, 2): the locked door is reached before any golden key"},
        // Each key opens one door: with one key the door to the closet is tried first, then
        // the one to the exit.
        {"one key, the right door",
         walkable(keyRooms, "start 1 3\nexit 7 4 1\nitem 2 3 golden-key\n"
                            "door 1 2 split horizontal locked\ndoor 4 4 split vertical locked\n"),
         ""},
        {"one key, two doors in a row",
         walkable("#########\n#.......#\n#.......#\n#########\n",
                  "start 1 1\nexit 7 2 1\nitem 2 1 golden-key\n"
                  "door 3 2 split vertical locked\ndoor 5 2 split vertical locked\n"),
         "cell (5, 2): the locked door is reached before any golden key"},
        {"no way on", walkable(passage, "start 1 1\n"),
         "test.txt: no exit and no death knight: the level has no way on"},
        {"the death knight", walkable(passage, "start 1 1\nenemy 5 2 death-knight\n"), ""},
        {"the death knight walled off",
         walkable(twoRooms, "start 1 1\nenemy 5 2 death-knight\n"),
         "cell (5, 2): the death knight cannot be reached from the player start (1, 1)"},
        // the level builder would also read a target row of 5 to 8 as a door code
        {"a teleporter row that is a door code",
         walkable("####\n#..#\n#..#\n#..#\n#..#\n#..#\n#..#\n####\n",
                  "start 1 1\nexit 2 6 1\nteleport 2 1 1 6\n"),
         "cell (2, 1): the teleporter's target row 6 would also make the game build a door"},
        {"a lintel that is no wall",
         walkable("######\n#....#\n#....#\n#....#\n######\n",
                  "start 1 1\nexit 4 3 1\ndoor 2 2 split vertical\n"),
         "cell (2, 2): the door's lintel cell (2, 3) must be a wall"},
        {"a door onto walls",
         walkable("#######\n#.#...#\n#.....#\n#######\n",
                  "start 1 1\nexit 5 2 1\ndoor 3 1 split horizontal\n"),
         "cell (3, 1): the door opens onto walls on its upper side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectCompiles(c.source, c.error);
    }
}

// A hall of floor e=32 with a grunt in its west, a pillar or a wall end east of it.
std::string hall(const std::string& grid, const std::string& lines) {
    return "legend\n"
           "  # wall tex=STONE_WALL\n"
           "  . floor tex=FLOOR_FLAGS\n"
           "  H wall tex=STONE_WALL e=36\n"
           "  h wall tex=STONE_WALL e=33\n"
           "  L ledge tex=STONE_WALL e=28\n"
           "end\n"
           "grid\n" +
           grid + "end\nstart 1 1\nexit 7 4 1\n" + lines;
}

TEST(LevelCompilerWalkers, RefusesWallEndsAWalkerWouldFloatOrSinkOver) {
    struct Case {
        const char* what;
        std::string grid, lines;
        std::string error;  // empty: the level compiles
    };
    // A walker that can reach a wall end one cell thick across its row is refused when the wall's
    // height differs from the floor beside it by 4: the grunt would float 36 - 32 = 4 above it,
    // and the ninja-grunt would sink 32 - 28 = 4 below the ledge. A two-cell pillar, the inside of
    // a wall run, a single step up, the two kinds listed under "no walker", and a grunt in a
    // sealed pocket all compile.
    const Case cases[] = {
        {"a tall pillar", "#########\n#.......#\n#...H...#\n#.......#\n#.......#\n#########\n",
         "enemy 1 3 grunt\n",
         "test.txt:11: cell (4, 2): the grunt from (1, 3) can walk round this wall, one cell thick "
         "across the row, and would float 4 above the floor beside it at (3, 2)"},
        {"a low rail's end", "#########\n#.......#\n#...L...#\n#...L...#\n#.......#\n#########\n",
         "enemy 1 3 ninja-grunt\n",
         "cell (4, 2): the ninja-grunt from (1, 3) can walk round this ledge, one cell thick "
         "across the row, and would sink 4 below the floor beside it at (3, 2)"},
        {"the jamb of a door in a thin wall",
         "#########\n#...H...#\n#.......#\n#.......#\n#...#...#\n#########\n",
         "enemy 1 3 grunt\ndoor 4 3 split vertical\n",
         "cell (4, 1): the grunt from (1, 3) can walk round this wall"},
        {"a pillar two cells thick", "#########\n#.......#\n#...HH..#\n#.......#\n#.......#\n#########\n",
         "enemy 1 3 grunt\n", ""},
        {"the middle of a thin wall",
         "#########\n#...#...#\n#...H...#\n#...#...#\n#.......#\n#########\n",
         "enemy 1 3 grunt\n", ""},
        {"a pillar a step higher", "#########\n#.......#\n#...h...#\n#.......#\n#.......#\n#########\n",
         "enemy 1 3 grunt\n", ""},
        {"no walker", "#########\n#.......#\n#...H...#\n#.......#\n#.......#\n#########\n",
         "enemy 1 3 gargoyle\nenemy 2 3 hooded-grunt\n", ""},
        {"a walker shut away",
         "#########\n#.......#\n#...H...#\n#.......#\n#.......#\n#########\n#.#######\n#########\n",
         "enemy 1 6 grunt\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectCompiles(hall(c.grid, c.lines), c.error);
    }
}

// The asset-list fragments the episode is read from.
TEST(LevelCompilerEpisode, ReadsTheMapAndMusicLines) {
    // Map names are the file stems of the map lines, and the keyword ignores case. The music line
    // is not taken as a map.
    std::istringstream maps(
        "# levels\nmap ./maps/level1.map\nMAP ./maps/arena.map\nmusic ./music/a.vgm\n");
    EXPECT_EQ(levelc::ReadMapNames("maps.txt", maps),
              (std::vector<std::string>{"level1", "arena"}));
    std::istringstream music("# tunes\nmusic ./music/a.vgm\nMusic ./music/b.vgm\nmap x.map\n");
    // Only music lines are counted, in either case; the comment and the map line are not.
    EXPECT_EQ(levelc::CountMusic(music), 2);
}

TEST(LevelCompilerEpisode, ReportsWhatOnlyTheWholeEpisodeShows) {
    // A corridor of three cells; each level adds its lines.
    auto level = [](int n, const std::string& lines) {
        std::istringstream in(walkable("#####\n#...#\n#####\n", "start 1 1\n" + lines));
        std::string name = "level" + std::to_string(n) + ".txt";
        return levelc::EpisodeLevel{name, levelc::Compile(name, in, textures())};
    };
    const std::string knight = "enemy 3 1 death-knight\nmusic 2 1 0\n";
    const std::string onward = "exit 3 1 1\nmusic 2 1 0\n";
    struct Case {
        const char* what;
        std::vector<levelc::EpisodeLevel> levels;
        std::string error;
    };
    // The checks are made against the limits passed in: one level means exits may lead only to
    // level 0, and a music count of 3 allows tunes 0 to 2. A level no exit leads to is reported
    // even when it leads on itself, as level1 does here. "missing things" lists the kinds that no
    // level in the episode places.
    const Case cases[] = {
        {"an exit beyond the list", {level(0, "exit 3 1 5\nmusic 2 1 0\n")},
         "level0.txt:15: cell (3, 1): the exit leads to level 5; the map list has levels 0 to 0"},
        {"a tune beyond the list", {level(0, "enemy 3 1 death-knight\nmusic 2 1 7\n")},
         "level0.txt:16: cell (2, 1): music 7 is not in the music list (3 tunes)"},
        {"no tune", {level(0, "enemy 3 1 death-knight\n")},
         "level0.txt: no music trigger"},
        {"the knight before the end",
         {level(0, "enemy 2 1 death-knight\n" + onward), level(1, knight)},
         "level0.txt:17: cell (2, 1): the death knight must stand in the last level of the map "
         "list, which is now level1.txt (level 1), not in level0.txt (level 0)"},
        {"two knights", {level(0, "enemy 2 1 death-knight\n" + knight)},
         "level0.txt:16: cell (3, 1): a second death knight; the episode has one, in level0.txt "
         "at (2, 1)"},
        {"no knight", {level(0, onward), level(1, "exit 3 1 0\nmusic 2 1 0\n")},
         "level1.txt: the episode has no death knight: it must stand in the last level of the "
         "map list, level1.txt (level 1)"},
        // reached only from a level the player never gets to
        {"a level no exit leads to",
         {level(0, "exit 3 1 0\nmusic 2 1 0\n"), level(1, "exit 3 1 2\nmusic 2 1 0\n"),
          level(2, knight)},
         "level1.txt: the player never gets here: the game starts in level0.txt (level 0), and "
         "no exit on the way from there leads to level 1, this one"},
        // the player stands on the exit's cell of the new level until the frame ends
        {"an exit into lava",
         {level(0, onward), level(1, "enemy 2 1 death-knight\nmusic 2 1 0\nset 3 1 kind=lava\n")},
         "level0.txt:15: cell (3, 1): the exit sets the player down in the lava of level1.txt"},
        {"missing things", {level(0, onward), level(1, knight)},
         "episode: no level places door, water, lava, ceiling"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // CheckEpisode is given 3 as the size of the music list. Each case must make it throw.
            levelc::CheckEpisode(c.levels, 3);
            ADD_FAILURE() << "no error, expected " << c.error;
        } catch (const levelc::CompileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

class LevelCompilerMapTest : public ::testing::Test {
   protected:
    // dir is declared before cd, and members are built in declaration order, so the temporary
    // directory exists before cd is built from its path.
    TempDir dir;
    ScopedChdir cd{dir.path()};

    void SetUp() override { RegisterTerrain(dir); }
    // Runs after each test so that the assets set up in SetUp do not carry into the next test.
    void TearDown() override { Assets::Destroy(); }

    // Writes the encoded level to out.map inside the temporary directory and returns that path for
    // MXLMap::Load.
    std::string writeMap(const levelc::Level& level) {
        WriteFile(dir.file("out.map"), levelc::Encode(level));
        return dir.file("out.map");
    }
};

TEST_F(LevelCompilerMapTest, TheGameLoadsWhatTheCompilerWrites) {
    levelc::Level level = compile(std::string(kRoom) + "music 2 2 1\nexit 4 3 1\n");
    MXLMap map;
    map.Load(writeMap(level));
    ASSERT_EQ(map.GetWidth(), level.width);
    ASSERT_EQ(map.GetHeight(), level.height);
    // Compares cell by cell in the order cells are stored, so Encode and Load must agree on both
    // the order and every field.
    for (int32_t i = 0; i < map.numtiles; ++i) {
        const levelc::Cell& want = level.cells[size_t(i)];
        const _TSTile& got = map.mapdata[i];
        EXPECT_EQ(
            std::vector<int32_t>({got.t, got.l, got.e, got.o, got.hi, got.lo, got.col}),
            std::vector<int32_t>({want.t, want.l, want.e, want.o, want.hi, want.lo, want.col}))
            << "cell " << i;
    }
    // Pixel coordinates are cell times 16 plus 8, so (4, 1) is probed at its centre: kRoom's
    // ledge. (5, 3) is the glass pane.
    EXPECT_FALSE(map.place_free(4 * 16 + 8, 1 * 16 + 8));    // the ledge
    EXPECT_TRUE(map.place_free_ni(5 * 16 + 8, 3 * 16 + 8));  // glass lets shots through
}

// The demo episode, compiled with the game's own lists.
struct DemoLevel {
    // The name is both the source file's stem and the built map's stem. music is the tune the
    // level's music trigger must hold in lo.
    const char* name;
    int music;
};

class DemoLevelTest : public LevelCompilerMapTest, public ::testing::WithParamInterface<DemoLevel> {};

// Skips rather than fails when the textures list is absent. The level is compiled with the list
// the game itself uses.
TEST_P(DemoLevelTest, CompilesAndLoads) {
    fs::path fragment = sourceDir() / "data/assets/10-textures.txt";
    if (!fs::exists(fragment)) GTEST_SKIP() << "no textures list yet: " << fragment;
    std::string name = GetParam().name;
    fs::path source = sourceDir() / "data/levels" / (name + ".txt");
    std::ifstream in(source);
    ASSERT_TRUE(in) << source;
    levelc::Level level = levelc::Compile(source.string(), in, levelc::ReadTexturesFile(fragment));
    std::string compiled = levelc::Encode(level);

    std::string path = writeMap(level);
    fs::path built = fs::path(GAMEDATA_DIR) / "maps" / (name + ".map");
    // When a built map exists it must match the fresh compile byte for byte, and then the built
    // file is the one loaded and checked.
    if (fs::exists(built)) {
        EXPECT_EQ(ReadFile(built.string()), compiled)
            << built << " is not what the compiler makes of " << source;
        path = built.string();
    }
    MXLMap map;
    map.Load(path);
    EXPECT_EQ(map.numtiles, map.width * map.height);

    std::set<int32_t> kinds;
    int starts = 0, music = -1;
    // Object 0 marks the player start, and hi=100 marks a music trigger whose lo is the tune. If
    // several cells have hi=100, the last one in storage order sets music.
    for (int32_t i = 0; i < map.numtiles; ++i) {
        const _TSTile& c = map.mapdata[i];
        kinds.insert(c.col);
        starts += c.o == 0;
        if (c.hi == 100) music = c.lo;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(music, GetParam().music);
    if (name == "level1") {
        EXPECT_GE(map.width, 32);
        EXPECT_GE(map.height, 32);
        // every kind the chunk renderer draws
        EXPECT_EQ(kinds,
                  (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 17}));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DemoLevelTest,
                         ::testing::Values(DemoLevel{"level1", 1}, DemoLevel{"level2", 2},
                                           DemoLevel{"level3", 4}, DemoLevel{"level4", 5},
                                           DemoLevel{"arena", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder of the game's asset-list fragments.
fs::path assetsDir() { return sourceDir() / "data/assets"; }

// The episode the build checks, from a folder of asset lists and one of level sources.
levelc::Episode readEpisode(const fs::path& assets, const fs::path& levels) {
    return levelc::ReadEpisode((assets / "10-textures.txt").string(),
                               (assets / "20-maps.txt").string(),
                               (assets / "40-music.txt").string(), levels.string());
}

// One chain of levels: each level's portals lead to the next, and the last has none.
void expectChain(const std::vector<levelc::EpisodeLevel>& levels) {
    // col 10 marks an exit and lo the level it leads to. Level n's exits must all name n + 1, and
    // the last level must have none, while every earlier level needs at least one.
    for (size_t n = 0; n < levels.size(); ++n) {
        SCOPED_TRACE(levels[n].source);
        int exits = 0;
        for (const levelc::Cell& c : levels[n].level.cells) {
            if (c.col != 10) continue;
            ++exits;
            EXPECT_EQ(c.lo, int32_t(n + 1));
        }
        EXPECT_EQ(exits > 0, n + 1 < levels.size());
    }
}

// Every level's portal leads on to the next, and the episode holds everything.
TEST(DemoEpisode, LeadsFromLevelToLevelToTheArena) {
    if (!fs::exists(assetsDir() / "10-textures.txt")) GTEST_SKIP() << "no asset lists yet";
    const levelc::Episode episode = readEpisode(assetsDir(), sourceDir() / "data/levels");
    const std::vector<levelc::EpisodeLevel>& levels = episode.levels;
    ASSERT_EQ(levels.size(), 5u);
    // When CheckEpisode does not throw, it returns a report. Any "MISSING" in it fails the test.
    std::string report = levelc::CheckEpisode(levels, episode.musicCount);
    EXPECT_EQ(report.find("MISSING"), std::string::npos) << report;
    expectChain(levels);

    // The foes grow harder from level to level: by the experience the game pays for them,
    // each level's foes are worth more in all than the last's.
    int lastWorth = -1;
    // The worth is the xp of every cell whose object matches a kind's code, summed over the level.
    // It starting at -1 lets the first level pass with any worth of zero or more. Each later level
    // must be strictly greater.
    for (const levelc::EpisodeLevel& l : levels) {
        SCOPED_TRACE(l.source);
        int worth = 0;
        for (const levelc::Cell& c : l.level.cells)
            for (const KindSpec& k : Kinds())
                if (k.code == c.o) worth += k.xp;
        EXPECT_GT(worth, lastWorth);
        lastWorth = worth;
    }
}

// The indented block of the level editing guide that begins with a line starting with
// `first`, its indentation taken off: an example as a modder copies it out of the guide.
std::string guideBlock(const std::string& first) {
    // If the guide cannot be opened or no line matches, the loop never starts a block and the
    // result is empty.
    std::ifstream in(sourceDir() / "data/pack/Level Editing Readme.txt");
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        // Lines are passed over until one begins with four spaces followed by `first`.
        if (!inside && line.rfind("    " + first, 0) != 0) continue;
        // Once inside, a non-empty line without the four-space indent ends the block. Blank lines
        // do not end it.
        if (inside && !line.empty() && line.rfind("    ", 0) != 0) break;
        inside = true;
        // Takes off the four-space indent. A blank line stays blank, so "    map x" becomes "map
        // x\n".
        block += (line.empty() ? "" : line.substr(4)) + "\n";
    }
    while (block.size() > 1 && block.substr(block.size() - 2) == "\n\n") block.pop_back();
    return block;
}

// The words of a text with every run of spaces and line ends made one space: a message
// as the guide wraps it.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The guide's way to add a level, on a copy of the episode: its example level goes into
// the levels folder, its line into the map list where the guide shows it.
class GuideLevelTest : public ::testing::Test {
   protected:
    TempDir dir;
    // Both paths are built from dir, which is declared and so constructed first.
    fs::path assets = dir.path() / "assets", levels = dir.path() / "levels";
    // Read when the fixture is constructed, before SetUp runs, so SetUp can check that the block
    // has an exit line.
    std::string crypt = guideBlock("; crypt.txt:");

    void SetUp() override {
        if (!fs::exists(assetsDir() / "10-textures.txt")) GTEST_SKIP() << "no asset lists yet";
        ASSERT_NE(crypt.find("\nexit "), std::string::npos) << "no example level in the guide";
        // The episode is copied so that tests can rewrite the map list and crypt.txt without
        // touching the repository's data.
        fs::copy(assetsDir(), assets, fs::copy_options::recursive);
        fs::copy(sourceDir() / "data/levels", levels, fs::copy_options::recursive);
        WriteFile((levels / "crypt.txt").string(), crypt);
    }

    // Replaces only the map list, then reads the whole copied episode again.
    levelc::Episode withMaps(const std::string& maps) {
        WriteFile((assets / "20-maps.txt").string(), maps);
        return readEpisode(assets, levels);
    }
};

TEST_F(GuideLevelTest, TheExampleLevelJoinsTheChainBeforeTheArena) {
    // The guide's map list is taken as printed, starting at its level1 line. It must put the crypt
    // directly before the arena.
    const std::string maps = guideBlock("map ./maps/level1.map");
    ASSERT_NE(maps.find("map ./maps/crypt.map\nmap ./maps/arena.map\n"), std::string::npos)
        << maps;
    const levelc::Episode episode = withMaps(maps);
    ASSERT_EQ(episode.levels.size(), 6u);
    // With six levels the crypt is the fifth, index 4, between level4 and the arena.
    EXPECT_EQ(episode.levels[4].source, (levels / "crypt.txt").string());
    std::string report;
    // A throw here would stop the test without a readable report, so it is turned into a failure
    // that carries the message.
    try {
        report = levelc::CheckEpisode(episode.levels, episode.musicCount);
    } catch (const levelc::CompileError& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(report.find("MISSING"), std::string::npos) << report;
    expectChain(episode.levels);
}

// The ways the guide warns against stop the check with the messages it quotes.
TEST_F(GuideLevelTest, WrongTurnsAreRefusedAsTheGuideSays) {
    const std::string demo = ReadFile((assetsDir() / "20-maps.txt").string());
    std::string before3 = demo;
    // Assumes the demo list has a level3 line. The crypt goes in right before it, so every later
    // level's number moves up by one.
    before3.insert(before3.find("map ./maps/level3.map"), "map ./maps/crypt.map\n");
    struct Case {
        const char* what;
        std::string maps;
        std::string exit;  // the example level's exit line
        std::string quoted;
    };
    // Each quoted block is the message the guide prints for that mistake, found by the level file
    // name it starts with.
    const Case cases[] = {
        {"after the arena", demo + "map ./maps/crypt.map\n", "", guideBlock("arena.txt:")},
        // its own exit leads on to level3, whose exit still names level4's old number
        {"before level3, the later exits left as they were", before3, "exit 10 4 3",
         guideBlock("level4.txt:")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.quoted.empty()) << "the guide quotes no message";
        std::string level = crypt;
        if (!c.exit.empty()) {
            const size_t at = level.find("\nexit ");
            // Replaces the text of the first exit line, from just after its leading newline up to
            // the next newline, with c.exit.
            level.replace(at + 1, level.find('\n', at + 1) - at - 1, c.exit);
        }
        WriteFile((levels / "crypt.txt").string(), level);
        const levelc::Episode episode = withMaps(c.maps);
        try {
            levelc::CheckEpisode(episode.levels, episode.musicCount);
            ADD_FAILURE() << "no error, expected " << c.quoted;
        } catch (const levelc::CompileError& e) {
            // The report starts with the level file's full path while the guide quotes only the
            // file name, so the levels folder and "/" are put in front. Both sides have their
            // whitespace collapsed, because the guide wraps the message across lines.
            EXPECT_EQ(words(e.what()), words(levels.string() + "/" + c.quoted));
        }
    }
}

}  // namespace
