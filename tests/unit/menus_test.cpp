/*
 * Tests the shell's menu screens by feeding them frames of key states and comparing what they ask
 * of the world with the expected requests. RecordingWorld stands in for MenuWorld and turns each
 * sound, message, load, save, music, close and apply call into a short text in call order. It also
 * lets a test choose whether the player is dead and whether load and save requests succeed. The
 * globals stateMainMenu, stateGameMenu and current_map_index are shared with the code under test,
 * so the fixture sets them before each test and restores them after. Table-driven tests give each
 * case a fresh ShellState and world.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "shell/config.h"
#include "shell/menu_logic.h"
#include "shell/shell.h"
#include "test_util.h"

namespace {

// Builds the log text for a message request: the text in quotes, the lifetime, then " swap" and "
// menu" for the two flags. For example, Message("GAME LOADED", 200, true, false) gives "message
// 'GAME LOADED' 200 swap".
std::string Message(const std::string& text, int lifetime, bool swap, bool dscale) {
    return "message '" + text + "' " + std::to_string(lifetime) + (swap ? " swap" : "") +
           (dscale ? " menu" : "");
}

// Records the screens' requests as short texts, in order.
class RecordingWorld : public MenuWorld {
public:
    // One entry per request in call order. Tests compare the whole vector, so an extra, missing or
    // reordered call fails them.
    std::vector<std::string> log;
    void PlaySound(int index) override { log.push_back("sound " + std::to_string(index)); }
    void SetMessage(const std::string& text, int lifetime, bool swap, bool dscale) override {
        log.push_back(Message(text, lifetime, swap, dscale));
    }
    // The "forced " prefix lets a test tell a forced message from an ordinary one with the same
    // text.
    void ForceMessage(const std::string& text, int lifetime, bool swap, bool dscale) override {
        log.push_back("forced " + Message(text, lifetime, swap, dscale));
    }
    bool dead = false;  // what PlayerDead answers
    bool PlayerDead() override { return dead; }
    void LoadFirstLevel() override { log.push_back("load level 0"); }
    bool requestsWork = true;  // what the save requests answer
    // Both save requests log before answering, so a failed request still shows up in the log.
    bool LoadGame() override {
        log.push_back("load game");
        return requestsWork;
    }
    bool SaveGame() override {
        log.push_back("save game");
        return requestsWork;
    }
    void StopMusic() override { log.push_back("stop music"); }
    void CloseWindow() override { log.push_back("close"); }
    void ApplySettings() override { log.push_back("apply"); }
};

// Key states of one frame, written as letters: U D L R E(nter) X (escape) S(pace).
MenuKeys Keys(const std::string& held) {
    // Each letter sets one flag, and letters may combine in one frame. An empty string is a frame
    // with nothing held.
    MenuKeys k;
    for (char c : held) {
        switch (c) {
            case 'U': k.up = true; break;
            case 'D': k.down = true; break;
            case 'L': k.left = true; break;
            case 'R': k.right = true; break;
            case 'E': k.enter = true; break;
            case 'X': k.escape = true; break;
            case 'S': k.space = true; break;
            // A non-fatal failure, so a typo in a case table is reported instead of quietly
            // producing an empty frame.
            default: ADD_FAILURE() << "unknown key " << c;
        }
    }
    return k;
}

class MenusTest : public ::testing::Test {
protected:
    // Map index 3 lets a test see whether New Game reset it to 0.
    void SetUp() override {
        stateMainMenu = true;
        stateGameMenu = false;
        current_map_index = 3;
    }
    // Restores the globals so one test's menu state does not carry into the next test.
    void TearDown() override {
        stateMainMenu = true;
        stateGameMenu = false;
        current_map_index = 0;
    }
    ShellState s;
    t_Config config;
    RecordingWorld world;
};

// PressEdge acts only when the key goes down after being up, and the latch always follows the
// current key state. Frame 1 acts, frames 2 and 3 are held and do nothing, frame 4 releases, and
// frame 5 acts again.
TEST(MenuLatches, PressEdgeActsOncePerPress) {
    const std::vector<bool> down = {false, true, true, true, false, true, false};
    const std::vector<bool> acts = {false, true, false, false, false, true, false};
    bool latch = false;
    for (size_t f = 0; f < down.size(); ++f) {
        EXPECT_EQ(PressEdge(down[f], latch), acts[f]) << "frame " << f;
        EXPECT_EQ(latch, down[f]) << "frame " << f;
    }
}

// HeldRepeat acts on the press frame and on every second frame while held, so frames 0, 2 and 4
// act. Releasing at frame 5 resets the count, so frame 6 acts at once, and the latch is false
// after the final release.
TEST(MenuLatches, HeldRepeatActsEverySecondFrameFromThePress) {
    const std::vector<bool> down = {true, true, true, true, true, false, true, true, false, false};
    const std::vector<bool> acts = {true, false, true, false, true, false, true, false, false, false};
    bool latch = false;
    for (size_t f = 0; f < down.size(); ++f) EXPECT_EQ(HeldRepeat(down[f], latch), acts[f]) << f;
    EXPECT_FALSE(latch);
}

// Runs the title menu's frame rules (navigation, then Return) over a run of frames.
void TitleFrames(ShellState& s, MenuWorld& w, const std::vector<std::string>& frames) {
    // Both handlers share s. A Return that changes screens in TitleMenuKeys is seen by the next
    // frame's MenuNavigate.
    for (const std::string& f : frames) {
        MenuNavigate(s, Keys(f), TITLE_ROWS, w);
        TitleMenuKeys(s, Keys(f), w);
    }
}

// Each case counts one "sound 10" per move. For {"DU"} on row 2 of 7, Down goes to 3 and Up comes
// back to 2, which is two moves. For {"U","U","","U"} from row 1, the first Up reaches 0, the held
// Up does nothing, and the fresh Up wraps to 6.
TEST_F(MenusTest, NavigationMovesOncePerPressAndWraps) {
    struct Case {
        std::vector<std::string> frames;
        int start, rows, expected, moves;
    };
    const Case cases[] = {
        {{"D", "D", "D"}, 0, 5, 1, 1},              // held Down moves once
        {{"D", "", "D", "", "D"}, 0, 5, 3, 3},      // each press moves again
        {{"D"}, 4, 5, 0, 1},                        // past the last row to the first
        {{"U"}, 0, 4, 3, 1},                        // above the first row to the last
        {{"DU"}, 2, 7, 2, 2},                       // Down then Up in the same frame
        {{"U", "U", "", "U"}, 1, 7, 6, 2},
        {{"D"}, 5, 4, 0, 1},                        // a row left over from a longer menu
    };
    for (const Case& c : cases) {
        ShellState st;
        RecordingWorld w;
        st.menuSelect = c.start;
        for (const std::string& f : c.frames) MenuNavigate(st, Keys(f), c.rows, w);
        EXPECT_EQ(st.menuSelect, c.expected);
        EXPECT_EQ(w.log, std::vector<std::string>(c.moves, "sound 10"));
    }
}

// An empty frame does nothing. Space and Escape in the same frame both act: the game starts and
// the window closes.
TEST_F(MenusTest, IntroLeavesOnSpaceAndClosesOnEscape) {
    IntroKeys(s, Keys(""), world);
    EXPECT_FALSE(s.gamestarted);
    EXPECT_TRUE(world.log.empty());
    IntroKeys(s, Keys("SX"), world);
    EXPECT_TRUE(s.gamestarted);
    EXPECT_EQ(world.log, std::vector<std::string>{"close"});
}

// Return is held for two frames, so the log shows that the second frame does not act again. Each
// row's log and resulting state are listed per case.
TEST_F(MenusTest, TitleMenuChoices) {
    struct Case {
        int row;
        std::vector<std::string> log;
        bool mainMenu, inOptions, inHelp;
        int menuSelect;
    };
    const Case cases[] = {
        {0, {"sound 11", "load level 0", "message '' 0 swap"}, false, false, false, 0},
        {1, {"sound 11", "load game", "message 'GAME LOADED' 200 swap"}, false, false, false, 1},
        {2, {"sound 11"}, true, true, false, 0},
        {3, {"sound 11"}, true, false, true, 3},
        {4, {"sound 11", "close"}, true, false, false, 4},
    };
    for (const Case& c : cases) {
        // TEST_F runs SetUp only once per test, so each case resets the globals itself.
        SetUp();
        ShellState st;
        RecordingWorld w;
        st.menuSelect = c.row;
        // A page other than 0 shows that only the Help row resets it.
        st.helpPage = 5;
        // Starting true shows that only Load clears the game menu flag (row 1 expects false).
        stateGameMenu = true;
        TitleFrames(st, w, {"E", "E"});
        SCOPED_TRACE(c.row);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(stateMainMenu, c.mainMenu);
        EXPECT_EQ(st.inOptions, c.inOptions);
        EXPECT_EQ(st.inHelp, c.inHelp);
        EXPECT_EQ(st.menuSelect, c.menuSelect);
        // Only New Game resets the map index, from the fixture's 3 to 0.
        EXPECT_EQ(current_map_index, c.row == 0 ? 0 : 3);
        EXPECT_EQ(stateGameMenu, c.row != 1);
        EXPECT_EQ(st.helpPage, c.row == 3 ? 0 : 5);
    }
}

// Down, a release, then Down again reaches row 2, where Return opens options at row 0. That same
// Return is still held for three frames and must not toggle music. Only after a release does a
// fresh Return on row 0 turn music off.
TEST_F(MenusTest, ReturnThatOpensOptionsDoesNotActInThem) {
    config.music = true;
    TitleFrames(s, world, {"D", "", "D", "E"});
    ASSERT_TRUE(s.inOptions);
    EXPECT_EQ(s.menuSelect, 0);
    for (int f = 0; f < 3; ++f) OptionsKeys(s, config, Keys("E"), world);
    EXPECT_TRUE(config.music);
    OptionsKeys(s, config, Keys(""), world);
    OptionsKeys(s, config, Keys("E"), world);
    EXPECT_FALSE(config.music);
}

// Each visit starts with an empty frame so Escape is a fresh press. Leaving options resets the row
// to 0 and logs only "sound 11".
TEST_F(MenusTest, EscapeLeavesOptionsEveryTime) {
    for (int visit = 0; visit < 3; ++visit) {
        s.inOptions = true;
        s.menuSelect = 4;
        world.log.clear();
        OptionsKeys(s, config, Keys(""), world);
        OptionsKeys(s, config, Keys("X"), world);
        EXPECT_FALSE(s.inOptions) << visit;
        EXPECT_EQ(s.menuSelect, 0);
        EXPECT_EQ(world.log, std::vector<std::string>{"sound 11"});
        OptionsKeys(s, config, Keys("X"), world);  // still held back on the title menu
    }
}

// Every row applies the settings and then plays sound 11. Rows 0 to 2 toggle their switch from the
// fresh config's off state, and row 2 first logs the restart notice. Rows 3 and 5 change nothing.
// Row 6 (BACK) leaves options and resets the row to 0.
TEST_F(MenusTest, OptionsReturnByRow) {
    struct Case {
        int row;
        std::vector<std::string> log;
        bool music, sound, fullscreen, inOptions;
        int menuSelect;
    };
    // The trailing " menu" is the dscale flag that Message appends.
    const std::string restart = "message 'RESTART THE GAME FOR THAT TO TAKE EFFECT...' 200 swap menu";
    const Case cases[] = {
        {0, {"apply", "sound 11"}, true, false, false, true, 0},
        {1, {"apply", "sound 11"}, false, true, false, true, 1},
        {2, {restart, "apply", "sound 11"}, false, false, true, true, 2},
        {3, {"apply", "sound 11"}, false, false, false, true, 3},
        {5, {"apply", "sound 11"}, false, false, false, true, 5},
        {6, {"apply", "sound 11"}, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        ShellState st;
        t_Config cfg;
        RecordingWorld w;
        st.inOptions = true;
        st.menuSelect = c.row;
        OptionsKeys(st, cfg, Keys("E"), w);
        SCOPED_TRACE(c.row);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(cfg.music, c.music);
        EXPECT_EQ(cfg.sound, c.sound);
        EXPECT_EQ(cfg.fullscreen, c.fullscreen);
        EXPECT_EQ(st.inOptions, c.inOptions);
        EXPECT_EQ(st.menuSelect, c.menuSelect);
        // Return on any row leaves volume and brightness at the fresh config's values, 255 and 0.
        EXPECT_EQ(cfg.music_volume, 255);
        EXPECT_EQ(cfg.gamma, 0);
    }
}

// Right switches on and Left switches off, rather than toggling, with no sound. The fullscreen row
// logs the restart notice even when Left leaves it off as it was.
TEST_F(MenusTest, OptionsLeftAndRightSetTheSwitchesSilently) {
    struct Case {
        int row;
        std::string key;
        bool music, sound, fullscreen, restartNotice;
    };
    const Case cases[] = {
        {0, "R", true, false, false, false}, {0, "L", false, false, false, false},
        {1, "R", false, true, false, false}, {1, "L", false, false, false, false},
        {2, "R", false, false, true, true},  {2, "L", false, false, false, true},
    };
    for (const Case& c : cases) {
        ShellState st;
        t_Config cfg;
        RecordingWorld w;
        st.menuSelect = c.row;
        // Four held frames act once, because switches use a single press rather than the held
        // repeat.
        for (int f = 0; f < 4; ++f) OptionsKeys(st, cfg, Keys(c.key), w);  // acts once
        SCOPED_TRACE(std::to_string(c.row) + c.key);
        EXPECT_EQ(cfg.music, c.music);
        EXPECT_EQ(cfg.sound, c.sound);
        EXPECT_EQ(cfg.fullscreen, c.fullscreen);
        EXPECT_EQ(w.log.size(), c.restartNotice ? 1u : 0u);
    }
}

// Held keys step by one on the held repeat's frames. Nine frames act on frames 0, 2, 4, 6 and 8,
// so 250 rises five steps to 255, while eight frames give four steps, to 254. Volumes stay in 0 to
// 255 and brightness in 0 to 100. A value outside its range is pulled back only by the key
// pointing toward that range: 150 with Left steps to 148 in three frames (two acts), while 150
// with Right becomes 100.
TEST_F(MenusTest, HeldLeftAndRightStepTheValuesAndClamp) {
    struct Case {
        int row, start;
        std::string key;
        int frames, expected;
    };
    const Case cases[] = {
        {3, 250, "R", 9, 255},   // five steps in nine frames
        {3, 250, "R", 8, 254},
        {3, 250, "R", 30, 255},  // and stays there
        {4, 3, "L", 30, 0},
        {4, 100, "L", 1, 99},
        {5, 100, "R", 5, 100},   // full brightness cannot be raised
        {5, 150, "R", 1, 100},   // out of range from the settings file
        {5, -20, "L", 1, 0},
        {5, 150, "L", 3, 148},   // each key clamps only toward its own side
        {5, -20, "R", 3, -18},
        {6, 40, "R", 5, 40},     // BACK changes nothing
        {3, INT_MIN, "L", 1, 0},  // no overflow at the limits of an int
        {4, INT_MAX, "R", 1, 255},
    };
    for (const Case& c : cases) {
        ShellState st;
        t_Config cfg;
        RecordingWorld w;
        st.menuSelect = c.row;
        // Rows 5 and 6 both bind gamma, so the BACK case checks that brightness stays unchanged.
        int& value = c.row == 3 ? cfg.music_volume : c.row == 4 ? cfg.sound_volume : cfg.gamma;
        value = c.start;
        for (int f = 0; f < c.frames; ++f) OptionsKeys(st, cfg, Keys(c.key), w);
        EXPECT_EQ(value, c.expected) << "row " << c.row << " from " << c.start << " " << c.key;
        EXPECT_TRUE(w.log.empty());
    }
}

TEST_F(MenusTest, ReleasingAndPressingAgainStepsAtOnce) {
    s.menuSelect = 5;
    config.gamma = 50;
    // The frames act on R, then nothing (held), then a release, then R acts, R does nothing, and R
    // acts again. That is three steps, 50 to 53.
    for (const char* f : {"R", "R", "", "R", "R", "R"}) OptionsKeys(s, config, Keys(f), world);
    EXPECT_EQ(config.gamma, 53);
}

// A fresh config has all three switches off. "ON " keeps a trailing space and " NO" a leading one,
// so each pair has the same width. Numbers print as stored, even outside their ranges.
TEST_F(MenusTest, OptionsRowTexts) {
    t_Config c;
    EXPECT_EQ(OptionsRowText(c, 0), "MUSIC: OFF");
    EXPECT_EQ(OptionsRowText(c, 1), "SOUND: OFF");
    EXPECT_EQ(OptionsRowText(c, 2), "FULLSCREEN:  NO");
    c.music = c.sound = c.fullscreen = true;
    c.music_volume = -5;
    c.sound_volume = 300;
    c.gamma = 80;
    EXPECT_EQ(OptionsRowText(c, 0), "MUSIC: ON ");
    EXPECT_EQ(OptionsRowText(c, 1), "SOUND: ON ");
    EXPECT_EQ(OptionsRowText(c, 2), "FULLSCREEN: YES");
    EXPECT_EQ(OptionsRowText(c, 3), "MUSIC VOLUME: -5");
    EXPECT_EQ(OptionsRowText(c, 4), "SOUND VOLUME: 300");
    EXPECT_EQ(OptionsRowText(c, 5), "BRIGHTNESS: 80");
    EXPECT_EQ(OptionsRowText(c, 6), "BACK");
}

// Twenty frames alternating R and release give ten presses from page 0, which stop at page 7. Two
// held Left frames turn one page, and ten Left presses stop at 0. Escape leaves help with the Help
// row still selected.
TEST_F(MenusTest, HelpPagesTurnWithinOneToEightAndEscapeKeepsHelpSelected) {
    s.inHelp = true;
    s.menuSelect = 3;
    for (int f = 0; f < 20; ++f) HelpKeys(s, Keys(f % 2 ? "" : "R"));
    EXPECT_EQ(s.helpPage, 7);
    HelpKeys(s, Keys("L"));
    HelpKeys(s, Keys("L"));  // held: one page only
    EXPECT_EQ(s.helpPage, 6);
    for (int f = 0; f < 20; ++f) HelpKeys(s, Keys(f % 2 ? "" : "L"));
    EXPECT_EQ(s.helpPage, 0);
    HelpKeys(s, Keys("X"));
    EXPECT_FALSE(s.inHelp);
    EXPECT_EQ(s.menuSelect, 3);
}

// Over the death screen, SAVE GAME asks for no save and says why, even over a message that
// holds the line; the other rows do what they do in life.
TEST_F(MenusTest, PauseMenuChoices) {
    // Return is held for two frames, so the second frame must not act again. Row 0 resumes and row
    // 1 loads. Row 2 saves, or when the player is dead forces the refusal, and stays in the menu.
    // Row 3 stops the music and returns to the title at row 0. The order of sound and request in
    // the log differs by row.
    struct Case {
        bool dead;
        int row;
        std::vector<std::string> log;
        bool gameMenu, mainMenu;
        int menuSelect;
    };
    const Case cases[] = {
        {false, 0, {"message '' 0 swap", "sound 11"}, false, false, 0},
        {false, 1, {"sound 11", "load game", "message 'GAME LOADED' 200 swap"}, false, false, 1},
        {false, 2, {"save game", "message 'GAME SAVED' 200 swap menu", "sound 11"}, true, false, 2},
        {false, 3, {"sound 11", "stop music"}, false, true, 0},
        {true, 0, {"message '' 0 swap", "sound 11"}, false, false, 0},
        {true, 1, {"sound 11", "load game", "message 'GAME LOADED' 200 swap"}, false, false, 1},
        {true, 2, {"forced message 'A DEAD HERO CANNOT BE SAVED' 200 swap menu", "sound 11"}, true,
         false, 2},
        {true, 3, {"sound 11", "stop music"}, false, true, 0},
    };
    for (const Case& c : cases) {
        ShellState st;
        RecordingWorld w;
        w.dead = c.dead;
        stateMainMenu = false;
        stateGameMenu = true;
        st.menuSelect = c.row;
        PauseMenuKeys(st, Keys("E"), w);
        PauseMenuKeys(st, Keys("E"), w);
        SCOPED_TRACE((c.dead ? "dead, row " : "alive, row ") + std::to_string(c.row));
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(stateGameMenu, c.gameMenu);
        EXPECT_EQ(stateMainMenu, c.mainMenu);
        EXPECT_EQ(st.menuSelect, c.menuSelect);
    }
}

// With kbEscape already set, the first Escape frame is not a fresh press and the menu stays. After
// a release, Escape closes it and clears the message.
TEST_F(MenusTest, EscapeThatOpensThePauseMenuDoesNotCloseIt) {
    stateMainMenu = false;
    stateGameMenu = true;
    s.kbEscape = true;  // the in-game view took the press that opened the menu
    PauseMenuKeys(s, Keys("X"), world);
    EXPECT_TRUE(stateGameMenu);
    PauseMenuKeys(s, Keys(""), world);
    PauseMenuKeys(s, Keys("X"), world);
    EXPECT_FALSE(stateGameMenu);
    EXPECT_EQ(world.log, std::vector<std::string>{"message '' 0 swap"});
}

TEST(MenuCursor, OffsetsByRow) {
    // Each menu kind has its own table of cursor offsets by row. Rows 2 and 6 of Options differ by
    // more than a constant step, so the values come from a table rather than a formula.
    EXPECT_EQ(CursorOffset(MenuKind::Title, 2), 79);
    EXPECT_EQ(CursorOffset(MenuKind::Options, 3), -4);
    EXPECT_EQ(CursorOffset(MenuKind::Options, 6), 104);
    EXPECT_EQ(CursorOffset(MenuKind::Pause, 2), 62);
    // Row 9 is past the pause menu's rows, and the test expects it to give 104.
    EXPECT_EQ(CursorOffset(MenuKind::Pause, 9), 104);  // a stale row stays inside the table
}

// A request that failed says so where success would have: play goes on after a failed
// load, the pause menu stays after a failed save.
TEST_F(MenusTest, FailedRequestsSaySoInsteadOfSuccess) {
    // With requestsWork false, each case presses Return once on the given row.
    struct Case {
        bool title;  // else the pause menu
        int row;
        std::vector<std::string> log;
        bool gameMenu;
    };
    const Case cases[] = {
        {true, 1, {"sound 11", "load game", "message 'COULD NOT LOAD THE GAME' 200 swap"}, false},
        {false, 1, {"sound 11", "load game", "message 'COULD NOT LOAD THE GAME' 200 swap"}, false},
        {false, 2, {"save game", "message 'COULD NOT SAVE THE GAME' 200 swap menu", "sound 11"}, true},
    };
    for (const Case& c : cases) {
        ShellState st;
        RecordingWorld w;
        w.requestsWork = false;
        // A title case starts on the main menu, and a failed load still leaves it, as a successful
        // one does.
        stateMainMenu = c.title;
        stateGameMenu = !c.title;
        st.menuSelect = c.row;
        if (c.title)
            TitleMenuKeys(st, Keys("E"), w);
        else
            PauseMenuKeys(st, Keys("E"), w);
        SCOPED_TRACE(std::to_string(c.title) + " row " + std::to_string(c.row));
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(stateGameMenu, c.gameMenu);
        EXPECT_FALSE(stateMainMenu);
    }
}

}  // namespace
