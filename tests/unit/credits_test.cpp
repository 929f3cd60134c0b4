// The credits after the win: the page's fade-in, Space and the fade to black, the roll's
// timing, the way back to the title menu, and the bonus texts released into "./stuff/".
#include <gtest/gtest.h>

#include "game/player.h"
#include "play_fixture.h"
#include "shell/credits.h"
#include "shell/shell.h"
#include "textutil/Brin.h"
#include "tools/packer/PackWriter.h"

namespace fs = std::filesystem;

namespace {

const char* const kBonusFiles[] = {"Developers Notes.txt", "Design.txt",
                                   "Level Editing Readme.txt"};

void LoadPack(const std::string& path) {
    testing::internal::CaptureStdout();
    Assets::LoadPack(path);
    testing::internal::GetCapturedStdout();
}

class CreditsTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScopedImages fonts{{"font_dominican_half", "font_display"}};
    ScriptedInput input;
    TempDir dir;
    ScopedChdir cd{dir.path()};
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    MXLMap map;
    tPlayer player;
    ShellState s;
    const bool music = Assets::music;

    CreditsTest() {
        LoadBonusPack();
        s.engine = &engine;
        s.map = &map;
        s.player = &player;
        Assets::music = false;  // no end music to open
        // The final boss's fade has just turned at black: the page fades in.
        player.hasWon = true;
        engine.ff_phase = 1;
        engine.ff_alpha = 0.95f;
        stateMainMenu = false;
        stateGameMenu = true;
        map.isLoaded = true;
    }
    ~CreditsTest() override {
        EmptyPack();
        Assets::music = music;
        engine.ff_phase = 0;
        engine.ff_alpha = 0;
        stateMainMenu = true;
        stateGameMenu = false;
    }

    void LoadBonusPack() {
        EXPECT_EQ(WritePack("game.mpk", {{kBonusFiles[0], "notes"},
                                         {kBonusFiles[1], "design"},
                                         {kBonusFiles[2], "readme"}}),
                  "");
        LoadPack("game.mpk");
    }
    // The registry's pack is never emptied; one without entries replaces the test's.
    void EmptyPack() {
        if (WritePack("empty.mpk", {}).empty()) LoadPack("empty.mpk");
    }

    // Frames without Space until the page has faded in; returns how many.
    int FramesUntilPageAtRest() {
        int frames = 0;
        while (engine.ff_phase != 0 && frames < 100) {
            CreditsFrame(s, false);
            ++frames;
        }
        return frames;
    }

    // Frames from the one in which Space is first seen until the roll shows; returns how
    // many, that first frame included. Space is held for the first `held` frames.
    int FramesUntilRoll(int held) {
        for (int frame = 1; frame <= 100; ++frame) {
            if (CreditsFrame(s, frame <= held).roll) return frame;
        }
        return -1;
    }
};

TEST_F(CreditsTest, FirstFrameReleasesTheBonusTextsIntoStuffAndSetsTheTitleMenuNext) {
    ASSERT_FALSE(fs::exists("stuff"));
    const CreditsShown shown = CreditsFrame(s, false);
    EXPECT_TRUE(shown.page);
    EXPECT_FALSE(shown.roll);
    EXPECT_TRUE(s.playingCredMusic);
    EXPECT_EQ(ReadFile("stuff/Developers Notes.txt"), "notes");
    EXPECT_EQ(ReadFile("stuff/Design.txt"), "design");
    EXPECT_EQ(ReadFile("stuff/Level Editing Readme.txt"), "readme");
    for (const char* name : kBonusFiles) EXPECT_FALSE(fs::exists(name)) << name;

    EXPECT_TRUE(stateMainMenu);
    EXPECT_FALSE(stateGameMenu);
    EXPECT_FALSE(map.isLoaded);
    EXPECT_TRUE(player.hasWon);

    // Only once a run.
    fs::remove_all("stuff");
    CreditsFrame(s, false);
    EXPECT_FALSE(fs::exists("stuff"));
}

// Every text file the page names is one the win has just put into "./stuff/".
TEST_F(CreditsTest, ThePageNamesOnlyFilesItReleases) {
    Engine::message_queue.clear();
    const CreditsShown shown = CreditsFrame(s, false);
    ASSERT_TRUE(shown.page);
    Sprite half("font_dominican_half", 97), display("font_display", 97);
    QueueCreditsTexts(shown, s.credits.yoffset, half, display);
    int named = 0;
    for (const Engine::tr_message& line : Engine::message_queue) {
        if (Brin::lower(line.message).find(".txt") == std::string::npos) continue;
        SCOPED_TRACE(line.message);
        bool released = false;
        for (const auto& entry : fs::directory_iterator("stuff"))
            released = released || line.message.find(entry.path().filename().string()) !=
                                       std::string::npos;
        EXPECT_TRUE(released);
        ++named;
    }
    EXPECT_GE(named, 1);
    Engine::message_queue.clear();
}

