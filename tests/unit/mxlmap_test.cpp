/*
 * Tests MXLMap loading and collision queries against map files assembled by MapBytes. Each file
 * holds a magic, a length-prefixed label, width, height and a count of 32-bit values, then seven
 * little-endian values per cell and any trailing bytes. Every test runs in a fresh temporary
 * folder as the working directory, with terrain assets registered before and destroyed after. A
 * good load should fill cells, lights, size and tileset. A damaged file should throw Exception and
 * leave the map as expectEmpty describes.
 */
#include "talmoor/engine/MXLMap.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <cstdint>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Sprite.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

// Bytes of a map file, built field by field so that a test can damage any of them.
struct MapBytes {
    std::string magic = "GRV";
    std::string label = "fixture";
    int32_t labelLength = -2;  // -2: the label's own length
    int32_t width = 0, height = 0;
    int32_t values = -2;  // -2: seven per cell
    std::vector<_TSTile> cells;
    std::string tail;  // appended after the cell table

    // Two's complement, lowest byte first, so -1 becomes FF FF FF FF.
    static void word(std::string& out, int32_t v) {
        uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; ++k) out += char((u >> (8 * k)) & 0xFF);
    }
    // Writes the -2 defaults as the label's real length and seven values per cell, so a test sets
    // only the field it damages.
    std::string str() const {
        std::string out = magic;
        word(out, labelLength == -2 ? int32_t(label.size()) : labelLength);
        out += label;
        word(out, width);
        word(out, height);
        word(out, values == -2 ? int32_t(7 * cells.size()) : values);
        for (const _TSTile& c : cells)
            for (int32_t v : {c.t, c.l, c.e, c.o, c.hi, c.lo, c.col}) word(out, v);
        return out + tail;
    }
};

// Cells are zeroed and stored row by row, as the map reads them.
MapBytes grid(int32_t w, int32_t h) {
    MapBytes m;
    m.width = w;
    m.height = h;
    m.cells.resize(size_t(w) * h);
    return m;
}

class MXLMapTest : public ::testing::Test {
   protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    MXLMap map;

    // The ScopedChdir member is built before SetUp runs, so the terrain is registered inside the
    // temporary folder.
    void SetUp() override { RegisterTerrain(dir); }
    void TearDown() override { Assets::Destroy(); }

    std::string write(const std::string& name, const std::string& bytes) {
        WriteFile(dir.file(name), bytes);
        return dir.file(name);
    }
    std::string write(const std::string& name, const MapBytes& m) { return write(name, m.str()); }

    // The state any failed load must leave behind: no size, no tables, no tileset, not loaded.
    void expectEmpty() {
        EXPECT_EQ(map.numtiles, 0);
        EXPECT_EQ(map.width, 0);
        EXPECT_EQ(map.height, 0);
        EXPECT_EQ(map.mapdata, nullptr);
        EXPECT_EQ(map.light_r, nullptr);
        EXPECT_EQ(map.light_g, nullptr);
        EXPECT_EQ(map.light_b, nullptr);
        EXPECT_EQ(map.myTileset, nullptr);
        EXPECT_FALSE(map.isLoaded);
    }
};

// Labels that are empty, have spaces or contain a zero byte all load, and mapLabel stays
// "Unknown". Load clears isLoaded even on success. Cell light values 0, 7 and 10 are expected to
// give 0.5, 0.7 and 1.0.
TEST_F(MXLMapTest, LoadsCellsLightsAndSizeForAnyLabel) {
    for (const std::string& label :
         {std::string(), std::string("The Sunken Halls"), std::string("with\0zero", 9)}) {
        SCOPED_TRACE(label);
        MapBytes m = grid(3, 2);
        m.label = label;
        m.cells[0].l = 7;
        m.cells[4] = {3, 10, 40, 2, 100, 1, 5};
        map.isLoaded = true;
        map.Load(write("a.map", m));
        EXPECT_FALSE(map.isLoaded);
        EXPECT_EQ(map.GetWidth(), 3);
        EXPECT_EQ(map.GetHeight(), 2);
        EXPECT_EQ(map.numtiles, 6);
        EXPECT_EQ(map.mapLabel, "Unknown");
        EXPECT_EQ(map.tsetLabel, "Unknown");
        EXPECT_EQ(map.mapName, dir.file("a.map"));
        ASSERT_NE(map.myTileset, nullptr);
        EXPECT_EQ(map.myTileset->GetTileWidth(), 16);
        EXPECT_FLOAT_EQ(map.light_r[0], 0.7f);
        EXPECT_FLOAT_EQ(map.light_g[0], 0.7f);
        EXPECT_FLOAT_EQ(map.light_b[0], 0.7f);
        EXPECT_FLOAT_EQ(map.light_r[4], 1.0f);
        EXPECT_FLOAT_EQ(map.light_g[1], 0.5f);
        // Cells are indexed as x + y * width, so record 4 in a 3-wide grid is column 1, row 1.
        const _TSTile& c = map.mapdata[1 + 1 * map.width];  // record 4: column 1, row 1
        EXPECT_EQ(c.t, 3);
        EXPECT_EQ(c.l, 10);
        EXPECT_EQ(c.e, 40);
        EXPECT_EQ(c.o, 2);
        EXPECT_EQ(c.hi, 100);
        EXPECT_EQ(c.lo, 1);
        EXPECT_EQ(c.col, 5);
        // GetCode returns the cell's lo field.
        EXPECT_EQ(map.GetCode(1, 1), 1);
        EXPECT_TRUE(map.effectors.empty());
    }
}

