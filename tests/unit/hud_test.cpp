// The HUD strip and the clip that keeps the 3D view off the window rows it covers.
#include "shell/hud.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <memory>
#include <vector>

#include "shell/overlay.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Sprite.h"
#include "draw_fixture.h"
#include "test_util.h"

namespace {

class HudTest : public testing::Test {
   protected:
    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Engine* engine = nullptr;

    void SetUp() override {
        cd = std::make_unique<ScopedChdir>(dir.path());
        engine = FreshEngine();
    }
    void TearDown() override {
        delete engine;
        Assets::Destroy();
    }

    // A 640 by 80 strip in bands of colour; `alpha` at one pixel.
    std::unique_ptr<Sprite> Strip(const std::string& ident, sf::Uint8 alpha) {
        sf::Image img;
        img.create(640, 80);
        for (unsigned y = 0; y < 80; ++y)
            for (unsigned x = 0; x < 640; ++x)
                img.setPixel(x, y, sf::Color(x % 256, 40 + y, 200 - y, 255));
        img.setPixel(300, 40, sf::Color(10, 20, 30, alpha));
        EXPECT_TRUE(img.saveToFile(dir.file(ident + ".png")));
        Assets::AddImage(dir.file(ident + ".png"), ident);
        return std::make_unique<Sprite>(ident, 1);
    }

    // A 3D view that fills the window in shades, clipped or not, then a tint over the
    // whole space and a picture that reaches under the strip, as the flashes and the
    // weapon are drawn, then the strip. Returns what is drawn before the strip and the
    // frame after it.
    std::pair<std::vector<unsigned char>, std::vector<unsigned char>> Frame(Sprite& hud,
                                                                            bool clip) {
        engine->Update();
        engine->go3D();
        if (clip) ClipAboveHudStrip(hud, *engine);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBegin(GL_QUADS);
        glColor3f(1, 0, 0);
        glVertex3f(-5, -5, -2);
        glColor3f(0, 1, 0);
        glVertex3f(5, -5, -2);
        glColor3f(0, 0, 1);
        glVertex3f(5, 5, -2);
        glColor3f(1, 1, 0);
        glVertex3f(-5, 5, -2);
        glEnd();
        engine->go2D();
        // As in the game: later 2D pictures go over earlier ones, and the tint is blended
        // with the function sprites leave set.
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawOverlay(0, 0, 1, 0.5f);
        Sprite weapon("HUD", 1);
        weapon.Draw(-320, 380);
        const std::vector<unsigned char> view = ReadFrame();
        glDisable(GL_SCISSOR_TEST);
        DrawHudStrip(hud);
        const std::vector<unsigned char> frame = ReadFrame();
        engine->Render();
        return {view, frame};
    }
};

// Lit pixels in window rows first_row (from the bottom) up to end_row.
size_t LitRows(const std::vector<unsigned char>& rgb, int first_row, int end_row) {
    size_t lit = 0;
    for (int row = first_row; row < end_row; ++row)
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = &rgb[(row * 640 + x) * 3];
            lit += (p[0] | p[1] | p[2]) != 0;
        }
    return lit;
}

TEST_F(HudTest, AnOpaqueStripKeepsTheViewAndWhatGoesOverItOffItsRowsAndTheFrameIsTheSame) {
    std::unique_ptr<Sprite> hud = Strip("HUD", 255);
    const auto whole = Frame(*hud, false);
    const auto clipped = Frame(*hud, true);
    EXPECT_EQ(LitRows(whole.first, 0, 80), 640u * 80);
    EXPECT_EQ(LitRows(clipped.first, 0, 80), 0u);  // nothing drawn under the strip
    EXPECT_EQ(LitRows(clipped.first, 80, 480), 640u * 400);
    EXPECT_TRUE(whole.second == clipped.second);
}

TEST_F(HudTest, AStripThatLetsAnythingThroughClipsNothing) {
    std::unique_ptr<Sprite> see = Strip("HUD", 128);
    ClipAboveHudStrip(*see, *engine);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    std::unique_ptr<Sprite> faint = Strip("HUD_FAINT", 255);
    faint->alpha = 0.5f;
    ClipAboveHudStrip(*faint, *engine);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    std::unique_ptr<Sprite> raised = Strip("HUD_RAISED", 255);
    raised->SetOrigin(0, 10);  // its bottom rows no longer reach the window's bottom
    ClipAboveHudStrip(*raised, *engine);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(HudTest, TheClipScalesWithTheWindow) {
    std::unique_ptr<Sprite> hud = Strip("HUD", 255);
    struct Case {
        int width, height;
        GLint box[4];
    };
    // The strip's 80 rows of 480, rounded to whole window rows it covers.
    const Case cases[] = {{640, 480, {0, 80, 640, 400}},
                          {800, 600, {0, 100, 800, 500}},
                          {640, 500, {0, 83, 640, 417}}};
    for (const Case& c : cases) {
        engine->iwidth = c.width;
        engine->iheight = c.height;
        ClipAboveHudStrip(*hud, *engine);
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.box[i]) << c.width << "x" << c.height;
        glDisable(GL_SCISSOR_TEST);
    }
    engine->iwidth = 640;
    engine->iheight = 480;
}

}  // namespace