TEST_F(CreditsTest, PageFadesInThenSpaceFadesToBlackAndTheRollRisesFromTheBottom) {
    // From the boss's 0.95 down by 0.05 a frame, then the cycle comes to rest.
    EXPECT_EQ(FramesUntilPageAtRest(), 21);
    EXPECT_LE(engine.ff_alpha, 0.0f);
    for (int f = 0; f < 50; ++f) EXPECT_TRUE(CreditsFrame(s, false).page);  // waits for Space
    EXPECT_EQ(s.credits.phase, 0);

    // Space: two steps darker in its frame, one a frame after, until black turns the cycle;
    // the roll starts in the frame after that, over the page's last frame.
    CreditsFrame(s, true);
    EXPECT_EQ(s.credits.fade, 1);
    EXPECT_NEAR(engine.ff_alpha, 0.1f, 1e-4);
    int frame = 1;
    CreditsShown shown;
    while (!(shown = CreditsFrame(s, false)).roll && frame < 100) ++frame;
    ++frame;
    EXPECT_EQ(frame, 21);
    EXPECT_TRUE(shown.page);
    EXPECT_EQ(s.credits.yoffset, 240.0f - 0.2f);
    EXPECT_EQ(s.credits.fade, 0);
    EXPECT_EQ(engine.ff_phase, 1);  // the roll fades in from black
    EXPECT_TRUE(player.hasWon);

    // From the roll's second frame on only the roll shows.
    shown = CreditsFrame(s, false);
    EXPECT_FALSE(shown.page);
    EXPECT_TRUE(shown.roll);
}

TEST_F(CreditsTest, RollStopsInIts2531stFrameWithTheEndInTheMiddle) {
    s.credits.phase = 1;
    s.credits.yoffset = 240.0f;
    for (int frame = 1; frame <= 2530; ++frame) CreditsFrame(s, false);
    EXPECT_GT(s.credits.yoffset, kRollEnd);
    CreditsFrame(s, false);
    EXPECT_EQ(s.credits.yoffset, kRollEnd);
    for (int frame = 0; frame < 100; ++frame) CreditsFrame(s, false);
    EXPECT_EQ(s.credits.yoffset, kRollEnd);  // "THE END..." rests at y 120
    EXPECT_TRUE(player.hasWon);

    CreditsFrame(s, true);
    EXPECT_FALSE(player.hasWon);  // the title menu runs from the next frame
    EXPECT_TRUE(stateMainMenu);
}

TEST_F(CreditsTest, SpaceHeldThroughTheFadeEndsTheRollInItsFirstFrame) {
    FramesUntilPageAtRest();
    EXPECT_EQ(FramesUntilRoll(100), 21);
    EXPECT_FALSE(player.hasWon);
}

TEST_F(CreditsTest, SpaceLetGoBeforeTheRollLeavesItRunning) {
    FramesUntilPageAtRest();
    EXPECT_EQ(FramesUntilRoll(20), 21);
    EXPECT_TRUE(player.hasWon);
}

TEST_F(CreditsTest, SpaceWhileThePageStillFadesInStartsTheRollAtOnce) {
    CreditsFrame(s, false);
    ASSERT_EQ(engine.ff_phase, 1);
    const CreditsShown shown = CreditsFrame(s, true);
    EXPECT_TRUE(shown.page);
    EXPECT_TRUE(shown.roll);  // no fade to black: the cycle already brightens
    EXPECT_FALSE(player.hasWon);
}

TEST_F(CreditsTest, ASecondWinGoesOnWithTheRollWithoutASecondRelease) {
    CreditsFrame(s, true);  // Space while the page fades in: the roll starts and ends at once
    ASSERT_FALSE(player.hasWon);
    ASSERT_EQ(s.credits.yoffset, 240.0f - 0.2f);
    fs::remove_all("stuff");

    player.hasWon = true;  // the boss falls again in the same run
    const CreditsShown shown = CreditsFrame(s, false);
    EXPECT_FALSE(shown.page);
    EXPECT_TRUE(shown.roll);
    EXPECT_EQ(s.credits.yoffset, 240.0f - 0.2f - 0.2f);
    EXPECT_FALSE(fs::exists("stuff"));
}

// The screen itself, drawn and presented in the engine's window.
TEST_F(CreditsTest, ScreenDrawsThePageAndTheRoll) {
    CreditsScreen(s);
    EXPECT_TRUE(Engine::message_queue.empty());  // printed and drawn in the frame
    s.credits.phase = 1;
    CreditsScreen(s);
    s.credits.yoffset = kRollEnd;
    CreditsScreen(s);
    EXPECT_TRUE(player.hasWon);
}

}  // namespace
