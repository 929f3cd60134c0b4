// The player's state, stats, level-ups and damage.
#include <gtest/gtest.h>

#include "game/player.h"
#include "play_fixture.h"
#include "talmoor/engine/Sprite.h"

namespace {

// Each test makes its tPlayer after these members exist, so construction can use the scripted
// input, whose cursor the constructor moves to (320, 240).
class PlayerTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScriptedInput input;
};

TEST_F(PlayerTest, NewPlayerStandsAtTheDefaultWithTheSwordAndRecentresTheCursor) {
    // The cursor starts off centre so that the check below shows the constructor moved it.
    input.mouse = {10, 10};
    tPlayer p;
    EXPECT_EQ(p.hp, 100);
    EXPECT_EQ(p.mp, 0);
    EXPECT_EQ(p.weapon_current, 1);
    EXPECT_EQ(p.damage, 20);
    EXPECT_FLOAT_EQ(p.x, 30);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, -17);
    EXPECT_FLOAT_EQ(p.rx, 90);
    EXPECT_EQ(input.mouse, sf::Vector2i(320, 240));
    EXPECT_EQ(p.font->w, 20);
}

TEST_F(PlayerTest, RestartKeepsProgressAndRenewsTheBody) {
    tPlayer p;
    p.lvl = 2;
    p.xp = 77;
    p.st_maxhp = 160;
    p.st_def_v = 2;
    p.st_def_b = 4;
    p.st_def_t = 300;
    p.atkcooldown = 40;
    p.hp = -3;
    p.mp = 55;
    p.x = 4;
    p.ry = 270;
    p.weapon_current = 2;
    p.damage = 0;
    p.fx_a = 0.5f;
    // reInit keeps the level, experience, defence value, buff and timer, and the cooldown. It
    // refills hp to st_maxhp (160 here, not 100), empties mp, returns to x 30 and ry 0, hands back
    // the sword with damage 20, and clears fx_a.
    p.reInit();
    EXPECT_EQ(p.lvl, 2);
    EXPECT_EQ(p.xp, 77);
    EXPECT_EQ(p.st_def_v, 2);
    EXPECT_EQ(p.st_def_b, 4);
    EXPECT_EQ(p.st_def_t, 300);
    EXPECT_EQ(p.atkcooldown, 40);
    EXPECT_EQ(p.hp, 160);
    EXPECT_EQ(p.mp, 0);
    EXPECT_FLOAT_EQ(p.x, 30);
    EXPECT_FLOAT_EQ(p.ry, 0);
    EXPECT_EQ(p.weapon_current, 1);
    EXPECT_EQ(p.damage, 20);
    EXPECT_FLOAT_EQ(p.fx_a, 0);
}

TEST_F(PlayerTest, BuffWithTimerTLastsTPlusOneFrames) {
    tPlayer p;
    p.st_atk_b = 2;
    p.st_atk_t = 600;
    int active = 0;
    // The buff counts as active for the frame before each statStep. With a timer of 600 it stays
    // above 0 through 601 frames. The 1000 cap ends the loop if the buff never expires.
    while (p.st_atk_b > 0 && active < 1000) {
        ++active;  // the buff counts in this frame
        p.statStep();
    }
    EXPECT_EQ(active, 601);
}

TEST_F(PlayerTest, MagicRegeneratesOnePointEvery101FramesUpTo100) {
    tPlayer p;
    // 100 steps give nothing and the 101st adds the first point. At 100, a further 300 steps add
    // nothing.
    for (int f = 0; f < 100; ++f) p.statStep();
    EXPECT_EQ(p.mp, 0);
    p.statStep();
    EXPECT_EQ(p.mp, 1);

    p.mp = 100;
    for (int f = 0; f < 300; ++f) p.statStep();
    EXPECT_EQ(p.mp, 100);
}

TEST_F(PlayerTest, AttackCooldownRunsDownByTheAttackSpeed) {
    struct Case {
        int speed, buff, framesToZero;
    };
    for (const Case& c : {Case{2, 0, 50}, Case{2, 1, 35}, Case{3, 2, 20}}) {
        tPlayer p;
        p.st_atkspeed_v = c.speed;
        p.st_atkspeed_b = c.buff;
        p.st_atkspeed_t = 1000;
        p.atkcooldown = 100;
        int frames = 0;
        // A cooldown of 100 lands exactly on 0 after 50 frames at speed 2, after 35 with a +1
        // buff, and after 20 at speed 3 with +2. The 200 cap stops the loop if 0 is never reached.
        while (p.atkcooldown != 0 && frames < 200) {
            p.statStep();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToZero) << "speed " << c.speed << "+" << c.buff;
    }
}

