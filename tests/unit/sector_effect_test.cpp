// Trigger regions: containment, lighting at the grid's edges, the text form, the map's hooks.
#include "engine_ext/SectorEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_fixture.h"
#include "talmoor/engine/MXLMap.h"
#include "test_util.h"

namespace {

// Loads a grid of plain floor cells (light 0.5) of the given size; "terrain" must be registered.
void LoadFloor(MXLMap& map, const TempDir& dir, int width, int height) {
    // Loading prints to standard output, so that output is captured and then thrown away at the
    // end to keep the test log quiet.
    testing::internal::CaptureStdout();
    GridMap(std::vector<std::string>(height, std::string(width, '.'))).LoadInto(map, dir, "floor.grv");
    testing::internal::GetCapturedStdout();
}

// The map's lighting drawn as rows of '#' (full light in all three arrays) and '.' (as loaded).
std::vector<std::string> LitCells(const MXLMap& map) {
    std::vector<std::string> rows;
    for (int row = 0; row < map.height; ++row) {
        std::string line;
        for (int col = 0; col < map.width; ++col) {
            // Cells are stored row by row, so on a 7-wide grid, column 3 of row 4 is index 3 + 4 *
            // 7 = 31.
            const int i = col + row * map.width;
            const bool lit = map.light_r[i] == 1.0f && map.light_g[i] == 1.0f && map.light_b[i] == 1.0f;
            // A cell counts as lit only when all three arrays hold exactly 1.0. A cell whose red
            // is neither 1.0 nor 0.5 shows as '?', so a partial change fails the comparison
            // visibly.
            line += lit ? '#' : map.light_r[i] == 0.5f ? '.' : '?';
        }
        rows.push_back(line);
    }
    return rows;
}

// Builds the expected serialized text by turning each int into one char, so negative fields can be
// written as their unsigned byte, such as 254 for -2.
std::string Bytes(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
}

}  // namespace

TEST(SectorEffectTest, ContainsThePlayersCellInEitherCornerOrder) {
    // The y arguments are negated rows: -3 and -5 cover rows 3 to 5, while x 2 and 4 cover columns
    // 2 to 4. Both regions name the same rectangle with the corners swapped, and they must agree
    // on every case, edges included.
    const SectorEffect regions[] = {SectorEffect(2, -3, 4, -5, 0, 0, false),
                                    SectorEffect(4, -5, 2, -3, 0, 0, false)};
    struct Case {
        int col, row;
        bool inside;
    } cases[] = {{3, 4, true},  {2, 3, true},  {4, 5, true},   {2, 5, true},
                 {5, 4, false}, {1, 4, false}, {3, 6, false}, {3, 2, false}};
    for (const SectorEffect& region : regions)
        for (const Case& c : cases)
            EXPECT_EQ(region.Contains(c.col, c.row), c.inside) << region.x << ": " << c.col << "," << c.row;

    // A one-column region, column 3 and rows 1 to 2, checks that cells on either side of a single
    // column are excluded.
    const SectorEffect column(3, -1, 3, -2, 0, 0, false);
    EXPECT_TRUE(column.Contains(3, 2));
    EXPECT_FALSE(column.Contains(1, 2));
    EXPECT_FALSE(column.Contains(4, 2));
}

TEST(SectorEffectTest, LightsTheRectangleAndItsBorderWhileThePlayerIsInside) {
    TempDir dir;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    LoadFloor(map, dir, 7, 8);
    // Covers columns 2 to 4 and rows 3 to 5 of a 7 by 8 floor. The expected picture lights columns
    // 1 to 5 and rows 2 to 6, which is the rectangle plus a one-cell border. A first Update from
    // outside must change nothing.
    SectorEffect region(2, -3, 4, -5, 9, 0, false);

    region.Update(5, 4, false, map);  // outside
    EXPECT_EQ(LitCells(map), std::vector<std::string>(8, "......."));

    // With the use flag false, entering the region must print nothing.
    testing::internal::CaptureStdout();
    region.Update(3, 4, false, map);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(LitCells(map), (std::vector<std::string>{".......",
                                                       ".......",
                                                       ".#####.",
                                                       ".#####.",
                                                       ".#####.",
                                                       ".#####.",
                                                       ".#####.",
                                                       "......."}));
}

TEST(SectorEffectTest, LightingStopsAtTheGridsEdges) {
    struct Case {
        const char* what;
        SectorEffect region;
        int col, row;  // the player's cell, inside the region
        std::vector<std::string> lit;
    } cases[] = {
        // Column 0: the border's column -1 is not the last cell of the previous row.
        {"left edge", SectorEffect(0, -1, 0, -1, 0, 0, false), 0, 1, {"##...", "##...", "##...", "....."}},
        {"right edge", SectorEffect(4, -2, 4, -2, 0, 0, false), 4, 2, {".....", "...##", "...##", "...##"}},
        // Row 0 and the last row: nothing before the first cell or after the last.
        {"top row", SectorEffect(2, 0, 3, 0, 0, 0, false), 2, 0, {".####", ".####", ".....", "....."}},
        {"bottom row", SectorEffect(0, -3, 1, -3, 0, 0, false), 1, 3, {".....", ".....", "###..", "###.."}},
        {"past every edge", SectorEffect(-3, 2, 9, -9, 0, 0, false), 2, 2, std::vector<std::string>(4, "#####")},
    };
    // Taken by non-const reference because the map's list holds non-const pointers to the regions.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScopedImages terrain{{"terrain"}};
        MXLMap map;
        LoadFloor(map, dir, 5, 4);
        // The map holds only a pointer, so the region must outlive every UpdateEffectors call;
        // here cases outlives each iteration's map.
        map.effectors.push_back(&c.region);
        map.UpdateEffectors(c.col, c.row, false);
        EXPECT_EQ(LitCells(map), c.lit);
    }
}

