// The pickup list: reach, removal, images of the type codes, drawing.
#include <gtest/gtest.h>

#include <SFML/OpenGL.hpp>

#include "game/billboard.h"
#include "game/item/pickup.h"
#include "game/projectiles.h"
#include "play_fixture.h"
#include "talmoor/engine/Sprite.h"

namespace {

class PickupsTest : public ::testing::Test {
protected:
    ThingImages images;
    tPickups list;

    t_pickup* At(float x, float y, float z, int code = 3) {
        t_pickup* p = MakePickup(MXVector(x, y, z), code);
        list.Add(p);
        return p;
    }
};

TEST_F(PickupsTest, TypeCodesAndTheirImages) {
    const char* const images[] = {"SPR_FLASK_HP",      "SPR_FLASK_MP",     "SPR_BOOST_ATKSPEED",
                                  "SPR_BOOST_ATK",     "SPR_BOOST_DEF",    "SPR_BOTTLE_HP",
                                  "SPR_BOTTLE_MP",     "SPR_RUNE_ICEBOLT", "SPR_RUNE_DARKBOLT",
                                  "SPR_RUNE_HEALING",  "SPR_RUNE_QUICKSILVER",
                                  "SPR_RUNE_IRONSKIN", "SPR_GOLDKEY"};
    const int codes[] = {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
    for (int i = 0; i < 13; ++i) {
        ASSERT_STREQ(PickupImage(codes[i]), images[i]) << codes[i];
        std::unique_ptr<t_pickup> p(MakePickup(MXVector(1, 2, 3), codes[i]));
        EXPECT_EQ(p->type, codes[i]);
        EXPECT_EQ(p->dead, 0);
        EXPECT_EQ(p->sprite->image, Assets::GetImage(images[i]));
        EXPECT_EQ(p->sprite->Images(), 1);
    }
    for (int code : {-1, 0, 1, 2, 10, 17, 1000}) {
        EXPECT_EQ(PickupImage(code), nullptr) << code;
        EXPECT_EQ(MakePickup(MXVector(), code), nullptr) << code;
    }
}

TEST_F(PickupsTest, IsHitGivesTheFirstWithinReachByPlanDistanceAlone) {
    t_pickup* far = At(9, 0, 9);
    t_pickup* high = At(1.5f, 5, 1);  // on a ledge above: height is not looked at
    t_pickup* low = At(1, -3, 1.5f);
    for (t_pickup* p : {far, high, low}) ASSERT_NE(p, nullptr);
    EXPECT_EQ(list.IsHit(MXVector(1, 0, 1), 1), high);
    high->dead = 1;
    EXPECT_EQ(list.IsHit(MXVector(1, 0, 1), 1), high);  // nor the dead flag
    EXPECT_EQ(list.IsHit(MXVector(1, 0, 2.2f), 1), low);
    EXPECT_EQ(list.IsHit(MXVector(1, 0, 2.5f), 1), nullptr);  // exactly at the radius is out
    EXPECT_EQ(list.IsHit(MXVector(9, 0, 9), 0), nullptr);
}

TEST_F(PickupsTest, UpdateRemovesTakenPickupsAndKeepsTheOrder) {
    t_pickup* a = At(1, 0, 1);
    t_pickup* b = At(2, 0, 2);
    t_pickup* c = At(3, 0, 3);
    t_pickup* d = At(4, 0, 4);
    b->dead = 1;
    d->dead = 2;
    MXLMap unused;
    list.Update(unused);
    EXPECT_EQ(list.ls_p, (std::vector<t_pickup*>{a, c}));
    list.Update(unused);
    EXPECT_EQ(list.ls_p.size(), 2u);
}

// Something added without a sprite (a save loader's or an enemy's mistake) is skipped, not
// drawn through a null pointer; the same for projectiles.
TEST_F(PickupsTest, DrawingSkipsThingsWithoutASprite) {
    ScopedEngine engine;
    list.Add(new t_pickup(MXVector(1, 0, 1), 3, nullptr));
    At(2, 0, 2);
    tProjectiles shots;
    shots.Add(new t_projectile(MXVector(), MXVector(), 0, 10, 0.2f, 10, nullptr));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    shots.Render(CellSight());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    list.Render(CellSight());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));  // the pickup with a sprite was drawn
}

// The billboard is a grunt's picture held still, however often it is stepped.
TEST_F(PickupsTest, ABillboardHoldsTheGruntsFirstFrameStill) {
    ScopedImages grunt({"ENM_GRUNT"});
    Billboard board(MXVector(2, 0, 3));
    EXPECT_FLOAT_EQ(board.pos.z, 3);
    EXPECT_EQ(board.rotation, 0);
    ASSERT_NE(board.spr, nullptr);
    EXPECT_EQ(board.spr->image, Assets::GetImage("ENM_GRUNT"));
    EXPECT_EQ(board.spr->Images(), 1);
    for (int i = 0; i < 5; ++i) board.spr->Step();
    EXPECT_EQ(board.spr->CurrentIndex(), 0);
}

}  // namespace
