/*
 * Checks sprites and tilesets against pictures made on the spot: frame sizes and texture
 * rectangles, animation stepping, what an unknown or unreadable picture gives, and how a sprite
 * draws in a real window. Each picture is saved in a temporary folder and registered under an
 * identifier before a Sprite or Tileset is built from that identifier. The registry is emptied
 * around every test. The drawing test draws each frame through Sprite::Draw and through a one-quad
 * reference under fog, over striped colour, and compares the pixels read back.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <string>
#include <utility>
#include <vector>

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Sprite.h"
#include "draw_fixture.h"
#include "test_util.h"

namespace {
class SpriteTest : public testing::Test {
protected:
    // Saves a plain white picture of the given size as a PNG named after the identifier and
    // registers it; the assertion ends the test if saving fails.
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
    // Declared before cd, so the old working directory is restored before the folder is removed.
    TempDir dir;
    ScopedChdir cd{dir.path()};
};
}  // namespace

// 776 / 97 is exactly 8 and 780 / 97 is about 8.04, so both frames are 8 wide. Yet the last frame
// of the wider strip still ends at 1.0, so Pick divides the whole texture into 97 equal parts
// rather than stepping 8 pixels.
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
    // Speed is added up step by step: at 0.3, four steps reach 1.2, frame 1. Without looping the
    // frame stops at 3, the last of four, and at speed 0 it never moves.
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
    // A single frame has nothing to step to.
    Sprite one("strip", 1);
    for (int i = 0; i < 5; ++i) one.Step();
    EXPECT_EQ(one.current_image, 0);

    Sprite stop("strip", 4);
    stop.SetLoop(false);
    for (int i = 0; i < 6; ++i) stop.Step();
    EXPECT_TRUE(stop.IsLastFrame());
    // Setting a frame by hand lets a stopped, non-looping animation run on from there.
    stop.SetFrame(0);
    stop.Step();
    EXPECT_EQ(stop.current_image, 1);
}

// An identifier never registered throws Exception and names itself on standard error, which is
// captured to check the report.
TEST_F(SpriteTest, MissingIdentifierThrows) {
    testing::internal::CaptureStderr();
    EXPECT_THROW(Sprite("nothing", 1), Exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No Image with name 'nothing' found!"),
              std::string::npos);
}

TEST_F(SpriteTest, EmptyImageGivesAnEmptySprite) {
    // A path with no file behind it is still registered under "gone", so the sprite and tileset
    // below find the identifier but get an empty picture.
    Assets::AddImage(dir.file("missing.png"), "gone");
    Sprite s("gone", 4);
    EXPECT_EQ(s.w, 0);
    EXPECT_EQ(s.h, 0);
    Tileset t("gone");
    t.Setup(16, 16);
    const TexRect r = t.BindTile(3, false);
    EXPECT_EQ(r.Right, 0.0f);
}

// 64 by 32 in 16-pixel tiles is four columns and two rows; tile 5 is 5 / 4 = row 1 and 5 % 4 =
// column 1, so left 16/64 and top 16/32.
TEST_F(SpriteTest, TilesAreNumberedRowByRow) {
    Register("tiles", 64, 32);
    Tileset t("tiles");
    t.Setup(16, 16);
    EXPECT_EQ(t.GetTileWidth(), 16);
    // With the second argument true, the rectangle comes back with a zero right edge.
    const TexRect building = t.BindTile(5, true);
    EXPECT_EQ(building.Right, 0.0f);
    const TexRect r = t.BindTile(5, false);  // row 1, column 1
    EXPECT_FLOAT_EQ(r.Left, 0.25f);
    EXPECT_FLOAT_EQ(r.Top, 0.5f);
    EXPECT_FLOAT_EQ(r.Right, 0.5f);
    EXPECT_FLOAT_EQ(r.Bottom, 1.0f);
    EXPECT_EQ(t.GetName(), "Tileset");
}

namespace {

// A sprite drawn in a real window over stripes of colour.
class SpriteDrawTest : public testing::Test {
   protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    // Made after the folder and the directory switch, by member order; TearDown deletes it before
    // the registry is emptied.
    Engine* engine = FreshEngine();

    void TearDown() override {
        delete engine;
        Assets::Destroy();
    }

    // Thirty-two untextured stripes 20 pixels wide fill 640 by 480, so the sprite has something to
    // differ from and blend over; texturing is turned back on for the sprite.
    void Background() {
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        for (int x = 0; x < 640; x += 20) {
            glColor4f(x / 640.0f, 0.5f, 1 - x / 640.0f, 1);
            glVertex2i(x, 0);
            glVertex2i(x + 20, 0);
            glVertex2i(x + 20, 480);
            glVertex2i(x, 480);
        }
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }

    // The frame as one quad, as sprites have always been drawn.
    static void WholeQuad(Sprite& sprite, int x, int y) {
        TexRect t = sprite.Pick();
        if (sprite.flip_x) std::swap(t.Left, t.Right);
        if (sprite.flip_y) std::swap(t.Top, t.Bottom);
        sprite.Bind();
        glLoadIdentity();
        glColor4f(1, 1, 1, sprite.alpha);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBegin(GL_QUADS);
        glTexCoord2f(t.Left, t.Top);
        glVertex2i(x, y);
        glTexCoord2f(t.Right, t.Top);
        glVertex2i(x + sprite.w, y);
        glTexCoord2f(t.Right, t.Bottom);
        glVertex2i(x + sprite.w, y + sprite.h);
        glTexCoord2f(t.Left, t.Bottom);
        glVertex2i(x, y + sprite.h);
        glEnd();
    }
};

}  // namespace

TEST_F(SpriteDrawTest, OnlyTheBandsThatShowAreDrawnWithoutFogAndThePictureStays) {
    // Two frames of 48 by 40, each a slanting stroke, partly see-through, in a clear field.
    sf::Image img;
    img.create(96, 40, sf::Color::Transparent);
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < 48; ++x) {
            // Frame 0 is a band from the top left, x between y - 3 and y + 5, with every third
            // column half see-through; frame 1, 48 pixels right, is opaque where x + y is 40 to
            // 44.
            if (x + 3 >= y && x <= y + 5)
                img.setPixel(x, y, sf::Color(x * 5, y * 6, 200, x % 3 == 0 ? 128 : 255));
            if (x + y >= 40 && x + y <= 44) img.setPixel(48 + x, y, sf::Color(250, x * 5, y, 255));
        }
    ASSERT_TRUE(img.saveToFile(dir.file("stroke.png")));
    Assets::AddImage(dir.file("stroke.png"), "stroke");
    Sprite sprite("stroke", 2);
    // Speed 0 keeps each case's frame from moving while the engine updates.
    sprite.SetSpeed(0);
    struct Case {
        int frame;
        bool flip_x, flip_y, doubled, alpha_test;
        float alpha;
    };
    const Case cases[] = {{0, false, false, false, true, 1},  {1, false, false, false, true, 1},
                          {0, true, false, false, true, 1},   {0, false, true, false, false, 1},
                          {1, true, true, false, false, 0.5f}, {0, false, false, true, true, 1},
                          {0, true, true, true, false, 1}};
    for (const Case& c : cases) {
        sprite.SetFrame(c.frame);
        sprite.flip_x = c.flip_x;
        sprite.flip_y = c.flip_y;
        sprite.alpha = c.alpha;
        // One picture per way: the background alone, with Sprite::Draw, and with the fogged
        // reference quad.
        std::vector<unsigned char> pictures[3];
        for (int way = 0; way < 3; ++way) {
            engine->Update();
            // The doubled cases use go2DX and so expect more than 400 changed pixels instead of
            // 100.
            c.doubled ? engine->go2DX() : engine->go2D();
            if (c.alpha_test) {
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(GL_GREATER, 0);
            } else {
                glDisable(GL_ALPHA_TEST);
            }
            Background();
            if (way == 1) sprite.Draw(101, 57);
            if (way == 2) {
                // As sprites were drawn in play: in the fog the 3D view turns on, which is
                // nil where the 2D layer lies, at the eye.
                const GLfloat colour[4] = {0.3f, 0.2f, 0.1f, 1};
                glFogi(GL_FOG_MODE, GL_EXP2);
                glFogf(GL_FOG_DENSITY, 0.1f);
                glFogfv(GL_FOG_COLOR, colour);
                glEnable(GL_FOG);
                WholeQuad(sprite, 101, 57);
                glDisable(GL_FOG);
            }
            pictures[way] = ReadFrame();
            engine->Render();
        }
        // The case's index, from its place in the array, names a failing case.
        const std::string which = std::to_string(&c - cases);
        // The sprite must change the picture, and Draw must match the fogged reference exactly.
        EXPECT_GT(Differing(pictures[0], pictures[1]), c.doubled ? 400u : 100u) << which;
        EXPECT_EQ(Differing(pictures[1], pictures[2]), 0u) << which;
    }
    // Alpha testing is switched off so later tests do not inherit it from the last case.
    glDisable(GL_ALPHA_TEST);
}
