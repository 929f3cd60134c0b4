#pragma once
#include <string>

struct ShellState;
class t_Config;

// The keys the screens read, sampled once per frame.
struct MenuKeys {
    bool up = false, down = false, left = false, right = false;
    bool enter = false, escape = false, space = false;
};

// Samples the keys through the game's input seam (game/input.h).
MenuKeys ReadMenuKeys();

// What the screens ask of the rest of the game. The game's own version talks to the
// engine and the asset registry; the screen rules below only go through this.
class MenuWorld {
public:
    virtual ~MenuWorld() = default;
    virtual void PlaySound(int index) = 0;
    virtual void SetMessage(const std::string& text, int lifetime, bool swap, bool dscale) = 0;
    // As SetMessage, also over a message that holds the line.
    virtual void ForceMessage(const std::string& text, int lifetime, bool swap, bool dscale) = 0;
    // Whether the hero lies dead: the death screen is under the pause menu.
    virtual bool PlayerDead() = 0;
    virtual void LoadFirstLevel() = 0;
    // The save requests tell whether they worked; a failure has been reported already.
    virtual bool LoadGame() = 0;
    virtual bool SaveGame() = 0;
    virtual void StopMusic() = 0;
    virtual void CloseWindow() = 0;
    // Copies the settings' switches and volumes into the asset registry.
    virtual void ApplySettings() = 0;
};

enum MenuSound { SOUND_MENU_MOVE = 10, SOUND_MENU_CHOOSE = 11 };

// Rows of the menus.
const int TITLE_ROWS = 5;
const int OPTIONS_ROWS = 7;
const int PAUSE_ROWS = 4;
const int HELP_PAGES = 8;

// Press edge of a latched key: true once per press. The latch follows the key.
bool PressEdge(bool down, bool& latch);

// Held repeat: true on the press frame and every second frame after it while the key
// stays down (the latch flips each held frame); released, the latch clears.
bool HeldRepeat(bool down, bool& latch);

// Down then Up on their press edges, wrapping over `rows`; sound 10 for each move.
void MenuNavigate(ShellState& s, const MenuKeys& k, int rows, MenuWorld& w);

// Where the menu cursor stands for a row: the left skull at x, the right one at 292 - x.
enum class MenuKind { Title, Options, Pause };
int CursorOffset(MenuKind menu, int row);

// Text of an options row for the current settings.
std::string OptionsRowText(const t_Config& c, int row);

// The rules each screen applies after its frame has been drawn.
void IntroKeys(ShellState& s, const MenuKeys& k, MenuWorld& w);
void TitleMenuKeys(ShellState& s, const MenuKeys& k, MenuWorld& w);
void OptionsKeys(ShellState& s, t_Config& c, const MenuKeys& k, MenuWorld& w);
void HelpKeys(ShellState& s, const MenuKeys& k);
void PauseMenuKeys(ShellState& s, const MenuKeys& k, MenuWorld& w);
