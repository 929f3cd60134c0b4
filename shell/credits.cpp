/*
 * Drives the end-of-game screens: a congratulation page, then a credit roll that scrolls up and
 * comes to rest. Each frame CreditsScreen reads Space, CreditsFrame applies the one-time music and
 * unlock and the shell flags, and creditsLoop moves the persistent CreditsState through page, fade
 * and roll; the CreditsShown it returns tells QueueCreditsTexts which texts to print before
 * Render.
 */
#include "shell/credits.h"

#include "game/player.h"
#include "shell/menu_logic.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

// From the start at 240 to kRollEnd at -266 the roll travels 506 pixels, about 2530 frames.
const float kRollSpeed = 0.2f;  // menu pixels a frame

enum class RollFont { Display, Default };

struct RollLine {
    // Screen y is the scroll position plus this offset: at the start, 240, the title prints at
    // 220.
    int offset;  // below the roll's scroll position
    RollFont font;
    const char* text;
};

const RollLine kRoll[] = {
    {-20, RollFont::Display, "CREDIT ROLL OF DOOM"},
    {0, RollFont::Default, "Hit Space at any time to skip..."},
    {24, RollFont::Default, "PROGRAMMING, ART, MUSIC, DESIGN"},
    {36, RollFont::Default, "The Vardrun team"},
    {58, RollFont::Display, "TESTING (AKA FUSTRATED BUTTON MASHING):"},
    {70, RollFont::Default, "Everyone who played the test builds"},
    {80, RollFont::Default, "Our tireless test robot under Xvfb"},
    {104, RollFont::Display, "TOOLS USED:"},
    {116, RollFont::Default, "GCC, the GNU Compiler Collection"},
    {126, RollFont::Default, "Game Maker 8 (Spriting & Gridmap Editor)"},
    {136, RollFont::Default, "Tile Studio (Original Tiles and editor)"},
    {146, RollFont::Default, "GIMP (64x64 tileset and HUD)"},
    {156, RollFont::Default, "Audacity (Sound tweaking)"},
    {166, RollFont::Default, "VGMmaker (Soundtrack)"},
    {176, RollFont::Default, "Famitracker (Some sound effects)"},
    {186, RollFont::Default, "SFXR (Other sound effects)"},
    {246, RollFont::Display, "SPECIAL THANKS:"},
    {256, RollFont::Default, "The SFML developers"},
    {266, RollFont::Default, "The Game_Music_Emu authors"},
    {276, RollFont::Default, "The OpenAL Soft developers"},
    {286, RollFont::Default, "The Mesa developers"},
    {296, RollFont::Default, "The Debian project"},
    {326, RollFont::Default, "And importantly..."},
    {346, RollFont::Default, "You, for playing it through!"},
    {356, RollFont::Default, "And the whole Vardrun community."},
};

// At rest, -266 + 386 puts THE END at y 120.
const int kTheEndOffset = 386;

// The cast truncates toward zero: -265.8 + 24 gives -241.
int RollY(float yoffset, int offset) { return static_cast<int>(yoffset + offset); }

void DrawPage(Sprite& half, Sprite& display) {
    Engine::SetFont(&half);
    Engine::Print(50, 0, "YOU COMPLETED", 1, 1, 1);
    Engine::Print(84, 20, "THE DEMO!", 1, 1, 1);
    Engine::SetFont(&display);
    Engine::Print(96, 140, "CONGRATULATIONS!", 1, 1, 1);
    Engine::Print(124, 152, "UNLOCKED:", 1, 1, 1);
    Engine::Print(76, 164, "DEV LOGS", 1, 1, 1);
    Engine::Print(56, 176, "CHECK THE 'STUFF' FOLDER", 1, 1, 1);
    Engine::Print(36, 188, "GUIDE: Level Editing Readme.txt", 1, 1, 1);
    Engine::Print(76, 210, "HIT SPACE TO CONTINUE", 1, 1, 1);
}

void DrawRoll(float yoffset, Sprite& half, Sprite& display) {
    // The listed lines show only while the roll still moves; once creditsLoop clamps yoffset to
    // exactly kRollEnd they vanish, leaving THE END alone.
    if (yoffset > kRollEnd) {
        for (const RollLine& line : kRoll) {
            if (line.font == RollFont::Display)
                Engine::SetFont(&display);
            else
                Engine::SetFontDefault();
            Engine::Print(0, RollY(yoffset, line.offset), line.text, 1, 1, 1);
        }
    }
    Engine::SetFont(&half);
    Engine::Print(0, RollY(yoffset, kTheEndOffset), "THE END...", 1, 1, 1);
}

}  // namespace

void QueueCreditsTexts(const CreditsShown& shown, float yoffset, Sprite& half, Sprite& display) {
    if (shown.page) DrawPage(half, display);
    if (shown.roll) DrawRoll(yoffset, half, display);
}

CreditsShown creditsLoop(Engine& engine, CreditsState& c, bool space, bool& icflag) {
    CreditsShown shown;
    if (c.phase == 0) {
        shown.page = true;
        // The fade test keeps a held Space from restarting the fade on every frame.
        if (space && c.fade == 0) {
            c.fade = 1;
            engine.Fade();
        }
    }
    if (c.fade == 1) {
        // Black reached: the cycle has turned to brightening, and the roll fades in.
        if (engine.ff_phase == 1) {
            c.phase = 1;
            c.fade = 0;
        }
        engine.Fade();
    }
    // This can run on the frame the phase turns, so that frame flags both page and roll.
    if (c.phase == 1) {
        shown.roll = true;
        c.yoffset -= kRollSpeed;
        if (c.yoffset < kRollEnd) c.yoffset = kRollEnd;
        // Space is the key's held state, not a press edge: any frame it is down during the roll
        // ends the credits.
        if (space) icflag = false;
    }
    return shown;
}

CreditsShown CreditsFrame(ShellState& s, bool space) {
    // Once set, the flag is not cleared here, so the music starts and the bonus files unlock only
    // on the first such frame.
    if (!s.playingCredMusic) {
        Assets::PlayMusic(0);
        s.playingCredMusic = true;
        Assets::UnlockBonusFiles();
    }
    // The boss's fade left the cycle brightening: the page fades in from black.
    if (s.engine->ff_phase > 0) s.engine->Fade();
    // When the credits end, the title menu follows and the next game builds its level anew.
    stateGameMenu = false;
    stateMainMenu = true;
    s.map->isLoaded = false;
    // The player's hasWon is the flag creditsLoop clears to end the credits.
    return creditsLoop(*s.engine, s.credits, space, s.player->hasWon);
}

void CreditsScreen(ShellState& s) {
    s.engine->go2DX();
    const CreditsShown shown = CreditsFrame(s, ReadMenuKeys().space);

    // Made for this frame; the screens that print next select their own font first.
    Sprite half("font_dominican_half", 97);
    Sprite display("font_display", 97);
    QueueCreditsTexts(shown, s.credits.yoffset, half, display);
    s.engine->Render();
}