// Elevations are held within 100000 either way, so that the heights worked out from them
// cannot overflow; every level's and every value near them is loaded as it stands, and the
// other fields of a cell are not held at all.
TEST_F(MXLMapTest, ElevationsAreHeldFarBeyondAnyLevel) {
    // Each pair is a stored elevation and the value expected after loading.
    const std::pair<int32_t, int32_t> cases[] = {
        {INT32_MIN, -100000}, {-100001, -100000}, {-100000, -100000}, {-1, -1},   {0, 0},
        {32, 32},             {64, 64},           {100000, 100000},   {100001, 100000},
        {INT32_MAX, 100000},
    };
    MapBytes m = grid(int32_t(std::size(cases)), 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        m.cells[i] = {INT32_MIN, INT32_MAX, cases[i].first, INT32_MIN, INT32_MAX, INT32_MIN,
                      INT32_MAX};
    map.Load(write("heights.map", m));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        const _TSTile& c = map.mapdata[i];
        EXPECT_EQ(c.e, cases[i].second);
        EXPECT_EQ(c.t, INT32_MIN);
        EXPECT_EQ(c.l, INT32_MAX);
        EXPECT_EQ(c.o, INT32_MIN);
        EXPECT_EQ(c.hi, INT32_MAX);
        EXPECT_EQ(c.lo, INT32_MIN);
        EXPECT_EQ(c.col, INT32_MAX);
    }
}

// A value count of 33 covers four whole records plus five loose values, which are ignored along
// with the 20 trailing bytes.
TEST_F(MXLMapTest, IgnoresLooseValuesAndBytesAfterTheTable) {
    MapBytes m = grid(2, 2);
    m.cells[3].col = 1;
    m.values = 7 * 4 + 5;  // five values beyond the last whole record
    m.tail = std::string(20, '\x7f');
    map.Load(write("a.map", m));
    EXPECT_EQ(map.numtiles, 4);
    EXPECT_EQ(map.mapdata[3].col, 1);
}

// A missing file throws and empties the map, but mapName keeps the earlier file's name.
TEST_F(MXLMapTest, MissingFileAfterALoadLeavesAnEmptyMap) {
    std::string good = write("good.map", grid(2, 2));
    map.Load(good);
    EXPECT_THROW(map.Load(dir.file("absent.map")), Exception);
    expectEmpty();
    EXPECT_EQ(map.mapName, good);
    EXPECT_TRUE(map.place_free(0, 0));
}

// Both a wrong first byte and a wrong last byte of the magic are rejected, as are files too short
// to hold it. A good load before each case shows the failure clears it.
TEST_F(MXLMapTest, RejectsFilesWithoutTheMagic) {
    MapBytes wrongLast = grid(1, 1);
    wrongLast.magic = "GRX";
    MapBytes wrongFirst = grid(1, 1);
    wrongFirst.magic = "xRV";
    for (const std::string& bytes :
         {wrongLast.str(), wrongFirst.str(), std::string("GR"), std::string()}) {
        map.Load(write("good.map", grid(2, 2)));
        std::string bad = write("bad.map", bytes);
        EXPECT_THROW(map.Load(bad), Exception);
        expectEmpty();
        EXPECT_EQ(map.mapName, bad);
    }
}

