// The engine's window, text queue, status line and fade cycle, in a real window.
#define GL_GLEXT_PROTOTYPES
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Sprite.h"
#include "draw_fixture.h"
#include "shell/overlay.h"
#include "test_util.h"
// Last: its macros clash with the names of the libraries above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A 97-glyph strip of solid white 8x8 blocks: every glyph covers its whole cell.
void WriteBlockFont(const std::string& path) {
    sf::Image strip;
    strip.create(97 * 8, 8, sf::Color::White);
    ASSERT_TRUE(strip.saveToFile(path));
}

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        cd = std::make_unique<ScopedChdir>(dir.path());
        std::filesystem::create_directory("res");
        WriteBlockFont("res/spr_gamefont_strip97.png");
        WriteBlockFont("display.png");
        engine = FreshEngine();
        Assets::AddImage("display.png", "font_display");
    }
    void TearDown() override {
        delete engine;
        Assets::Destroy();
    }

    // Whether the pixel at window position (x, y), y downward, is lit after the last Render.
    // Under Xvfb the presented frame is copied, so the back buffer still holds it.
    bool Lit(int x, int y) {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadBuffer(GL_BACK);
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0] > 128;
    }

    void Frame(bool withText) {
        engine->Update();
        engine->go2D();
        if (withText) Engine::Print(600, 400, "", 1, 1, 1);
        engine->Render();
        glFinish();
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Engine* engine = nullptr;
};

}  // namespace

TEST_F(EngineTest, OpensTheWindowAndRegistersTheFontFirst) {
    EXPECT_EQ(&Engine::GetEngine(), engine);
    EXPECT_TRUE(engine->IsRunning());
    EXPECT_EQ(Assets::nt_images.at(0), "font game");
    EXPECT_EQ(Engine::fnt_sprite->GetWidth(), 8);
    EXPECT_EQ(Engine::c_font, Engine::fnt_sprite);
    EXPECT_EQ(engine->GetName(), "Engine");
}

TEST_F(EngineTest, GlyphsAdvanceByFrameWidthAndDescendersDrop) {
    engine->Update();
    engine->go2D();
    Engine::Print(100, 100, "gap", 1, 1, 1);
    engine->Render();
    glFinish();
    // "a" sits at x 108..116 from y 100; "g" and "p" beside it start 2 lower.
    EXPECT_TRUE(Lit(110, 100));
    EXPECT_FALSE(Lit(102, 100));
    EXPECT_TRUE(Lit(102, 102));
    EXPECT_FALSE(Lit(118, 101));
    EXPECT_TRUE(Lit(118, 109));
    EXPECT_FALSE(Lit(110, 109));
    EXPECT_FALSE(Lit(126, 104));  // nothing past the third glyph
    EXPECT_TRUE(Engine::message_queue.empty());
}

TEST_F(EngineTest, LinesKeepTheFontTheyWerePrintedWith) {
    Sprite wide("font_display", 97);
    wide.w = 16;  // owners widen the advance of their fonts this way
    Engine::SetFont(&wide);
    Engine::Print(0, 200, "ab", 1, 1, 1);
    Engine::SetFontDefault();
    ASSERT_EQ(Engine::message_queue.size(), 1u);
    EXPECT_EQ(Engine::message_queue[0].fnt, &wide);
    EXPECT_EQ(wide.framespeed, 0.0f);
    engine->Update();
    engine->go2D();
    engine->Render();
    glFinish();
    EXPECT_TRUE(Lit(30, 204));  // second glyph at x 16, drawn 16 wide
    EXPECT_FALSE(Lit(34, 204));
}

TEST_F(EngineTest, StatusLineCountsOnlyFramesWithText) {
    engine->SetSTMessage("HELLO", 2, true, false);
    Frame(false);
    EXPECT_EQ(engine->st_lifetime, 2);  // no text queued: no step
    Frame(true);
    EXPECT_EQ(engine->st_lifetime, 1);
    // Five characters centred on 320: from x 304, 8 apart, at y 2.
    EXPECT_TRUE(Lit(305, 3));
    EXPECT_TRUE(Lit(338, 3));
    EXPECT_FALSE(Lit(302, 3));
    EXPECT_FALSE(Lit(345, 3));
    Frame(true);
    EXPECT_EQ(engine->st_lifetime, 0);
    Frame(true);  // the next step hides it and frees the line
    EXPECT_FALSE(Lit(305, 3));
    EXPECT_TRUE(engine->st_swapout);
    EXPECT_EQ(engine->st_alpha, 0.0f);
}