TEST(SectorEffectTest, UseIsReportedOnlyFromInside) {
    TempDir dir;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    LoadFloor(map, dir, 3, 3);
    // The fifth argument, 4, is the number that the trigger message reports.
    SectorEffect region(1, -1, 1, -1, 4, 0, false);
    testing::internal::CaptureStdout();
    // The use flag at (0,0), outside the one-cell region, prints nothing; only the call from (1,1)
    // prints the use line.
    region.Update(0, 0, true, map);
    region.Update(1, 1, true, map);
    region.ActEvent();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Use key hit!\nSectorEffect (4) received a Trigger event!\n");
}

TEST(SectorEffectTest, TextFormBothWays) {
    const SectorEffect region(1, -2, 3, -4, 7, 0, true);
    const std::string text = region.ToString();
    // The text is a leading byte 2, then one byte per constructor argument in order: 1, -2 as 254,
    // 3, -4 as 252, tag 7, target 0 and act as 1. That makes eight bytes in all.
    EXPECT_EQ(text, Bytes({2, 1, 254, 3, 252, 7, 0, 1}));

    struct Case {
        const char* what;
        std::string text;
        int offset;
    } cases[] = {{"alone", text, 0}, {"inside a longer text", "abc" + text + "xyz", 3},
                 {"at the very end", "ab" + text, 2}};
    // Reading starts at the offset, and text before it or after the eight bytes is ignored. A text
    // that ends exactly at offset plus eight still reads completely.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SectorEffect copy(c.text, c.offset);
        EXPECT_EQ(copy.x, 1);
        EXPECT_EQ(copy.y, -2);
        EXPECT_EQ(copy.x2, 3);
        EXPECT_EQ(copy.y2, -4);
        EXPECT_EQ(copy.tag, 7);
        EXPECT_EQ(copy.target, 0);
        EXPECT_TRUE(copy.act);
        EXPECT_EQ(copy.ToString(), text);
    }
    // -128 and 127 are the ends of a signed byte's range, and target -1 checks that a negative
    // target survives the round trip.
    const SectorEffect other(-128, 127, 0, 5, 100, -1, false);
    const SectorEffect back(other.ToString(), 0);
    EXPECT_EQ(back.ToString(), other.ToString());
    EXPECT_EQ(back.x, -128);
    EXPECT_EQ(back.target, -1);
    EXPECT_FALSE(back.act);
}

TEST(SectorEffectTest, TooShortATextLeavesTheDefaults) {
    const std::string text = SectorEffect(1, -2, 3, -4, 7, 5, true).ToString();
    struct Case {
        std::string text;
        int offset;
    } cases[] = {{text.substr(0, 7), 0}, {text, 1}, {text, 8}, {text, -1}, {"", 0}};
    // Every case has fewer than eight bytes from its offset: seven bytes from 0, seven from 1,
    // none from 8, a negative offset, or an empty text. All fields must then keep their zero and
    // false defaults.
    for (const Case& c : cases) {
        const SectorEffect region(c.text, c.offset);
        EXPECT_EQ(region.x, 0);
        EXPECT_EQ(region.y, 0);
        EXPECT_EQ(region.x2, 0);
        EXPECT_EQ(region.y2, 0);
        EXPECT_EQ(region.tag, 0);
        EXPECT_EQ(region.target, 0);
        EXPECT_FALSE(region.act) << c.text.size() << " from " << c.offset;
    }
}

TEST(SectorEffectTest, ALoadedMapHasNoRegionsAndALoadRestoresTheLight) {
    TempDir dir;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    LoadFloor(map, dir, 3, 3);
    EXPECT_TRUE(map.effectors.empty());
    map.UpdateEffectors(1, 1, true);  // no region: nothing lit, nothing printed
    EXPECT_EQ(LitCells(map), std::vector<std::string>(3, "..."));

    // A one-cell region at the centre lights the whole 3 by 3 grid through its one-cell border.
    SectorEffect region(1, -1, 1, -1, 0, 0, false);
    map.effectors.push_back(&region);
    map.UpdateEffectors(1, 1, false);
    map.UpdateEffectors(0, 0, false);  // lit cells stay lit after the player leaves
    EXPECT_EQ(LitCells(map), std::vector<std::string>(3, "###"));
    // Reloading resets every cell to the floor's 0.5 light but leaves the effectors list
    // untouched, so the region added above stays registered.
    LoadFloor(map, dir, 3, 3);
    EXPECT_EQ(LitCells(map), std::vector<std::string>(3, "..."));
    EXPECT_EQ(map.effectors.size(), 1u);  // the map's regions outlive a load
}