TEST_F(PlayerTest, LevelUpsOnePerFrameWithTheirStatsAndMessage) {
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    tPlayer p;
    p.xp = 1050;
    engine.st_swapout = true;
    // Only one level is granted per call. 1050 pays 200 for level 1, leaving 850, although that
    // would also cover the 800 that level 2 costs.
    p.CheckLevelUp();
    EXPECT_EQ(p.lvl, 1);
    EXPECT_EQ(p.xp, 850);
    EXPECT_EQ(p.st_maxhp, 140);
    EXPECT_EQ(p.st_atkspeed_v, 3);
    EXPECT_EQ(p.hp, 100);  // health is not raised
    EXPECT_EQ(engine.st_message, "LEVEL UP! ATKSPEED +1, MAX HP +40!");
    EXPECT_EQ(engine.st_lifetime, 200);
    // The level-up message leaves st_swapout as it was. The lava death, by contrast, clears it.
    EXPECT_TRUE(engine.st_swapout);

    p.CheckLevelUp();
    EXPECT_EQ(p.lvl, 2);
    EXPECT_EQ(p.xp, 50);
    EXPECT_EQ(p.st_maxhp, 160);
    EXPECT_EQ(p.st_def_v, 2);
    EXPECT_EQ(engine.st_message, "LEVEL UP! DEF +1, MAX HP +20!");

    p.xp = 1400;
    p.CheckLevelUp();
    EXPECT_EQ(p.lvl, 3);
    EXPECT_EQ(p.xp, 0);
    EXPECT_EQ(p.st_maxhp, 200);
    EXPECT_EQ(p.st_atk_v, 2);
    EXPECT_EQ(engine.st_message, "LEVEL UP! ATK +1, MAX HP +40!");

    // Level 3 is the last: even a huge xp is neither spent nor turned into a level.
    p.xp = 99999;
    p.CheckLevelUp();
    EXPECT_EQ(p.lvl, 3);
    EXPECT_EQ(p.xp, 99999);
}

TEST_F(PlayerTest, HitsTakeDamageLessDefenceUnlessDodged) {
    struct Case {
        int agi, def, defBuff, damage, hp, attacking;
        int wantHp, wantHurt, wantAttacking;
    };
    // Agility 0 never dodges (0 > r never holds); agility 20 always does (100 > r).
    const Case cases[] = {
        {0, 1, 0, 5, 100, 7, 96, 10, 7},     // plain hit
        {0, 1, 4, 5, 100, 7, 100, 10, 7},    // Iron Skin: nothing taken
        {0, 2, 4, 5, 100, 7, 101, 10, 7},    // defence beyond damage heals, past the maximum
        {0, 1, 0, 5, 4, 7, 0, 3, 0},         // exactly 0: the swing ends, hurt unchanged
        {0, 1, 0, 16, 10, 7, -5, 3, 0},      // below 0
        {20, 1, 0, 50, 100, 7, 100, 3, 7},   // dodged
    };
    // hurt starts at 3 so each case tells a fresh hit (hurt 10) from one left unchanged. The hp
    // taken is damage less st_def_v plus st_def_b. For example, 5 - 1 leaves 96, and 5 - (2 + 4) =
    // -1 raises hp to 101. A hit that brings hp to 0 or below ends the swing instead.
    for (const Case& c : cases) {
        tPlayer p;
        p.st_agi_v = c.agi;
        p.st_def_v = c.def;
        p.st_def_b = c.defBuff;
        p.hp = c.hp;
        p.hurt = 3;
        p.attacking = c.attacking;
        p.Hit(c.damage);
        EXPECT_EQ(p.hp, c.wantHp) << "damage " << c.damage << " hp " << c.hp;
        EXPECT_EQ(p.hurt, c.wantHurt) << "damage " << c.damage << " hp " << c.hp;
        EXPECT_EQ(p.attacking, c.wantAttacking) << "damage " << c.damage << " hp " << c.hp;
    }
}

TEST_F(PlayerTest, StartingAgilityDodgesFiveInAHundred) {
    tPlayer p;
    p.st_def_v = 0;
    int dodged = 0;
    // The fixed seed makes the run repeatable. With defence 0, every hit that is not dodged takes
    // a point, so hp is refilled before each hit.
    std::srand(7);
    for (int i = 0; i < 2000; ++i) {
        p.hp = 100;
        p.Hit(1);
        dodged += p.hp == 100;
    }
    // The draw is rand() % 100 below 5: close to 5 % over many hits.
    EXPECT_GT(dodged, 60);
    EXPECT_LT(dodged, 140);
}

TEST_F(PlayerTest, MeleeDamageScalesWithAttackAndTruncates) {
    struct Case {
        int damage, atk, atkBuff, want;
    };
    testing::internal::CaptureStdout();
    // In all five cases the result equals damage × (st_atk_v + st_atk_b) / 3 truncated. For
    // example, 20 × 2 / 3 = 13.3 gives 13.
    for (const Case& c : {Case{20, 1, 0, 6}, Case{10, 1, 0, 3}, Case{20, 1, 2, 20},
                          Case{0, 3, 0, 0}, Case{20, 2, 0, 13}}) {
        tPlayer p;
        p.damage = c.damage;
        p.st_atk_v = c.atk;
        p.st_atk_b = c.atkBuff;
        EXPECT_EQ(p.GetDamageNum(), c.want) << c.damage << " x " << c.atk << "+" << c.atkBuff;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // GetDamageNum prints "DMG: n" per call, so the first case's output starts with 6.
    EXPECT_EQ(out.substr(0, 8), "DMG: 6\nD");
}

TEST_F(PlayerTest, DistanceAndViewTests) {
    tPlayer p;
    p.x = 4;
    p.z = -6;
    p.rx = 90;
    p.ry = 0;
    // The view vector is the one Simulate yields at rx 90, ry 0, looking toward lower x.
    p.pvx = -1;
    p.pvy = -0.0499f;
    p.pvz = 0;
    EXPECT_FLOAT_EQ(p.DistanceToSQR(p.x + 3, p.z), 9.0f);
    // A point 1.5 ahead along the view is in view. One only 0.5 ahead is not, and nor is one
    // behind.
    EXPECT_TRUE(p.PointInView(p.x - 1.5f, p.z + 0.5f));
    EXPECT_FALSE(p.PointInView(p.x - 0.5f, p.z + 0.5f));
    EXPECT_FALSE(p.PointInView(p.x + 0.5f, p.z + 0.5f));
}

}  // namespace