TEST_F(EngineTest, StatusLineCentresForTheMenuSpace) {
    engine->SetSTMessage("HELLO!", 5, true, true);
    engine->Update();
    engine->go2DX();  // menu space: each unit is two pixels
    Engine::Print(0, 100, "", 1, 1, 1);
    engine->Render();
    glFinish();
    // Six characters centred on 160: from x 136 units, that is pixel 272.
    EXPECT_TRUE(Lit(273, 5));
    EXPECT_FALSE(Lit(270, 5));
}

TEST_F(EngineTest, FixedMessagesBlockOthersUntilTheyExpire) {
    engine->SetSTMessage("first", 100, true, false);
    engine->SetSTMessage("second", 100, true, false);
    EXPECT_EQ(engine->st_message, "second");
    engine->SetSTMessage("RUNE", 1, false, false);
    engine->SetSTMessage("dropped", 100, true, false);
    EXPECT_EQ(engine->st_message, "RUNE");
    Frame(true);  // shows its last frame
    engine->SetSTMessage("dropped", 100, true, false);
    EXPECT_EQ(engine->st_message, "RUNE");
    Frame(true);  // expires and frees the line
    engine->SetSTMessage("accepted", 100, true, false);
    EXPECT_EQ(engine->st_message, "accepted");
    // A forced message takes the line from a fixed one, and holds it only if fixed itself.
    engine->SetSTMessage("LAVA", 200, false, false);
    engine->ForceSTMessage("forced", 50, true, true);
    EXPECT_EQ(engine->st_message, "forced");
    EXPECT_EQ(engine->st_lifetime, 50);
    EXPECT_TRUE(engine->st_dmode);
    engine->SetSTMessage("after", 100, true, false);
    EXPECT_EQ(engine->st_message, "after");
}

// A tap that begins and ends between two frames: the window reports the press and the
// release while the key state, read when the frame asks, no longer shows it held. The
// press counts in the next frame only, for a key and a mouse button alike.
TEST_F(EngineTest, APressBetweenTwoFramesCountsInTheNextFrameOnly) {
    std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(x);
    const Window window = engine->window->getSystemHandle();
    auto send = [&](int type, long mask, auto fill) {
        XEvent ev{};
        ev.type = type;
        fill(ev);
        ASSERT_NE(XSendEvent(x.get(), window, False, mask, &ev), 0);
    };
    auto key = [&](XEvent& ev) {
        ev.xkey.display = x.get();
        ev.xkey.window = window;
        ev.xkey.root = DefaultRootWindow(x.get());
        ev.xkey.keycode = XKeysymToKeycode(x.get(), XK_space);
        ev.xkey.same_screen = True;
    };
    auto button = [&](XEvent& ev) {
        ev.xbutton.display = x.get();
        ev.xbutton.window = window;
        ev.xbutton.root = DefaultRootWindow(x.get());
        ev.xbutton.button = Button1;
        ev.xbutton.x = ev.xbutton.y = 100;
        ev.xbutton.same_screen = True;
    };
    send(KeyPress, KeyPressMask, key);
    send(KeyRelease, KeyReleaseMask, key);
    send(ButtonPress, ButtonPressMask, button);
    send(ButtonRelease, ButtonReleaseMask, button);
    XSync(x.get(), False);

    // The events reach the window's own connection within a few frames.
    bool space = false, left = false;
    for (int frame = 0; frame < 200 && !(space && left); ++frame) {
        Frame(false);
        space = space || engine->PressedThisFrame(sf::Keyboard::Space);
        left = left || engine->PressedThisFrame(sf::Mouse::Left);
    }
    EXPECT_TRUE(space);
    EXPECT_TRUE(left);
    EXPECT_FALSE(sf::Keyboard::isKeyPressed(sf::Keyboard::Space)) << "the key is not held";
    EXPECT_FALSE(engine->PressedThisFrame(sf::Keyboard::W)) << "a key never pressed";
    Frame(false);
    EXPECT_FALSE(engine->PressedThisFrame(sf::Keyboard::Space)) << "the frame after";
    EXPECT_FALSE(engine->PressedThisFrame(sf::Mouse::Left)) << "the frame after";
}

TEST_F(EngineTest, FadeOverlayCoversTheScreen) {
    Engine::Print(100, 100, "a", 1, 1, 1);
    engine->ff_alpha = 1;
    Frame(false);
    EXPECT_FALSE(Lit(101, 101));
    engine->ff_alpha = 0;
    engine->Update();
    engine->go2D();
    Engine::Print(100, 100, "a", 1, 1, 1);
    engine->Render();
    glFinish();
    EXPECT_TRUE(Lit(101, 101));
}

