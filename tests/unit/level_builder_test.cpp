// The level builder: the build fade's frames, builds for every load (also one during a
// fade), the player start and the restart after death.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "game/door_split.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "enemy_fixture.h"
#include "play_fixture.h"
#include "shell/level_builder.h"
#include "shell/shell.h"
#include "talmoor/engine/Sprite.h"

namespace {

class LevelBuilderTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScriptedInput input;
    tPlayer player;
    TempDir dir;
    MXLMap map;
    ShellState s;
    ScopedWorld world;

    // Two levels told apart by their player starts.
    GridMap first{{"#####", "#...#", "#...#", "#####"}};
    GridMap second{{"#######", "#.....#", "#######"}};
    std::string firstPath, secondPath;

    LevelBuilderTest() {
        first.at(2, 2).o = 0;
        first.at(2, 2).lo = 90;
        second.at(5, 1).o = 0;
        second.at(5, 1).e = 34;
        firstPath = dir.file("first.map");
        secondPath = dir.file("second.map");
        first.Write(firstPath);
        second.Write(secondPath);
        s.map = &map;
        s.player = &player;
    }

    // Frames of the builder until isLoaded is set (at most 100).
    int FramesUntilLoaded() {
        int frames = 0;
        while (!map.isLoaded && frames < 100) {
            AdvanceBuild(s);
            ++frames;
        }
        return frames;
    }

    bool StandsOn(int col, int row) const { return player.x == col && player.z == -row; }
};

TEST_F(LevelBuilderTest, BuildFrameAndNineteenFadeFramesThenThe21stSetsIsLoaded) {
    map.Load(firstPath);
    std::vector<float> alphas;
    for (int frame = 1; frame <= 20; ++frame) {
        AdvanceBuild(s);
        EXPECT_FALSE(map.isLoaded) << frame;
        alphas.push_back(s.balpha);
    }
    EXPECT_TRUE(StandsOn(2, 2));  // built in the first frame
    EXPECT_NEAR(alphas[0], 0.95f, 1e-6);
    EXPECT_NEAR(alphas[18], 0.05f, 1e-5);
    EXPECT_LE(alphas[19], 0.0f);
    AdvanceBuild(s);
    EXPECT_TRUE(map.isLoaded);
    EXPECT_EQ(s.fade_phase, 0);

    // A later load builds again, from idle, with the same count.
    map.Load(secondPath);
    EXPECT_EQ(FramesUntilLoaded(), 21);
    EXPECT_TRUE(StandsOn(5, 1));
}

TEST_F(LevelBuilderTest, ALoadDuringTheFadeIsBuiltToo) {
    map.Load(firstPath);
    for (int frame = 0; frame < 5; ++frame) AdvanceBuild(s);
    ASSERT_TRUE(StandsOn(2, 2));

    map.Load(secondPath);  // a level exit within the fade
    AdvanceBuild(s);
    EXPECT_TRUE(StandsOn(5, 1));
    EXPECT_FLOAT_EQ(player.y, 2);
    EXPECT_EQ(FramesUntilLoaded(), 20);  // 21 frames counted from the new build
}

TEST_F(LevelBuilderTest, ALevelChangeAfterASaveLoadDuringTheFadeIsBuilt) {
    map.Load(firstPath);
    for (int frame = 0; frame < 5; ++frame) AdvanceBuild(s);
    // The save loader loads its level and marks it built itself.
    map.Load(firstPath);
    map.isLoaded = true;
    player.x = 3;
    player.z = -1;

    map.Load(secondPath);
    AdvanceBuild(s);
    EXPECT_TRUE(StandsOn(5, 1));
    EXPECT_EQ(FramesUntilLoaded(), 20);
}

TEST_F(LevelBuilderTest, RestartAfterDeathRebuildsAndRevives) {
    map.Load(firstPath);
    FramesUntilLoaded();
    player.lvl = 2;
    player.xp = 300;
    player.st_def_v = 2;
    player.mp = 40;
    player.hp = -5;
    player.x = 3;
    player.z = -1;
    input.keys = {sf::Keyboard::Space};
    player.Simulate(map);
    ASSERT_FALSE(map.isLoaded);
    EXPECT_EQ(FramesUntilLoaded(), 21);
    EXPECT_EQ(player.hp, player.st_maxhp);
    EXPECT_EQ(player.mp, 0);
    EXPECT_EQ(player.lvl, 2);
    EXPECT_EQ(player.xp, 300);
    EXPECT_EQ(player.st_def_v, 2);
    EXPECT_TRUE(StandsOn(2, 2));
    EXPECT_FLOAT_EQ(player.ry, 90);
}

TEST_F(LevelBuilderTest, RestartDuringTheFadeIsBuiltAtOnce) {
    map.Load(firstPath);
    for (int frame = 0; frame < 3; ++frame) AdvanceBuild(s);
    player.hp = 0;  // killed within the fade
    player.x = 3;
    input.keys = {sf::Keyboard::Space};
    player.Simulate(map);
    AdvanceBuild(s);
    EXPECT_EQ(player.hp, 100);
    EXPECT_TRUE(StandsOn(2, 2));
}