// Each case damages one field of a 3-by-2 map and follows a good load with isLoaded set, so each
// failure must clear both. Unlike a missing file, a malformed one is recorded in mapName.
TEST_F(MXLMapTest, RejectsMalformedFilesAndStaysEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto with = [](auto change) {
        MapBytes m = grid(3, 2);
        change(m);
        return m.str();
    };
    std::string noSize = "GRV";
    MapBytes::word(noSize, 0);
    MapBytes::word(noSize, 3);
    MapBytes::word(noSize, 2);
    std::vector<Case> cases = {
        {"negative label length", with([](MapBytes& m) { m.labelLength = -1; })},
        {"label longer than the file", with([](MapBytes& m) { m.labelLength = 1 << 30; })},
        {"file ends before the value count", noSize},
        {"zero width", with([](MapBytes& m) { m.width = 0; })},
        {"negative height", with([](MapBytes& m) { m.height = -2; })},
        {"absurd width", with([](MapBytes& m) { m.width = MXLMap::MaxSide + 1; })},
        {"negative value count", with([](MapBytes& m) { m.values = -7; })},
        {"fewer cells than width x height", with([](MapBytes& m) { m.values = 7 * 5; })},
        {"more cells than width x height", with([](MapBytes& m) { m.cells.resize(7); })},
        {"file shorter than the cell table", with([](MapBytes& m) {
             m.cells.resize(5);
             m.values = 7 * 6;
         })},
        {"largest grid, short file", with([](MapBytes& m) {
             m.width = m.height = MXLMap::MaxSide;
             m.values = 7 * MXLMap::MaxSide * MXLMap::MaxSide;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.Load(write("good.map", grid(2, 2)));
        map.isLoaded = true;
        std::string bad = write("bad.map", c.bytes);
        EXPECT_THROW(map.Load(bad), Exception);
        expectEmpty();
        EXPECT_EQ(map.mapName, bad);
    }
    // Reported like a missing map: the map itself is the source.
    std::string log = ReadFile("Exception.log");
    EXPECT_NE(log.find("Exception thrown by instance of Object (ID: " +
                       std::to_string(map.GetID()) + ")\nMessage: Map file '" +
                       dir.file("bad.map") + "' is malformed: negative label length -1!"),
              std::string::npos)
        << log;
}

// One cell per case in a single row; each test looks at the middle of its cell.
TEST_F(MXLMapTest, CollisionByCellKind) {
    struct Case {
        int32_t col, hi;
        bool walk, shot;
    };
    const Case cases[] = {
        {1, 0, false, false}, {2, 5, false, false}, {2, 6, false, false}, {2, 7, false, true},
        {2, 8, false, true},  {2, 0, false, true},  {6, 0, false, false}, {17, 0, false, true},
        {0, 0, true, true},   {3, 0, true, true},   {4, 0, true, true},   {5, 5, true, true},
        {10, 0, true, true},  {11, 6, true, true},  {99, 0, true, true},
    };
    const int32_t n = int32_t(std::size(cases));
    MapBytes m = grid(n, 1);
    for (int32_t i = 0; i < n; ++i) {
        m.cells[i].col = cases[i].col;
        m.cells[i].hi = cases[i].hi;
    }
    map.Load(write("kinds.map", m));
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE("col " + std::to_string(cases[i].col) + " hi " + std::to_string(cases[i].hi));
        EXPECT_EQ(map.place_free(i * 16 + 8, 8), cases[i].walk);
        EXPECT_EQ(map.place_free_ni(i * 16 + 15, 0), cases[i].shot);
    }
}

// Pixel positions are divided by 16 with truncation toward zero, and the cell is found as x + y *
// width over the whole table. A column outside a row therefore runs into the neighbouring row. At
// (160, 0), column 10 of row 0 is index 10, the wall at (0, 1). At (-20, 16), column -1 of row 1
// is index 9, the wall at (9, 0). Indices before 0 or past 19 are free.
TEST_F(MXLMapTest, CollisionCellIndexing) {
    // 10 by 2, walls at (9, 0) and (0, 1); everything else floor.
    MapBytes m = grid(10, 2);
    m.cells[9].col = 1;
    m.cells[10].col = 1;
    map.Load(write("index.map", m));
    struct Case {
        int32_t x, y;
        bool free;
        const char* why;
    };
    const Case cases[] = {
        {8, 8, true, "inside cell (0, 0)"},
        {-5, 20, false, "truncation toward zero: cell (0, 1)"},
        {160, 0, false, "column 10 of row 0 runs on to (0, 1)"},
        {-20, 16, false, "column -1 of row 1 runs back to (9, 0)"},
        {160, 16, true, "past the right edge of the last row"},
        {-20, 0, true, "before the first cell"},
        {0, -16, true, "row -1"},
        {0, 32, true, "row 2, below the grid"},
        {2147483647, 2147483647, true, "far beyond the grid"},
        {-2147483647 - 1, 0, true, "far before the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(map.place_free(c.x, c.y), c.free);
        EXPECT_EQ(map.place_free_ni(c.x, c.y), c.free);
    }
}

// With nothing loaded, collision finds no walls and GetCode gives 0.
TEST_F(MXLMapTest, UnloadedMapIsFreeEverywhere) {
    EXPECT_TRUE(map.place_free(0, 0));
    EXPECT_TRUE(map.place_free_ni(40, 40));
    EXPECT_EQ(map.GetCode(0, 0), 0);
}

// Unlike collision, column 2 of row 0 gives 0 rather than running into row 1.
TEST_F(MXLMapTest, GetCodeOutsideTheGridIsZero) {
    MapBytes m = grid(2, 2);
    for (_TSTile& c : m.cells) c.lo = 9;
    map.Load(write("codes.map", m));
    EXPECT_EQ(map.GetCode(1, 1), 9);
    EXPECT_EQ(map.GetCode(2, 0), 0);
    EXPECT_EQ(map.GetCode(0, -1), 0);
}

// In a six-cell grid, values past the end wrap by remainder (7 gives 1). Negative values, down to
// INT32_MIN, give the results listed in the table.
TEST_F(MXLMapTest, ClampFoldsIndicesIntoTheGrid) {
    map.Load(write("six.map", grid(3, 2)));
    const int32_t cases[][2] = {{3, 3}, {7, 1}, {-1, 5}, {-6, 5}, {-7, 5}, {-2147483647 - 1, 4}};
    for (const auto& c : cases) {
        int32_t i = c[0];
        map.clamp(i);
        EXPECT_EQ(i, c[1]) << "from " << c[0];
    }
}

}  // namespace
