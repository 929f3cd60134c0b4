#include "shell/menu_logic.h"

#include <algorithm>

#include "game/input.h"
#include "shell/config.h"
#include "shell/shell.h"

MenuKeys ReadMenuKeys() {
    using K = sf::Keyboard;
    MenuKeys k;
    k.up = KeyDown(K::Up);
    k.down = KeyDown(K::Down);
    k.left = KeyDown(K::Left);
    k.right = KeyDown(K::Right);
    k.enter = KeyDown(K::Return);
    k.escape = KeyDown(K::Escape);
    k.space = KeyDown(K::Space);
    return k;
}

bool PressEdge(bool down, bool& latch) {
    const bool act = down && !latch;
    latch = down;
    return act;
}

bool HeldRepeat(bool down, bool& latch) {
    if (!down) {
        latch = false;
        return false;
    }
    const bool act = !latch;
    latch = !latch;
    return act;
}

void MenuNavigate(ShellState& s, const MenuKeys& k, int rows, MenuWorld& w) {
    if (PressEdge(k.down, s.kbDown)) {
        if (++s.menuSelect > rows - 1) s.menuSelect = 0;
        w.PlaySound(SOUND_MENU_MOVE);
    }
    if (PressEdge(k.up, s.kbUp)) {
        if (--s.menuSelect < 0) s.menuSelect = rows - 1;
        w.PlaySound(SOUND_MENU_MOVE);
    }
}

int CursorOffset(MenuKind menu, int row) {
    static const int title[TITLE_ROWS] = {28, 62, 79, 104, 104};
    static const int options[OPTIONS_ROWS] = {55, 55, 13, -4, -4, 28, 104};
    static const int pause[PAUSE_ROWS] = {28, 62, 62, 104};
    switch (menu) {
        case MenuKind::Title: return title[std::clamp(row, 0, TITLE_ROWS - 1)];
        case MenuKind::Options: return options[std::clamp(row, 0, OPTIONS_ROWS - 1)];
        case MenuKind::Pause: break;
    }
    return pause[std::clamp(row, 0, PAUSE_ROWS - 1)];
}

std::string OptionsRowText(const t_Config& c, int row) {
    switch (row) {
        case 0: return c.music ? "MUSIC: ON " : "MUSIC: OFF";
        case 1: return c.sound ? "SOUND: ON " : "SOUND: OFF";
        case 2: return c.fullscreen ? "FULLSCREEN: YES" : "FULLSCREEN:  NO";
        case 3: return "MUSIC VOLUME: " + std::to_string(c.music_volume);
        case 4: return "SOUND VOLUME: " + std::to_string(c.sound_volume);
        case 5: return "BRIGHTNESS: " + std::to_string(c.gamma);
        default: return "BACK";
    }
}

void IntroKeys(ShellState& s, const MenuKeys& k, MenuWorld& w) {
    if (k.space) s.gamestarted = true;
    if (k.escape) w.CloseWindow();
}

namespace {

// LOAD GAME, on the title menu and the pause menu alike: back into play with the saved game.
// Only a load that worked says so; play goes on either way.
void ChooseLoadGame(MenuWorld& w) {
    w.PlaySound(SOUND_MENU_CHOOSE);
    w.SetMessage(w.LoadGame() ? "GAME LOADED" : "COULD NOT LOAD THE GAME", 200, true, false);
    stateGameMenu = false;
}

}  // namespace

void TitleMenuKeys(ShellState& s, const MenuKeys& k, MenuWorld& w) {
    if (!PressEdge(k.enter, s.kbEnter)) return;
    switch (s.menuSelect) {
        case 0:  // SINGLE PLAYER
            w.PlaySound(SOUND_MENU_CHOOSE);
            w.LoadFirstLevel();
            current_map_index = 0;
            w.SetMessage("", 0, true, false);
            stateMainMenu = false;
            break;
        case 1:  // LOAD GAME
            ChooseLoadGame(w);
            stateMainMenu = false;
            break;
        case 2:  // OPTIONS
            s.menuSelect = 0;
            s.inOptions = true;
            w.PlaySound(SOUND_MENU_CHOOSE);
            break;
        case 3:  // HELP
            s.inHelp = true;
            s.helpPage = 0;
            w.PlaySound(SOUND_MENU_CHOOSE);
            break;
        case 4:  // QUIT
            w.PlaySound(SOUND_MENU_CHOOSE);
            w.CloseWindow();
            break;
        default:
            break;
    }
}

