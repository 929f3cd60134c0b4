// The title menu's screen and the fade-in it finishes after the intro.
#include <gtest/gtest.h>

#include <memory>

#include "game/player.h"
#include "play_fixture.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

class TitleScreenTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScopedImages menuImages{{"font_dominican", "font_dominican_half", "selector"}};
    ScriptedInput input;
    TempDir dir;
    ScopedChdir cd{dir.path()};  // no save.dat here: LOAD GAME fails, play goes on
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    MXLMap map;
    tPlayer player;
    ShellState s;
    std::unique_ptr<Sprite> title{new Sprite("font_dominican", 1)};
    std::unique_ptr<Sprite> item{new Sprite("font_dominican_half", 1)};
    std::unique_ptr<Sprite> cursor{new Sprite("selector", 1)};

    TitleScreenTest() {
        s.engine = &engine;
        s.map = &map;
        s.player = &player;
        s.font_dominican = title.get();
        s.font_dominican_half = item.get();
        s.selector = cursor.get();
        // The intro was left early: the fade-in from black still runs.
        engine.ff_phase = 1;
        engine.ff_alpha = 0.6f;
        s.menuSelect = 1;  // LOAD GAME
    }
    ~TitleScreenTest() override {
        stateMainMenu = true;
        stateGameMenu = false;
        Engine::SetFontDefault();
    }
};

TEST_F(TitleScreenTest, TheTitleGoesOnWithTheFadeIn) {
    TitleMenu(s);
    EXPECT_TRUE(stateMainMenu);
    EXPECT_NEAR(engine.ff_alpha, 0.55f, 1e-6);
    EXPECT_EQ(engine.ff_phase, 1);
}

// Chosen in the title's first frames, play would otherwise stay dimmed for good: nothing
// in play goes on with the title's fade-in.
TEST_F(TitleScreenTest, PlayChosenDuringTheFadeInStartsUndimmed) {
    input.keys = {sf::Keyboard::Return};
    testing::internal::CaptureStderr();  // the missing save's report
    TitleMenu(s);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(stateMainMenu);
    EXPECT_EQ(engine.ff_alpha, 0);
    EXPECT_EQ(engine.ff_phase, 0);
}

}  // namespace
