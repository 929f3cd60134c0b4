// The weapon view (swing, return, weapon change, where each weapon is drawn) and the HUD
// texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player.h"
#include "play_fixture.h"

namespace {

class PlayerViewTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScriptedInput input;
    tPlayer p;

    // The queued texts as "x,y text".
    std::vector<std::string> Hud() {
        // message_queue is a static shared by every player and engine. It is cleared before and
        // after the call so that only this call's texts are returned and none are left for the
        // next test.
        Engine::message_queue.clear();
        p.HudTexts();
        std::vector<std::string> out;
        for (const Engine::tr_message& m : Engine::message_queue)
            out.push_back(std::to_string(m.x) + "," + std::to_string(m.y) + " " + m.message);
        Engine::message_queue.clear();
        return out;
    }

    std::vector<std::string> Pose() {
        std::vector<std::string> out;
        for (const tPlayer::WeaponPiece& piece : p.WeaponPose()) {
            // Sprites are told apart by comparing the piece's pointer with the player's sprite
            // members. Anything else shows as "?".
            const char* name = piece.sprite == p.spr_wep_fist_left    ? "FistL"
                               : piece.sprite == p.spr_wep_fist_right ? "FistR"
                               : piece.sprite == p.spr_wep_sword      ? "Sword"
                               : piece.sprite == p.spr_wep_staff      ? "Staff"
                               : piece.sprite == p.spr_wep_staff_atk  ? "StaffFire"
                                                                      : "?";
            out.push_back(std::string(name) + " " + std::to_string(piece.x) + "," +
                          std::to_string(piece.y));
        }
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(PlayerViewTest, WeaponPosesAtRestAndAtTheDeepestPointOfASwing) {
    struct Case {
        int weapon, alternate, attacking, rwep, lwep;
        float bob;
        Strings want;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0, {"Sword 416,202"}},
        {1, 1, 4, -96, 0, 0, {"Sword 224,154"}},
        {1, 1, 0, 0, 0, 0.125f, {"Sword 411,207"}},
        {2, 1, 0, 0, 0, 0, {"Staff 192,192"}},
        {2, 1, 4, -96, 0, 0, {"StaffFire 192,180"}},
        {0, 1, 0, 0, 0, 0, {"FistL -32,242", "FistR 416,242"}},
        {0, 0, 4, -96, 24, 0, {"FistL -32,266", "FistR 272,146"}},
        {0, 1, 4, -96, 24, 0, {"FistL 112,146", "FistR 416,266"}},
        {0, 1, 0, 0, 0, 0.1f, {"FistL -32,243", "FistR 416,243"}},
    };
    // At the deepest point (rwep -96) the sword moves left by twice the offset and up by half of
    // it: 416 - 192 = 224 and 202 - 48 = 154. The swinging fist moves 144 across and 96 up. The
    // resting fist drops by lwep, to 242 + 24 = 266. alternate picks which fist swings. A bob of
    // 0.125 moves the sword 5 left and 5 down.
    for (const Case& c : cases) {
        p.weapon_current = c.weapon;
        p.alternate = c.alternate;
        p.attacking = c.attacking;
        p.rwep_offset = c.rwep;
        p.lwep_offset = c.lwep;
        p.bob_offset = c.bob;
        EXPECT_EQ(Pose(), c.want) << "weapon " << c.weapon << " rwep " << c.rwep;
    }
}

TEST_F(PlayerViewTest, SwingSinksForSixFramesAndReturnsInFiveAfterIt) {
    p.attacking = 10;
    std::vector<int> rwep, lwep;
    for (int f = 0; f < 16; ++f) {
        p.StepWeapon();
        rwep.push_back(p.rwep_offset);
        lwep.push_back(p.lwep_offset);
    }
    // The right offset sinks 16 a frame to -96, holds four frames and climbs back 16 a frame. It
    // then jumps from -32 to 0, so the return takes five frames.
    EXPECT_EQ(rwep, (std::vector<int>{-16, -32, -48, -64, -80, -96, -96, -96, -96, -96, -80, -64,
                                      -48, -32, 0, 0}));
    // The left offset rises 4 a frame to 32 and drops to 0 in the same frame the right one starts
    // back.
    EXPECT_EQ(lwep, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 32, 32, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.attacking, 0);
}

TEST_F(PlayerViewTest, WeaponChangeExchangesInTheSeventeenthFrameAndRestsInTheThirtySecond) {
    p.swapWep = true;
    p.weapon_next = 0;
    for (int f = 1; f <= 16; ++f) {
        p.StepWeapon();
        // The weapon is lowered 16 a frame while the old one stays in hand.
        EXPECT_EQ(p.rwep_offset, 16 * f);
        EXPECT_EQ(p.weapon_current, 1);
    }
    p.StepWeapon();
    EXPECT_EQ(p.weapon_current, 0);
    EXPECT_EQ(p.damage, 10);
    EXPECT_FALSE(p.swapWep);
    // The count starts at 17 because 17 steps have run. The offset is back at 0 in frame 32.
    int frame = 17;
    while (p.rwep_offset != 0 && frame < 100) {
        p.StepWeapon();
        ++frame;
    }
    EXPECT_EQ(frame, 32);

    struct Change {
        int to, damage;
    };
    // Damage follows the weapon taken: sword 20, staff 0, fists 10. Seventeen steps always reach
    // the exchange.
    for (const Change& c : {Change{1, 20}, Change{2, 0}, Change{0, 10}}) {
        p.swapWep = true;
        p.weapon_next = c.to;
        for (int f = 0; f < 17; ++f) p.StepWeapon();
        EXPECT_EQ(p.weapon_current, c.to);
        EXPECT_EQ(p.damage, c.damage);
    }
}

TEST_F(PlayerViewTest, HudNumbersStatsAndExperience) {
    p.hp = 1234;
    p.mp = 56;
    p.st_atk_b = 2;
    p.st_atk_t = 1200;
    p.xp = 150;
    // Health and magic sit on row 428, and the stats on rows 10 apart at x 412. The buff timer
    // shows in seconds of 60 frames, truncated: 1200 shows 20s and 1199 shows 19s.
    EXPECT_EQ(Hud(), (Strings{"30,428 1234", "140,428 56", "412,421 ATK:1+2(20s)", "412,431 DEF:1",
                              "412,441 ATKSPD:2", "412,451 150/200"}));
    p.st_atk_t = 1199;
    EXPECT_EQ(Hud()[2], "412,421 ATK:1+2(19s)");

    struct Xp {
        int lvl, xp;
        const char* want;
    };
    // The experience goal is the cost of the next level (200, 800, 1400). At level 3 the goal
    // shows as 0.
    for (const Xp& c : {Xp{1, 0, "412,451 0/800"}, Xp{2, 900, "412,451 900/1400"},
                        Xp{3, 4321, "412,451 4321/0"}}) {
        p.lvl = c.lvl;
        p.xp = c.xp;
        EXPECT_EQ(Hud()[5], c.want);
    }
}

TEST_F(PlayerViewTest, EyeIsTwoAboveTheFeetWithBobAndWater) {
    p.x = 4;
    p.y = 1;
    p.z = -6;
    // The eye is at the cell centre, half a unit on x and z, and 2 above the feet.
    EXPECT_FLOAT_EQ(p.Eye().x, 4.5f);
    EXPECT_FLOAT_EQ(p.Eye().y, 3);
    EXPECT_FLOAT_EQ(p.Eye().z, -5.5f);
    p.bob_offset = 0.125f;
    p.water_offset = 1.5f;
    // bob_offset is added and water_offset subtracted: 1 + 2 + 0.125 - 1.5 = 1.625.
    EXPECT_FLOAT_EQ(p.Eye().y, 1.625f);
}

}  // namespace