namespace {

const char* const kRestartMessage = "RESTART THE GAME FOR THAT TO TAKE EFFECT...";

void RestartNotice(MenuWorld& w) { w.SetMessage(kRestartMessage, 200, true, true); }

// The value a volume or brightness row changes, with its upper limit.
struct RowValue {
    int* value;
    int limit;
};

RowValue ValueOfRow(t_Config& c, int row) {
    switch (row) {
        case 3: return {&c.music_volume, 255};
        case 4: return {&c.sound_volume, 255};
        case 5: return {&c.gamma, 100};
        default: return {nullptr, 0};
    }
}

// Left (step -1) or Right (step +1) on the options screen. The switches act on the press
// edge; a volume or the brightness steps every second held frame and is clamped toward
// the side it moves to in every held frame.
void OptionsSideKey(ShellState& s, t_Config& c, bool down, bool& latch, int step, MenuWorld& w) {
    const bool on = step > 0;
    const RowValue row = ValueOfRow(c, s.menuSelect);
    if (row.value) {
        // Wide, so that a value from the settings file at the int limits cannot overflow.
        long long value = *row.value;
        if (HeldRepeat(down, latch)) value += step;
        if (down && on && value > row.limit) value = row.limit;
        if (down && !on && value < 0) value = 0;
        *row.value = static_cast<int>(value);
        return;
    }
    if (!PressEdge(down, latch)) return;
    switch (s.menuSelect) {
        case 0: c.music = on; break;
        case 1: c.sound = on; break;
        case 2:
            c.fullscreen = on;
            RestartNotice(w);
            break;
        default: break;
    }
}

}  // namespace

void OptionsKeys(ShellState& s, t_Config& c, const MenuKeys& k, MenuWorld& w) {
    if (PressEdge(k.escape, s.kbEscape)) {
        s.inOptions = false;
        s.menuSelect = 0;
        w.PlaySound(SOUND_MENU_CHOOSE);
    }
    if (PressEdge(k.enter, s.kbEnter)) {
        switch (s.menuSelect) {
            case 0: c.music = !c.music; break;
            case 1: c.sound = !c.sound; break;
            case 2:
                RestartNotice(w);
                c.fullscreen = !c.fullscreen;
                break;
            case 6:  // BACK
                s.inOptions = false;
                s.menuSelect = 0;
                break;
            default: break;
        }
        w.ApplySettings();
        w.PlaySound(SOUND_MENU_CHOOSE);
    }
    OptionsSideKey(s, c, k.left, s.kbLeft, -1, w);
    OptionsSideKey(s, c, k.right, s.kbRight, +1, w);
}

void HelpKeys(ShellState& s, const MenuKeys& k) {
    if (PressEdge(k.escape, s.kbEscape)) s.inHelp = false;
    if (PressEdge(k.right, s.kbRight)) s.helpPage = std::min(s.helpPage + 1, HELP_PAGES - 1);
    if (PressEdge(k.left, s.kbLeft)) s.helpPage = std::max(s.helpPage - 1, 0);
}

void PauseMenuKeys(ShellState& s, const MenuKeys& k, MenuWorld& w) {
    if (PressEdge(k.enter, s.kbEnter)) {
        switch (s.menuSelect) {
            case 0:  // RESUME
                stateGameMenu = false;
                w.SetMessage("", 0, true, false);
                w.PlaySound(SOUND_MENU_CHOOSE);
                break;
            case 1:  // LOAD GAME
                ChooseLoadGame(w);
                break;
            case 2:  // SAVE GAME: the pause menu stays open, in the menu space
                if (w.PlayerDead()) {
                    // A save of the death screen would take the place of the last good
                    // one. The answer is forced over the lava's message, which holds the
                    // line, or it would go unseen.
                    w.ForceMessage("A DEAD HERO CANNOT BE SAVED", 200, true, true);
                } else {
                    w.SetMessage(w.SaveGame() ? "GAME SAVED" : "COULD NOT SAVE THE GAME", 200,
                                 true, true);
                }
                w.PlaySound(SOUND_MENU_CHOOSE);
                break;
            case 3:  // QUIT
                w.PlaySound(SOUND_MENU_CHOOSE);
                stateGameMenu = false;
                stateMainMenu = true;
                s.menuSelect = 0;
                w.StopMusic();
                break;
            default:
                break;
        }
    }
    if (PressEdge(k.escape, s.kbEscape)) {
        stateGameMenu = false;
        w.SetMessage("", 0, true, false);
    }
}
