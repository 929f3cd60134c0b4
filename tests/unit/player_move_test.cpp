// The player's frame: mouse look, walking and collision, the floor, cell effects, level
// exits, teleporters, death and the restart request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/player.h"
#include "game/projectiles.h"
#include "play_fixture.h"
#include "shell/shell.h"

namespace {

using Key = sf::Keyboard::Key;

class PlayerMoveTest : public ::testing::Test {
protected:
    PlayerImages images;

    // An 8 by 8 room with a wall all round; the player stands on cell (3, 3).
    GridMap room{{"########", "#......#", "#......#", "#......#", "#......#", "#......#",
                  "#......#", "########"}};
    TempDir dir;
    MXLMap map;
    ScriptedInput input;

    tPlayer& Placed(float x, float z, float ry = 0) {
        room.LoadInto(map, dir, "room.map");
        player.x = x;
        player.y = 0;
        player.z = z;
        player.ry = ry;
        return player;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Simulate(map);
    }

    tPlayer player;
};

TEST_F(PlayerMoveTest, WalkingAndCollision) {
    struct Case {
        const char* what;
        float x, z, ry;
        std::set<Key> keys;
        int frames;
        float wantX, wantZ;
    };
    const Case cases[] = {
        {"no input", 3, -3, 0, {}, 10, 3, -3},
        {"forward along the view", 3, -3, 0, {Key::W}, 10, 2, -3},
        {"back", 3, -3, 0, {Key::S}, 10, 4, -3},
        {"forward turned toward the higher rows", 3, -3, 90, {Key::W}, 10, 3.04991f, -3.99875f},
        {"strafe right", 3, -3, 0, {Key::D}, 10, 3.04991f, -3.99875f},
        {"strafe at half speed while walking", 3, -3, 0, {Key::W, Key::A}, 10, 1.97505f,
         -2.50062f},
        {"forward and back cancel", 3, -3, 0, {Key::W, Key::S}, 10, 3, -3},
        {"stops short of a wall", 1.5f, -3, 0, {Key::W}, 20, 1.3f, -3},
        {"slides along a wall", 1.5f, -3, 45, {Key::W}, 10, 1.29323f, -3.72454f},
    };
    for (const Case& c : cases) {
        Placed(c.x, c.z, c.ry);
        input.keys = c.keys;
        Frames(c.frames);
        EXPECT_NEAR(player.x, c.wantX, 1e-3) << c.what;
        EXPECT_NEAR(player.z, c.wantZ, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(player.y, 0) << c.what;
    }
}

TEST_F(PlayerMoveTest, FloorMoreThanTwoAboveTheFeetBlocksLowerStepsAreClimbed) {
    room.at(2, 3).e = 35;
    Placed(3, -3);
    input.keys = {Key::W};
    Frames(10);
    EXPECT_FLOAT_EQ(player.x, 3);

    // A step of exactly 2 is entered and stood on at once.
    room.at(2, 3).e = 34;
    Placed(3, -3);
    Frames(6);
    EXPECT_LT(player.x, 2.5f);
    EXPECT_FLOAT_EQ(player.y, 2);

    // A lower one is eased up by 0.25 a frame.
    room.at(2, 3).e = 33;
    Placed(3, -3);
    Frames(6);
    EXPECT_LT(player.x, 2.5f);
    const float before = player.y;
    player.Simulate(map);
    EXPECT_NEAR(player.y - before, 0.25f, 1e-4);
}

TEST_F(PlayerMoveTest, MouseLookTurnsClampsPitchAndRecentres) {
    Placed(3, -3);
    input.mouse = {352, 240};
    player.Simulate(map);
    EXPECT_NEAR(player.ry, 2.5f, 1e-5);
    EXPECT_EQ(input.mouse, sf::Vector2i(320, 240));

    input.mouse = {320, 0};
    player.Simulate(map);
    EXPECT_NEAR(player.rx, 90 - 18.75f, 1e-4);
    input.mouse = {320, -10000};
    player.Simulate(map);
    EXPECT_FLOAT_EQ(player.rx, 0);
    input.mouse = {320, 10000};
    player.Simulate(map);
    EXPECT_FLOAT_EQ(player.rx, 140);
}

TEST_F(PlayerMoveTest, ViewVectorFollowsTheAngles) {
    Placed(3, -3);
    player.Simulate(map);
    EXPECT_NEAR(player.pvx, -1, 1e-6);
    EXPECT_NEAR(player.pvy, -0.0499f, 1e-4);
    EXPECT_NEAR(player.pvz, 0, 1e-6);
}

TEST_F(PlayerMoveTest, FloorRulesAtEveryHeight) {
    struct Case {
        int e;
        float y, grav;
        float wantY, wantGrav;
    };
    const Case cases[] = {
        {32, 0, 0.1f, 0, 0.1f},          // standing: grav is kept
        {32, 5, 0, 4.99f, 0.01f},        // falling starts
        {32, 5, 0.35f, 4.65f, 0.35f},    // at full speed
        {32, 1.5f, 0, 1.29f, 0.01f},     // falling within reach of the floor is eased too
        {32, -3, 0.2f, 0, 0},            // far below the floor: set onto it
        {33, 0, 0, 0.25f, 0},            // a step up eases by 0.05 + 0.2
        {33, 0.9f, 0, 0.95f, 0},         // and comes to rest just below the floor
        {31, 0, 0, -0.21f, 0.01f},       // a step down
        {64, 32, 0, 32, 0},              // highest floor
        {0, -32, 0, -32, 0},             // lowest floor
        {65, 33, 0.3f, 33, 0},           // outside 0..64 the base is 0: held at e - 32
        {100, 68, 0, 68, 0},
        {-10, 0, 0, -0.01f, 0.01f},      // and a raw floor far below makes it sink
    };
    for (const Case& c : cases) {
        room.at(3, 3).e = c.e;
        Placed(3, -3);
        player.y = c.y;
        player.grav = c.grav;
        player.Simulate(map);
        EXPECT_NEAR(player.y, c.wantY, 1e-4) << "e " << c.e << " y " << c.y;
        EXPECT_NEAR(player.grav, c.wantGrav, 1e-6) << "e " << c.e << " y " << c.y;
    }
}

TEST_F(PlayerMoveTest, FallSpeedGrowsToItsLimitAndIsKeptAfterASoftLanding) {
    room.at(3, 3).e = 32;
    Placed(3, -3);
    player.y = 40;
    player.Simulate(map);
    EXPECT_NEAR(player.grav, 0.01f, 1e-6);
    player.Simulate(map);
    EXPECT_NEAR(player.grav, 0.02f, 1e-6);
    for (int f = 0; f < 60; ++f) {
        player.Simulate(map);
        // The last step of 0.01 may pass the limit once before it is held there.
        EXPECT_LE(player.grav, 0.36f + 1e-5);
    }
    EXPECT_NEAR(player.grav, 0.35f, 1e-6);
    // Landed within reach of the floor: eased, grav not reset.
    for (int f = 0; f < 120; ++f) player.Simulate(map);
    EXPECT_NEAR(player.y, 0, 0.05f);
    EXPECT_NEAR(player.grav, 0.35f, 1e-6);
}

TEST_F(PlayerMoveTest, BobFollowsTheMovementKeys) {
    Placed(3, -3);
    input.keys = {Key::W, Key::D};
    player.Simulate(map);
    EXPECT_NEAR(player.bob_count, 0.275f, 1e-6);
    EXPECT_NEAR(player.bob_offset, std::sin(0.275f) / 8, 1e-6);
}

TEST_F(PlayerMoveTest, WaterLowersTheEyeOverSixFramesAndLeavingRaisesIt) {
    room.at(3, 3).col = 3;
    Placed(3, -3);
    for (int f = 1; f <= 8; ++f) {
        player.Simulate(map);
        EXPECT_NEAR(player.water_offset, std::min(f * 0.25f, 1.5f), 1e-6) << f;
    }
    map.mapdata[3 * 8 + 3].col = 0;
    for (int f = 1; f <= 8; ++f) {
        player.Simulate(map);
        EXPECT_NEAR(player.water_offset, std::max(1.5f - f * 0.25f, 0.0f), 1e-6) << f;
    }
}

TEST_F(PlayerMoveTest, LavaKillsWithAFixedMessage) {
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    const char* const messages[] = {"Hot stuff, lava.", "Verified. Lava is hot.",
                                    "You did something completely idiotic, and enjoyed it.",
                                    "No, there are no secrets hidden here...",
                                    "Fun fact: This stuff kills you. Instantly.",
                                    "Apply molten rock to face for instant HP reduction!",
                                    "I can't believe you just did that...",
                                    "You just -waltzed- right into that, didn't you?",
                                    "Next time, take the stairs.",
                                    "A hero doesn't afraid of deadly traps."};
    for (int seed : {1, 2, 3, 4}) {
        std::srand(seed);
        const int pick = std::rand() % 10;
        std::srand(seed);
        room.at(3, 3).col = (seed % 2) ? 4 : 8;
        Placed(3, -3);
        player.hp = 100;
        engine.st_swapout = true;
        EXPECT_TRUE(player.Simulate(map));
        EXPECT_EQ(player.hp, 0);
        EXPECT_FLOAT_EQ(player.fx_r, 0.8f);
        EXPECT_FLOAT_EQ(player.fx_a, 0.8f);
        EXPECT_EQ(engine.st_message, messages[pick]);
        EXPECT_EQ(engine.st_lifetime, 200);
        EXPECT_FALSE(engine.st_swapout);
        EXPECT_FALSE(player.Simulate(map));  // dead from the next frame
    }
}

TEST_F(PlayerMoveTest, SoundTriggerIsConsumed) {
    room.at(3, 3).hi = 101;
    room.at(3, 3).lo = 4;
    Placed(3, -3);
    player.Simulate(map);
    EXPECT_EQ(map.mapdata[3 * 8 + 3].hi, 0);
}

TEST_F(PlayerMoveTest, TeleporterSendsToItsTargetAndTurns) {
    room.at(3, 3).col = 11;
    room.at(3, 3).lo = 5;  // column
    room.at(3, 3).hi = 2;  // row
    room.at(5, 2).e = 34;
    room.at(5, 2).lo = 90;
    Placed(3, -3, 10);
    player.Simulate(map);
    EXPECT_FLOAT_EQ(player.x, 5);
    EXPECT_FLOAT_EQ(player.z, -2);
    EXPECT_FLOAT_EQ(player.y, 2);
    EXPECT_FLOAT_EQ(player.ry, 100);
}

TEST_F(PlayerMoveTest, NothingOutsideTheGridIsTouched) {
    // A teleporter pointing far outside the map; then walking around out there.
    room.at(3, 3).col = 11;
    room.at(3, 3).lo = 50;
    room.at(3, 3).hi = 60;
    Placed(3, -3, 10);
    player.Simulate(map);
    EXPECT_FLOAT_EQ(player.x, 50);
    EXPECT_FLOAT_EQ(player.z, -60);
    EXPECT_FLOAT_EQ(player.y, 0);
    EXPECT_FLOAT_EQ(player.ry, 10);
    input.keys = {Key::W, Key::A};
    for (float ry : {0.f, 90.f, 180.f, 270.f, -1e9f, 1e9f}) {
        player.ry = ry;
        player.Simulate(map);
    }
    // The default position of a new player lies outside this small map too; so do
    // positions far off in every direction.
    for (float x : {30.f, -5.f, 1e10f, -1e10f})
        for (float z : {-17.f, 5.f, 1e10f, -1e10f}) {
            player.x = x;
            player.z = z;
            player.Simulate(map);
        }
    EXPECT_EQ(player.hp, 100);
}

TEST_F(PlayerMoveTest, LevelExitLoadsTheLevelItNames) {
    GridMap small({"..", ".."});
    const std::string smallPath = dir.file("small.map");
    small.Write(smallPath);
    room.at(3, 3).col = 10;
    room.at(3, 3).lo = 1;
    room.Write(dir.file("room.map"));
    ScopedLevels levels({dir.file("room.map"), smallPath});

    Placed(3, -3);
    map.isLoaded = true;
    const uint32_t requests = map.buildRequest;
    current_map_index = 0;
    player.Simulate(map);
    EXPECT_EQ(map.width, 2);  // the rest of the frame ran on the smaller map
    EXPECT_EQ(current_map_index, 1);
    EXPECT_FALSE(map.isLoaded);
    EXPECT_NE(map.buildRequest, requests);
    EXPECT_FLOAT_EQ(player.x, 3);  // until the level builder places it
    EXPECT_FLOAT_EQ(player.z, -3);
    player.Simulate(map);  // standing outside the new map

    // An index beyond the level table loads level 0, and is kept as the index.
    room.at(3, 3).lo = 7;
    Placed(3, -3);
    player.Simulate(map);
    EXPECT_EQ(map.width, 8);
    EXPECT_EQ(current_map_index, 7);
    current_map_index = 0;
}

TEST_F(PlayerMoveTest, DeathScreenSinksTheViewAndSpaceAsksForARestart) {
    Placed(3, -3);
    player.hp = 0;
    input.keys = {Key::W};
    input.mouse = {400, 100};
    map.isLoaded = true;
    for (int f = 0; f < 30; ++f) {
        EXPECT_FALSE(player.Simulate(map));
        EXPECT_EQ(input.mouse, sf::Vector2i(320, 240));
        input.mouse = {400, 100};
    }
    EXPECT_FLOAT_EQ(player.x, 3);  // neither walks nor turns
    EXPECT_FLOAT_EQ(player.ry, 0);
    EXPECT_GE(player.water_offset, 1.0f - 1e-5);
    EXPECT_LT(player.water_offset, 1.1f + 1e-5);
    EXPECT_TRUE(map.isLoaded);

    const uint32_t requests = map.buildRequest;
    input.keys = {Key::Space};
    player.Simulate(map);
    EXPECT_FALSE(map.isLoaded);
    EXPECT_NE(map.buildRequest, requests);
}

TEST_F(PlayerMoveTest, EnemyShotsHurtOwnBoltsDoNot) {
    Placed(3, -3);
    player.st_agi_v = 0;  // no dodging
    tProjectiles* saved = g_tprojectiles;
    tProjectiles shots;
    g_tprojectiles = &shots;
    // Row space: the player's corner is at column 3, row 3.
    auto* own = new t_projectile(MXVector(3.2f, 1, 3), MXVector(), 0, 10, 0.2f, 50, nullptr);
    auto* enemy = new t_projectile(MXVector(3, 1, 3.5f), MXVector(), 1, 8, 0.2f, 50, nullptr);
    shots.Add(own);
    shots.Add(enemy);
    player.Simulate(map);
    EXPECT_EQ(player.hp, 100);  // the first within reach is the player's own bolt
    EXPECT_EQ(enemy->lifetime, 50);

    own->pos = MXVector(10, 1, 10);
    player.Simulate(map);
    EXPECT_EQ(player.hp, 93);
    EXPECT_EQ(player.hurt, 10);
    EXPECT_EQ(enemy->lifetime, 0);
    g_tprojectiles = saved;
}

}  // namespace

namespace {

// Keys 1, 2, 3 and the left button, through whole frames (the weapon is stepped as
// RenderWeapon steps it).
TEST_F(PlayerMoveTest, WeaponKeysAndSwingTiming) {
    Placed(3, -3);
    auto frame = [this] {
        player.Simulate(map);
        player.StepWeapon();
    };

    input.keys = {Key::Num2};  // the sword is in hand already
    frame();
    EXPECT_FALSE(player.swapWep);
    input.keys = {Key::Num1, Key::Num3};  // the first key that starts a change wins
    frame();
    EXPECT_TRUE(player.swapWep);
    EXPECT_EQ(player.weapon_next, 0);
    input.keys = {};
    input.leftButton = true;  // no swing while the weapon changes
    for (int f = 0; f < 16; ++f) {
        frame();
        EXPECT_EQ(player.attacking, 0);
    }
    input.leftButton = false;
    for (int f = 0; f < 40 && player.rwep_offset != 0; ++f) frame();
    EXPECT_EQ(player.weapon_current, 0);
    EXPECT_EQ(player.damage, 10);

    // Held at attack speed 2: a swing starts, the fists alternate, and the next swing waits
    // for the 100-point cooldown (50 frames).
    input.leftButton = true;
    std::vector<int> starts;
    std::vector<int> alternates;
    for (int f = 0; f < 120; ++f) {
        const int before = player.attacking;
        player.Simulate(map);
        if (player.attacking == 10 && before != 10) {
            starts.push_back(f);
            alternates.push_back(player.alternate);
        }
        player.StepWeapon();
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], 50);
    EXPECT_EQ(starts[2] - starts[1], 50);
    EXPECT_EQ(alternates, (std::vector<int>{0, 1, 0}));
}

}  // namespace