// The inventory's count, queued in the frame of the restart, is drawn at the end of that
// frame in the inventory's own font: emptying the bag must not take the font with it.
TEST_F(LevelBuilderTest, RestartEmptiesTheBagAndKeepsTheFontItsCountWasQueuedIn) {
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    map.Load(firstPath);
    FramesUntilLoaded();
    tInventoryItem* flask = MakeItem(POTION_BOTTLE);
    flask->stack = 3;
    g_tinvent->Add(flask);
    Engine::message_queue.clear();
    g_tinvent->Draw();
    player.hp = 0;
    input.keys = {sf::Keyboard::Space};
    player.Simulate(map);
    AdvanceBuild(s);
    EXPECT_TRUE(g_tinvent->ls_items.empty());
    EXPECT_EQ(g_tinvent->c_index, 0);
    engine.Render();  // draws "3" in the count font
}

TEST_F(LevelBuilderTest, LivingPlayerKeepsHealthAndMagic) {
    map.Load(firstPath);
    player.hp = 37;
    player.mp = 12;
    g_tinvent->Add(MakeItem(RUNE_ICEBOLT));
    FramesUntilLoaded();
    EXPECT_EQ(player.hp, 37);
    EXPECT_EQ(player.mp, 12);
    EXPECT_EQ(g_tinvent->ls_items.size(), 1u);
}

TEST_F(LevelBuilderTest, PickupsAndDoorsComeFromTheCellCodes) {
    GridMap cells({"########", "#......#", "#......#", "########"});
    cells.at(1, 1).o = 5;  // a vial and a horizontal split door on one cell
    cells.at(1, 1).hi = 6;
    cells.at(3, 2).o = 12;
    cells.at(3, 2).e = 34;
    cells.at(5, 2).o = 16;
    cells.at(4, 1).hi = 7;
    cells.at(4, 1).l = 8;
    cells.at(6, 2).hi = 8;
    cells.LoadInto(map, dir, "things.map");
    testing::internal::CaptureStdout();
    AdvanceBuild(s);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "HorizDoor added at (1,0,-1)\nHidden VertDoor added at (4,0,-1)\n"
              "Hidden HorizDoor added at (6,0,-2)\n");

    struct Expected {
        int type;
        float x, y, z;
    };
    // Vials in the middle of their cell, runes on its corner and a unit up, the key in
    // the middle and a unit up.
    const Expected pickups[] = {{5, 1.5f, 0, 0.5f}, {12, 3, 3, 2}, {16, 5.5f, 1, 1.5f}};
    ASSERT_EQ(g_tpickups->ls_p.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const t_pickup* p = g_tpickups->ls_p[i];
        EXPECT_EQ(p->type, pickups[i].type);
        EXPECT_FLOAT_EQ(p->pos.x, pickups[i].x) << p->type;
        EXPECT_FLOAT_EQ(p->pos.y, pickups[i].y) << p->type;
        EXPECT_FLOAT_EQ(p->pos.z, pickups[i].z) << p->type;
        EXPECT_EQ(p->sprite->image, Assets::GetImage(PickupImage(p->type)));
    }

    ASSERT_EQ(list_doors.size(), 3u);
    const Door_Split& split = *list_doors[0];
    EXPECT_EQ(split.type, 0);
    EXPECT_TRUE(split.horizontal);
    EXPECT_FLOAT_EQ(split.x, 1);
    EXPECT_FLOAT_EQ(split.y, 3);
    EXPECT_FLOAT_EQ(split.z, -1);
    EXPECT_EQ(list_doors[1]->type, 1);
    EXPECT_FALSE(list_doors[1]->horizontal);
    EXPECT_FLOAT_EQ(list_doors[1]->lighting, 0.8f);
    EXPECT_EQ(list_doors[2]->type, 1);
    EXPECT_TRUE(list_doors[2]->horizontal);
    // Built closed: the cells of every door are closed door cells.
    for (auto cell : {std::make_pair(1, 1), std::make_pair(2, 1), std::make_pair(4, 1),
                      std::make_pair(4, 0), std::make_pair(6, 2), std::make_pair(7, 2)})
        EXPECT_EQ(map.mapdata[cell.second * map.width + cell.first].col, 2);
}

TEST_F(LevelBuilderTest, LastPlayerStartInScanOrderWinsEachIsReported) {
    GridMap starts({"....", "....", "...."});
    starts.at(3, 0).o = 0;
    starts.at(1, 2).o = 0;
    starts.at(1, 2).lo = 45;
    starts.at(1, 2).e = 30;
    starts.at(0, 1).o = 0;
    starts.LoadInto(map, dir, "starts.map");
    testing::internal::CaptureStdout();
    AdvanceBuild(s);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Player Start: 3 0 0\nPlayer Start: 0 1 0\nPlayer Start: 1 2 0\n");
    EXPECT_TRUE(StandsOn(1, 2));
    EXPECT_FLOAT_EQ(player.y, -2);
    EXPECT_FLOAT_EQ(player.ry, 45);
}

