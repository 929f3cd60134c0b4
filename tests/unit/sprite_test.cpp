#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Sprite.h"
#include "test_util.h"

namespace {
class SpriteTest : public testing::Test {
protected:
    void Register(const std::string& ident, unsigned width, unsigned height) {
        sf::Image img;
        img.create(width, height, sf::Color::White);
        const std::string path = dir.file(ident + ".png");
        ASSERT_TRUE(img.saveToFile(path));
        Assets::AddImage(path, ident);
    }
    // From an empty registry: the play tests leave their pictures ("terrain" among them)
    // registered for the whole run.
    void SetUp() override { Assets::Destroy(); }
    void TearDown() override { Assets::Destroy(); }
    TempDir dir;
    ScopedChdir cd{dir.path()};
};
}  // namespace

TEST_F(SpriteTest, FrameWidthRoundsDownButPickSplitsTheWholeStrip) {
    Register("even", 776, 8);
    Register("odd", 780, 8);
    Sprite even("even", 97), odd("odd", 97);
    EXPECT_EQ(even.w, 8);
    EXPECT_EQ(odd.w, 8);
    EXPECT_EQ(odd.h, 8);
    odd.SetFrame(96);
    const TexRect r = odd.Pick();
    EXPECT_FLOAT_EQ(r.Left, 96.0f / 97.0f);
    EXPECT_FLOAT_EQ(r.Right, 1.0f);
    EXPECT_EQ(r.Top, 0.0f);
    EXPECT_EQ(r.Bottom, 1.0f);
    EXPECT_EQ(even.GetName(), "Sprite");
}

TEST_F(SpriteTest, AnimationSteps) {
    Register("strip", 40, 10);
    struct Case { float speed; bool loop; int steps; int frame; };
    const Case cases[] = {
        {1.0f, true, 3, 3},   {1.0f, true, 4, 0},   // wraps after the last frame
        {0.1f, true, 9, 0},   {0.1f, true, 10, 1},  // every tenth step
        {0.3f, true, 4, 1},   {2.5f, true, 2, 2},   // never more than one frame a step
        {1.0f, false, 10, 3}, {0.0f, true, 50, 0},
    };
    for (const Case& c : cases) {
        Sprite s("strip", 4);
        s.SetSpeed(c.speed);
        s.SetLoop(c.loop);
        for (int i = 0; i < c.steps; ++i) s.Step();
        EXPECT_EQ(s.current_image, c.frame) << c.speed << " " << c.steps;
    }
    Sprite one("strip", 1);
    for (int i = 0; i < 5; ++i) one.Step();
    EXPECT_EQ(one.current_image, 0);

    Sprite stop("strip", 4);
    stop.SetLoop(false);
    for (int i = 0; i < 6; ++i) stop.Step();
    EXPECT_TRUE(stop.IsLastFrame());
    stop.SetFrame(0);
    stop.Step();
    EXPECT_EQ(stop.current_image, 1);
}

TEST_F(SpriteTest, MissingIdentifierThrows) {
    testing::internal::CaptureStderr();
    EXPECT_THROW(Sprite("nothing", 1), Exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No Image with name 'nothing' found!"),
              std::string::npos);
}

TEST_F(SpriteTest, EmptyImageGivesAnEmptySprite) {
    Assets::AddImage(dir.file("missing.png"), "gone");
    Sprite s("gone", 4);
    EXPECT_EQ(s.w, 0);
    EXPECT_EQ(s.h, 0);
    Tileset t("gone");
    t.Setup(16, 16);
    const TexRect r = t.BindTile(3, false);
    EXPECT_EQ(r.Right, 0.0f);
}

TEST_F(SpriteTest, TilesAreNumberedRowByRow) {
    Register("tiles", 64, 32);
    Tileset t("tiles");
    t.Setup(16, 16);
    EXPECT_EQ(t.GetTileWidth(), 16);
    const TexRect building = t.BindTile(5, true);
    EXPECT_EQ(building.Right, 0.0f);
    const TexRect r = t.BindTile(5, false);  // row 1, column 1
    EXPECT_FLOAT_EQ(r.Left, 0.25f);
    EXPECT_FLOAT_EQ(r.Top, 0.5f);
    EXPECT_FLOAT_EQ(r.Right, 0.5f);
    EXPECT_FLOAT_EQ(r.Bottom, 1.0f);
    EXPECT_EQ(t.GetName(), "Tileset");
}
