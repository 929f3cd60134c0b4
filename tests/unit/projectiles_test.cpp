// Projectile flight, hits and wall stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/projectiles.h"
#include "play_fixture.h"

namespace {

t_projectile* Shot(MXVector pos, MXVector vel, int owner = 1, int lifetime = 60) {
    return new t_projectile(pos, vel, owner, 8, 0.2f, lifetime, nullptr);
}

// A corridor along row 1: walls at both ends, a glass pane, a hidden door, a split door.
class ProjectilesTest : public ::testing::Test {
protected:
    GridMap grid{{"##########", "#..|DD...#", "##########"}};
    TempDir dir;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    tProjectiles list;

    void SetUp() override {
        grid.at(4, 1).hi = 7;  // a hidden door's closed cell
        grid.at(5, 1).hi = 5;  // a split door's closed cell
        grid.LoadInto(map, dir, "corridor.map");
    }
};

TEST_F(ProjectilesTest, IsHitGivesTheFirstWithinReachInListOrder) {
    t_projectile* far = Shot({9, 0, 9}, {});
    t_projectile* enemy = Shot({1.5f, 5, 1}, {});
    t_projectile* own = Shot({1, 0, 1.5f}, {}, 0);
    for (t_projectile* p : {far, enemy, own}) list.Add(p);
    EXPECT_EQ(list.IsHit({1, 0, 1}, 1), enemy);  // height is not looked at
    enemy->lifetime = 0;
    EXPECT_EQ(list.IsHit({1, 0, 1}, 1), enemy);  // nor the lifetime
    EXPECT_EQ(list.IsHit({1, 0, 2.2f}, 1), own);
    EXPECT_EQ(list.IsHit({1, 0, 2.5f}, 1), nullptr);  // exactly at the radius is out
    EXPECT_EQ(list.IsHit({5, 0, 5}, 1), nullptr);
}

TEST_F(ProjectilesTest, ALifetimeOfLMovesLTimesAndIsRemovedInTheNextUpdate) {
    t_projectile* p = Shot({1.2f, 1, 0.5f}, {0, 0, 0.1f}, 0, 3);
    list.Add(p);
    for (int i = 1; i <= 3; ++i) {
        list.Update(map, {});
        ASSERT_EQ(list.ls_p.size(), 1u);
        EXPECT_NEAR(p->pos.z, 0.5f + 0.02f * i, 1e-6);
        EXPECT_EQ(p->lifetime, 3 - i);
    }
    list.Update(map, {});
    EXPECT_TRUE(list.ls_p.empty());
}

TEST_F(ProjectilesTest, FlightEndsInWallsAndClosedSplitDoorsButNotGlassOrHiddenDoors) {
    struct Case {
        const char* what;
        float startX, dirX;
        int framesToEnd;  // updates after which the lifetime is 0
    };
    // One unit per update; the step from column c lands in column c + 1.
    const Case cases[] = {
        {"wall at the west end", 2.5f, -1, 2},
        {"through glass and the hidden door, stopped by the split door", 2.5f, 1, 3},
        {"wall at the east end", 6.5f, 1, 3},
    };
    for (const Case& c : cases) {
        tProjectiles shots;
        // Row space z 0.5 is drawn at world z -0.5, over row 1.
        t_projectile* p = new t_projectile({c.startX, 1, 0.5f}, {c.dirX, 0, 0}, 0, 10, 1.0f, 50,
                                           nullptr);
        shots.Add(p);
        int updates = 0;
        while (p->lifetime > 0 && updates < 20) {
            shots.Update(map, {});
            ++updates;
        }
        EXPECT_EQ(updates, c.framesToEnd) << c.what;
        // Stays one more update where it struck, then goes.
        ASSERT_EQ(shots.ls_p.size(), 1u) << c.what;
        shots.Update(map, {});
        EXPECT_TRUE(shots.ls_p.empty()) << c.what;
    }
}

// A bolt meets walls in the cell it is drawn over: at world (pos.x, -pos.z), where the box
// of column c spans world x from c to c + 1 and that of row r world z from -r to -r + 1.
TEST(ProjectileWallsTest, ABoltEndsAtTheWallFaceThatIsDrawn) {
    // Row 1 is walled on its north side (row 0), row 2 on its south side (row 3).
    const GridMap grid{{std::string(27, '#'), "#" + std::string(25, '.') + "#",
                        "#" + std::string(25, '.') + "#", std::string(27, '#')}};
    TempDir dir;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    grid.LoadInto(map, dir, "walls.map");
    auto drawnCol = [](const MXVector& pos) { return static_cast<int>(std::floor(pos.x)); };
    auto drawnRow = [](const MXVector& pos) { return static_cast<int>(std::ceil(pos.z)); };
    struct Case {
        const char* what;
        MXVector start, dir;
        int updates;  // until the lifetime is 0: 100 when it flies its whole reach
    };
    const Case cases[] = {
        {"east along row 1, walled to the north", {1.5f, 1, 0.5f}, {1, 0, 0}, 100},
        {"east along row 2, walled to the south", {1.5f, 1, 1.5f}, {1, 0, 0}, 100},
        {"west along row 1 to the west wall", {5.5f, 1, 0.5f}, {-1, 0, 0}, 23},
        {"north from row 2 to the north wall", {3.5f, 1, 1.5f}, {0, 0, -1}, 8},
        {"south from row 1 to the south wall", {3.5f, 1, 0.5f}, {0, 0, 1}, 8},
        {"north-east from row 2", {3.5f, 1, 1.5f}, {0.6f, 0, -0.8f}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tProjectiles shots;
        t_projectile* p = new t_projectile(c.start, c.dir, 0, 10, 0.2f, 100, nullptr);
        shots.Add(p);
        MXVector before = p->pos;
        int updates = 0;
        while (p->lifetime > 0) {
            before = p->pos;
            shots.Update(map, {});
            ++updates;
        }
        EXPECT_EQ(updates, c.updates);
        if (c.updates == 100) continue;
        // It ends in the first step that crosses into the wall as drawn.
        EXPECT_EQ(grid.cells[drawnRow(before) * grid.width + drawnCol(before)].col, 0);
        EXPECT_EQ(grid.cells[drawnRow(p->pos) * grid.width + drawnCol(p->pos)].col, 1);
    }
}

TEST_F(ProjectilesTest, EndedOnesAreRemovedAndTheRestMoveInTheSameUpdate) {
    t_projectile* a = Shot({1, 1, 0.5f}, {0, 0, 0});
    t_projectile* b = Shot({1, 1, 0.5f}, {0, 0, 0});
    t_projectile* c = Shot({1.5f, 1, 0.5f}, {1, 0, 0});
    for (t_projectile* p : {a, b, c}) list.Add(p);
    a->lifetime = 0;
    b->lifetime = -4;
    list.Update(map, {});
    ASSERT_EQ(list.ls_p.size(), 1u);
    EXPECT_EQ(list.ls_p[0], c);
    EXPECT_NEAR(c->pos.x, 1.7f, 1e-6);
    EXPECT_EQ(c->lifetime, 59);
}

}  // namespace