TEST_F(EngineTest, AClearFadeOverlayDrawsNothingAndLeavesTheFrameAsItWas) {
    // A frame of glyphs, presented as it used to be: the clear overlay drawn over it.
    auto frame = [&](float alpha, bool overlayByHand) {
        engine->ff_alpha = alpha;
        engine->Update();
        engine->go2D();
        glDisable(GL_DEPTH_TEST);  // as the frame loop leaves it
        for (int y = 0; y < 480; y += 40) Engine::Print(y, y, "abcdefgh", 1, 1, 1);
        GLuint query = 0, samples = 0;
        glGenQueries(1, &query);
        if (overlayByHand) {
            engine->Render();  // the glyphs, and the overlay if it is drawn
            engine->go2D();
            DrawOverlay(0, 0, 0, alpha);  // the whole window, blended as the fade overlay
        } else {
            glBeginQuery(GL_SAMPLES_PASSED, query);
            engine->Render();
            glEndQuery(GL_SAMPLES_PASSED);
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        }
        glDeleteQueries(1, &query);
        return std::make_pair(ReadFrame(), samples);
    };
    // At rest after a fade-in the overlay's alpha is a hair below 0.
    for (float alpha : {0.0f, -1.6e-7f}) {
        const auto drawn = frame(alpha, true);
        const auto skipped = frame(alpha, false);
        EXPECT_TRUE(drawn.first == skipped.first) << alpha;
        // Only the glyphs: a visible overlay adds the whole window.
        EXPECT_EQ(frame(0.5f, false).second, skipped.second + 640u * 480) << alpha;
    }

    // Without blending (no sprite drawn yet) even a clear overlay paints the frame black.
    engine->ff_alpha = 0;
    engine->Update();
    glDisable(GL_BLEND);
    GLuint query = 0, samples = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    engine->Render();
    glEndQuery(GL_SAMPLES_PASSED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    EXPECT_EQ(samples, 640u * 480);
}

TEST_F(EngineTest, FadeCycleFromRestAndFromBlack) {
    engine->ff_phase = 0;
    engine->ff_alpha = 0;
    std::vector<int> phases;
    for (int i = 0; i < 43; ++i) phases.push_back(engine->Fade());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(phases[i], 0) << i;
    EXPECT_EQ(phases[20], 1);
    for (int i = 21; i < 40; ++i) EXPECT_EQ(phases[i], 1) << i;
    EXPECT_EQ(phases[40], 2);
    EXPECT_EQ(phases[41], 0);
    EXPECT_EQ(phases[42], 0);
    EXPECT_GT(engine->ff_alpha, 0.0f);  // call 43 starts darkening again

    engine->ff_phase = 1;
    engine->ff_alpha = 1;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine->Fade(), 1) << i;
    EXPECT_LT(engine->ff_alpha, 0.0f);
    EXPECT_EQ(engine->Fade(), 2);
    const float alpha = engine->ff_alpha;
    EXPECT_EQ(engine->Fade(), 0);
    EXPECT_EQ(engine->ff_alpha, alpha);
}

TEST(EngineLifetimeTest, GetEngineThrowsWithoutAnEngine) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    Engine* kept = Engine::g_engine;  // the window other tests keep (TestEngine)
    Engine::g_engine = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_THROW(Engine::GetEngine(), Exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Message: Global Engine pointer not assigned!"),
              std::string::npos);
    Engine::g_engine = kept;
}

// The held state is read from the display once a frame however often the frame asks (each
// asking is a round trip): a key or button that goes down or up in the middle of a frame
// shows so from the next frame on.
TEST_F(EngineTest, TheHeldStateIsReadOnceAFrame) {
    std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(x);
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(x.get(), &event, &error, &major, &minor));
    // A key and a button that nothing else on a shared display reads.
    const KeyCode pause = XKeysymToKeycode(x.get(), XK_Pause);
    auto set = [&](bool down) {
        XTestFakeKeyEvent(x.get(), pause, down, CurrentTime);
        XTestFakeButtonEvent(x.get(), Button2, down, CurrentTime);
        XSync(x.get(), False);
    };
    auto held = [&] {
        return std::make_pair(engine->KeyHeld(sf::Keyboard::Pause),
                              engine->ButtonHeld(sf::Mouse::Middle));
    };
    const auto up = std::make_pair(false, false), down = std::make_pair(true, true);

    Frame(false);
    EXPECT_EQ(held(), up);
    set(true);
    EXPECT_TRUE(sf::Keyboard::isKeyPressed(sf::Keyboard::Pause)) << "the display has it held";
    EXPECT_EQ(held(), up) << "read already in this frame";
    Frame(false);
    EXPECT_EQ(held(), down);
    set(false);
    EXPECT_EQ(held(), down) << "read already in this frame";
    Frame(false);
    EXPECT_EQ(held(), up);
}
