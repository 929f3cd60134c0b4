/*
 * Draws each shell screen for one frame and then applies its key rules from menu_logic through a
 * ShellMenuWorld made over the shell state. The menus sample the keys once, let MenuNavigate move
 * the selection before the skulls are drawn, render, and run the screen's rules last, so what
 * those rules change shows from the next frame on.
 */
#include "shell/screens.h"

#include "game/player.h"
#include "shell/config.h"
#include "shell/level_builder.h"
#include "shell/menu_logic.h"
#include "shell/savegame_manager.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

// The screens' requests carried out on the engine, the asset registry and the map.
class ShellMenuWorld : public MenuWorld {
public:
    // Holds only a reference: each screen makes one on its stack for the frame, so the state
    // outlives it.
    explicit ShellMenuWorld(ShellState& s) : s_(s) {}
    void PlaySound(int index) override { Assets::PlaySound(index); }
    void SetMessage(const std::string& text, int lifetime, bool swap, bool dscale) override {
        s_.engine->SetSTMessage(text, lifetime, swap, dscale);
    }
    void ForceMessage(const std::string& text, int lifetime, bool swap, bool dscale) override {
        s_.engine->ForceSTMessage(text, lifetime, swap, dscale);
    }
    // Dead at zero hit points or below.
    bool PlayerDead() override { return s_.player->hp <= 0; }
    void LoadFirstLevel() override {
        s_.map->Load(Assets::GetLevel(0));
        PlaceAtStart(*s_.player, *s_.map);
    }
    // Slot 0 is passed because Game_Load ignores the slot: there is one save file.
    bool LoadGame() override { return SaveGameManager::Game_Load(0, *s_.map, *s_.player); }
    bool SaveGame() override {
        return SaveGameManager::Game_Save(0, current_map_index, *s_.player);
    }
    void StopMusic() override { Assets::PlayMusic(-1); }
    void CloseWindow() override { s_.engine->GetRenderContext().close(); }
    void ApplySettings() override { CopySettingsToAssets(); }

private:
    ShellState& s_;
};

// Prints the heading at y 10 in the large font, then leaves the half-size font set for the rows
// printed after it.
void PrintTitle(ShellState& s, int x, const char* title) {
    Engine::SetFont(s.font_dominican);
    Engine::Print(x, 10, title, 1, 1, 1);
    Engine::SetFont(s.font_dominican_half);
}

// Both skulls beside the selected row.
void DrawCursor(ShellState& s, MenuKind menu) {
    // Rows stand 20 pixels apart from y 80, as the screens print them: row 2 is at y 120. An
    // offset of 30 puts the right skull at 262.
    const int ixof = CursorOffset(menu, s.menuSelect);
    const int y = 80 + 20 * s.menuSelect;
    s.selector->Draw(ixof, y);
    s.selector->Draw(292 - ixof, y);
}

}  // namespace

void IntroScreen(ShellState& s) {
    if (s.engine->ff_phase != 0) s.engine->Fade();

    // This sprite serves as the font for the message lines below.
    Sprite display("font_display", 97);
    Engine::SetFont(s.font_dominican_half);
    Engine::Print(0, 0, "VARDRUN DEMO 1", 1, 1, 1);

    display.w = 7;
    Engine::SetFont(&display);
    static const char* const lines[] = {
        "THIS IS A WORKING AND FULLY PLAYABLE",
        "'EPISODE' OF MY GAME.",
        "IT CONTAINS FOUR LEVELS AND A BOSS",
        "ARENA, SEVERAL RUNES, MULTIPLE ENEMIES AND",
        "IN ALL LIKELIHOOD, A FAIR SHARE OF BUGS.",
        "ENJOY THE GAME; I MAY KEEP WORKING ON",
        "IT IF PEOPLE LIKE THE CONCEPT.",
    };
    int y = 40;
    for (const char* line : lines) {
        Engine::Print(0, y, line, 1, 1, 1);
        y += 12;
    }

    Engine::SetFontDefault();
    Engine::Print(0, 130, "PRESS SPACE TO CONTINUE...", 1, 1, 1);
    s.engine->Render();

    // The keys are read after rendering, so the rules act on a frame already shown.
    ShellMenuWorld world(s);
    IntroKeys(s, ReadMenuKeys(), world);
}

void TitleMenu(ShellState& s) {
    // An intro left before its fade-in ended would leave every later screen dimmed:
    // the title menu, which follows it, finishes the fade-in.
    if (s.engine->ff_phase != 0) s.engine->Fade();
    PrintTitle(s, 75, "VARDRUN");
    Engine::Print(50, 80, "SINGLE PLAYER", 1, 1, 1);
    Engine::Print(84, 100, "LOAD GAME", 1, 1, 1);
    Engine::Print(101, 120, "OPTIONS", 1, 1, 1);
    Engine::Print(126, 140, "HELP", 1, 1, 1);
    Engine::Print(126, 160, "QUIT", 1, 1, 1);

    // One sample serves both navigation and the screen's rules, so both see the same presses.
    const MenuKeys keys = ReadMenuKeys();
    ShellMenuWorld world(s);
    MenuNavigate(s, keys, TITLE_ROWS, world);
    DrawCursor(s, MenuKind::Title);
    s.engine->Render();
    TitleMenuKeys(s, keys, world);
    // Play chosen before the fade-in ended would stay dimmed by what is left of it.
    if (!stateMainMenu && s.engine->ff_phase != 0) {
        // Clearing both ends the fade at once, so play starts undimmed.
        s.engine->ff_alpha = 0;
        s.engine->ff_phase = 0;
    }
}

void OptionsScreen(ShellState& s) {
    // Left edge of each options row; the rows run from y 80 to y 200.
    static const int rowX[OPTIONS_ROWS] = {75, 75, 33, 16, 16, 48, 126};
    PrintTitle(s, 41, "OPTIONS");
    for (int row = 0; row < OPTIONS_ROWS; ++row)
        Engine::Print(rowX[row], 80 + 20 * row, OptionsRowText(global_config, row), 1, 1, 1);

    const MenuKeys keys = ReadMenuKeys();
    ShellMenuWorld world(s);
    MenuNavigate(s, keys, OPTIONS_ROWS, world);
    DrawCursor(s, MenuKind::Options);
    s.engine->Render();
    // The rules change the global settings in place; ApplySettings carries them to the asset
    // registry.
    OptionsKeys(s, global_config, keys, world);
}

void HelpPages(ShellState& s) {
    // Page names count from 1 in two digits: helpPage 0 loads HELP_PAGE_01. The page is drawn
    // before the keys are applied, so a page turn appears next frame.
    Sprite page("HELP_PAGE_0" + std::to_string(s.helpPage + 1), 1);
    page.Draw(0, 0);
    HelpKeys(s, ReadMenuKeys());
    s.engine->Render();
}

void PauseMenu(ShellState& s) {
    s.engine->go2DX();
    PrintTitle(s, 58, "PAUSED");
    Engine::Print(109, 80, "RESUME", 1, 1, 1);
    Engine::Print(84, 100, "LOAD GAME", 1, 1, 1);
    Engine::Print(84, 120, "SAVE GAME", 1, 1, 1);
    Engine::Print(126, 140, "QUIT", 1, 1, 1);

    const MenuKeys keys = ReadMenuKeys();
    ShellMenuWorld world(s);
    MenuNavigate(s, keys, PAUSE_ROWS, world);
    DrawCursor(s, MenuKind::Pause);
    s.engine->Render();
    // The pause rules reach the death check, loading and saving through the world.
    PauseMenuKeys(s, keys, world);
}

