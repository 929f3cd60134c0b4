// The one rule between the map's cells and world positions, and the things of a level that
// stand on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>

#include "engine_ext/voxel.h"
#include "enemy_fixture.h"
#include "game/door_split.h"
#include "game/grid.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "play_fixture.h"
#include "shell/level_builder.h"
#include "shell/shell.h"

static std::string Name(Cell c) {
    return "(" + std::to_string(c.col) + ", " + std::to_string(c.row) + ")";
}
static void PrintTo(const Cell& c, std::ostream* os) { *os << Name(c); }

namespace {

TEST(CellRuleTest, TheBoxOfRowRSpansWorldZFromMinusRToMinusRPlusOne) {
    struct Case {
        Cell cell;
        int width;
        float minX, minZ;  // the box's least world x and z; it spans one unit on from them
    };
    const Case cases[] = {
        {{0, 0}, 1, 0, 0},      {{3, 0}, 10, 3, 0},     {{0, 5}, 10, 0, -5},
        {{7, 12}, 40, 7, -12},  {{39, 29}, 40, 39, -29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.cell));
        // The box a cell's boxes are drawn as: column as x and row as z.
        const auto box = Voxel::Box(static_cast<float>(c.cell.col), 6,
                                    static_cast<float>(c.cell.row), 38, TexRect{0, 0, 1, 1});
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (const Voxel::Vertex& v : box) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            z0 = std::min(z0, v.z);
            z1 = std::max(z1, v.z);
        }
        EXPECT_FLOAT_EQ(x0, c.minX);
        EXPECT_FLOAT_EQ(x1, c.minX + 1);
        EXPECT_FLOAT_EQ(z0, c.minZ);
        EXPECT_FLOAT_EQ(z1, c.minZ + 1);

        EXPECT_FLOAT_EQ(CellCorner(c.cell).x, c.minX);
        EXPECT_FLOAT_EQ(CellCorner(c.cell).z, c.minZ);
        EXPECT_FLOAT_EQ(CellCentre(c.cell).x, c.minX + 0.5f);
        EXPECT_FLOAT_EQ(CellCentre(c.cell).z, c.minZ + 0.5f);
        // Every point within the box lies over the cell, none just outside it does.
        for (float fx : {0.0f, 0.25f, 0.5f, 0.999f})
            for (float fz : {0.0f, 0.25f, 0.5f, 0.999f})
                EXPECT_EQ(CellUnder(c.minX + fx, c.minZ + fz), c.cell) << fx << ", " << fz;
        EXPECT_FALSE(CellUnder(c.minX - 0.001f, c.minZ + 0.5f) == c.cell);
        EXPECT_FALSE(CellUnder(c.minX + 1, c.minZ + 0.5f) == c.cell);
        EXPECT_FALSE(CellUnder(c.minX + 0.5f, c.minZ - 0.001f) == c.cell);
        EXPECT_FALSE(CellUnder(c.minX + 0.5f, c.minZ + 1) == c.cell);

        const int index = IndexOfCell(c.width, c.cell);
        EXPECT_EQ(index, c.cell.col + c.cell.row * c.width);
        EXPECT_EQ(CellOfIndex(c.width, index), c.cell);
    }
}

TEST(CellRuleTest, APointOnACellEdgeLiesOverTheCellEastOrNorthOfIt) {
    struct Case {
        const char* what;
        double x, z;
        Cell cell;
    };
    const Case cases[] = {
        {"on the edge between columns 2 and 3", 3, -4.5, {3, 5}},
        {"on the edge between rows 4 and 5", 3.5, -4, {3, 4}},
        {"on the corner of four cells", 3, -4, {3, 4}},
        {"the map's first corner", 0, 0, {0, 0}},
        {"west of the grid", -0.5, -0.5, {-1, 1}},
        {"north of the grid", 0.5, 1.5, {0, -1}},
        {"far off the grid", -1e30, 1e30, {INT_MIN, INT_MIN}},
        {"far off the other way", 1e30, -1e30, {INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        const Cell got = CellUnder(c.x, c.z);
        EXPECT_EQ(got, c.cell) << c.what << ": " << Name(got);
    }
    // Row space is the world with z turned over.
    const MXVector world = RowSpaceToWorld(MXVector(3, 1, 4));
    EXPECT_EQ(CellUnder(world.x, world.z), (Cell{3, 4}));
    EXPECT_FLOAT_EQ(WorldToRowSpace(world).z, 4);
}

// One map with a thing of every kind on its own cell, built by the level builder.
class ThingsOnTheGridTest : public ::testing::Test {
protected:
    EnemyImages images;
    ScriptedInput input;
    tPlayer player;
    TempDir dir;
    MXLMap map;
    ShellState s;
    ScopedWorld world;
    ScopedEnemyList enemies;
    GridMap grid{{"##########", "#........#", "#........#", "#........#", "#........#",
                  "##########"}};

    ThingsOnTheGridTest() {
        s.map = &map;
        s.player = &player;
    }
};

TEST_F(ThingsOnTheGridTest, TheCentreOfEachKindOfThingLiesOverTheCellItStandsIn) {
    struct Thing {
        const char* what;
        Cell cell;
        int o, hi;
    };
    const Thing things[] = {
        {"player", {2, 3}, 0, 0},        {"grunt", {3, 1}, 2, 0},
        {"ninja grunt", {4, 1}, 20, 0},  {"garmage", {5, 1}, 10, 0},
        {"hooded grunt", {6, 1}, 19, 0}, {"gargoyle", {7, 1}, 1, 0},
        {"aberrant", {8, 1}, 17, 0},     {"death knight", {1, 2}, 18, 0},
        {"health flask", {3, 3}, 8, 0},  {"rune of ice", {4, 3}, 11, 0},
        {"golden key", {5, 3}, 16, 0},   {"split door", {1, 4}, -1, 6},
        {"hidden door", {7, 4}, -1, 7},
    };
    for (const Thing& t : things) {
        grid.at(t.cell.col, t.cell.row).o = t.o;
        grid.at(t.cell.col, t.cell.row).hi = t.hi;
    }
    grid.LoadInto(map, dir, "things.map");
    AdvanceBuild(s);

    std::vector<std::pair<const char*, PlanPoint>> centres;
    const MXVector eye = player.Eye();
    centres.push_back({"player", {eye.x, eye.z}});
    EXPECT_EQ(player.StandingCell(), things[0].cell);
    ASSERT_EQ(g_ecount, 7);
    for (int i = 0; i < g_ecount; ++i) centres.push_back({things[1 + i].what, g_elist[i]->Centre()});
    ASSERT_EQ(g_tpickups->ls_p.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Pickups are drawn where their row-space position lies in the world; a rune lies
        // on its cell's south-west corner, which is the cell's by the edge rule.
        const MXVector at = RowSpaceToWorld(g_tpickups->ls_p[i]->pos);
        centres.push_back({things[8 + i].what, {at.x, at.z}});
    }
    ASSERT_EQ(centres.size(), 11u);
    for (size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE(centres[i].first);
        EXPECT_EQ(CellUnder(centres[i].second.x, centres[i].second.z), things[i].cell);
    }

    // A door keeps its first cell's corner, and its lintel and blocks stand over the cell.
    ASSERT_EQ(list_doors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Door_Split& door = *list_doors[i];
        SCOPED_TRACE(things[11 + i].what);
        const PlanPoint centre = CentreFromCorner(door.x, door.z);
        EXPECT_EQ(CellUnder(centre.x, centre.z), things[11 + i].cell);
        EXPECT_EQ(CellUnder(door.x, door.z), things[11 + i].cell);
    }
}

}  // namespace