TEST_F(LevelBuilderTest, WithoutAStartThePlayerStaysAndTheProjectilesAreReplaced) {
    GridMap none({"...", "..."});
    none.LoadInto(map, dir, "none.map");
    player.x = 7;
    player.z = -9;
    g_tprojectiles->Add(new t_projectile({}, {}, 1, 8, 0.2f, 60, nullptr));
    AdvanceBuild(s);
    EXPECT_TRUE(StandsOn(7, 9));
    ASSERT_NE(g_tprojectiles, nullptr);
    EXPECT_TRUE(g_tprojectiles->ls_p.empty());
}

TEST_F(LevelBuilderTest, ANewGameMeetsTheNewLevelFromItsStartNotFromTheOldPosition) {
    // The last game ended at (1, 1); in the new first level that cell is lava, and the
    // first frame of play runs the player before the build.
    GridMap level({"#####", "#^..#", "#...#", "#####"});
    level.at(3, 2).o = 0;
    level.at(3, 2).lo = 180;
    level.LoadInto(map, dir, "lava.map");
    player.x = 1;
    player.z = -1;
    PlaceAtStart(player, map);
    EXPECT_TRUE(StandsOn(3, 2));
    EXPECT_FLOAT_EQ(player.ry, 180);
    player.Simulate(map);
    EXPECT_GT(player.hp, 0);
}

// Cells of the most extreme heights a map file can give, every kind of thing built on them,
// and the player walking, turning, swinging, casting and opening doors over them among the
// enemies for a while: in the sanitizer build an overflow of the height arithmetic (the
// floor at e - 32, doors at e - 29, runes at e - 31) ends the test.
TEST(ExtremeHeightsTest, AreBuiltAndWalkedOverAmongEveryKindOfThing) {
    EnemyImages images;
    ScopedWorld world;
    ScopedEnemyList enemies;
    ScopedEngine engine;
    ScriptedInput input;
    tPlayer player;
    TempDir dir;
    MXLMap map;
    ShellState s;
    s.map = &map;
    s.player = &player;

    GridMap level({"############", "#..........#", "#..........#", "#..........#",
                   "############"});
    const int32_t heights[] = {INT32_MIN, INT32_MAX, -100001, 100001, 0, 64};
    for (size_t i = 0; i < level.cells.size(); ++i) level.cells[i].e = heights[i % 6];
    // The start, the seven kinds of enemy (the aberrant drops the key), the flasks, vials,
    // boosts, runes and the key; the four kinds of door, a teleporter, music and sound.
    const int32_t codes[] = {0, 2, 1, 10, 17, 18, 19, 20, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14,
                             15, 16};
    for (int i = 0; i < int(std::size(codes)); ++i) level.at(1 + i % 10, 1 + i / 10).o = codes[i];
    level.at(5, 1).lo = 1;
    const int32_t doors[] = {5, 6, 7, 8};
    for (int i = 0; i < 4; ++i) level.at(3 + 2 * i, 3).hi = doors[i];
    level.at(2, 2).hi = 100;
    level.at(4, 2).hi = 101;
    level.at(9, 2).col = 11;  // to column 1 of row 3
    level.at(9, 2).hi = 3;
    level.at(9, 2).lo = 1;
    level.LoadInto(map, dir, "heights.map");

    testing::internal::CaptureStdout();
    BuildLevel(s);
    EXPECT_EQ(g_ecount, 7);
    EXPECT_EQ(list_doors.size(), 4u);
    EXPECT_EQ(g_tpickups->ls_p.size(), 13u);

    player.st_maxhp = player.hp = 1000000;
    for (int frame = 0; frame < 1200; ++frame) {
        input.mouse = {320 + (frame / 200 % 2 ? -9 : 7), 240 + (frame % 90 < 45 ? 1 : -1)};
        input.keys = {sf::Keyboard::W};
        if (frame % 300 < 150) input.keys.insert(sf::Keyboard::D);
        if (frame % 40 < 20) input.keys.insert(sf::Keyboard::Space);
        const sf::Keyboard::Key weapons[] = {sf::Keyboard::Num1, sf::Keyboard::Num2,
                                             sf::Keyboard::Num3};
        if (frame % 200 == 0) input.keys.insert(weapons[frame / 200 % 3]);
        if (frame % 100 == 50) input.keys.insert(sf::Keyboard::E);
        input.leftButton = frame % 30 < 10;
        player.Simulate(map);
        UpdateEnemies(player, map);
        for (Door_Split* door : list_doors) door->Update(map, player);
        g_tprojectiles->Update(map, MXVector(player.x, player.y, player.z));
        g_tpickups->Update(map);
    }
    testing::internal::GetCapturedStdout();
    const float reach = MXLMap::MaxElevation + 100.0f;
    EXPECT_LE(std::fabs(player.y), reach);
    for (int i = 0; i < g_ecount; ++i) EXPECT_LE(std::fabs(g_elist[i]->pos.y), reach);
}

}  // namespace
