// The started game with a map or a save file: any bytes are played or refused with a
// report. The game starts once, as the episode pilot starts it, in a folder holding the game's
// data. An input that begins with "SGM" is a save file on the real levels, loaded by LOAD
// GAME on the title menu; any other is a map file in place of the first level, played by
// SINGLE PLAYER. A scripted player then walks, turns, strafes, swings, casts, opens doors and
// uses items for a few dozen frames, saves and loads the game on the pause menu and plays on.
// Needs an X server (the game's window and GL context).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "engine_ext/WinException.h"
#include "fuzz_support.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/player.h"
#include "shell/config.h"
#include "shell/level_builder.h"
#include "shell/shell.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"

// The game stays up until the process ends, and what it holds then is not a leak: leaks
// are looked for after each input (libFuzzer's -detect_leaks), not at exit.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }

namespace fs = std::filesystem;
using Key = sf::Keyboard::Key;

namespace {

ShellState s;
ScriptedInput* input = nullptr;
std::string firstLevel;  // the asset list's level 0

void StartGame() {
    FuzzSetUp(true);
    static bool done = false;
    if (done) return;
    done = true;
    // The game's data, linked in (its readers follow links), but for what the game writes,
    // should a run of the game have left it there.
    const std::set<std::string> written = {"config.dat", "game.log", "Exception.log",
                                           "log.txt",    "save.dat", "stuff"};
    for (const auto& entry : fs::directory_iterator(VARDRUN_GAMEDATA_DIR))
        if (!written.count(entry.path().filename()))
            fs::create_symlink(entry.path(), entry.path().filename());
    fs::copy_file(fs::path(VARDRUN_GAMEDATA_DIR) / "config.dat", "config.dat");
    input = new ScriptedInput;
    StartUp(s);
    s.engine->GetRenderContext().setFramerateLimit(0);
    global_config.music = false;  // no streaming thread to take the processor
    firstLevel = Assets::GetLevel(0);
}

// The game as a fresh start leaves it on the title menu, with a new player carrying two
// bolt runes and the magic to cast them. The random sequence starts anew, so that an input
// plays the same way every time.
void FreshStart() {
    Assets::PlayMusic(-1);
    Assets::nt_levels[0] = firstLevel;
    s.map->Load(firstLevel);
    current_map_index = 0;
    stateMainMenu = true;
    stateGameMenu = false;
    s.gamestarted = true;
    s.menuSelect = 0;
    s.inOptions = s.inHelp = false;
    s.kbDown = s.kbUp = s.kbLeft = s.kbRight = s.kbEnter = s.kbEscape = false;
    s.credits = CreditsState();
    s.playingCredMusic = false;
    s.fade_phase = 1;
    s.balpha = 1.0f;
    s.engine->ff_phase = 0;
    s.engine->ff_alpha = 0;
    s.engine->st_message.clear();
    s.engine->st_lifetime = 0;
    s.engine->st_swapout = true;
    delete s.player;
    s.player = new tPlayer;
    PlaceAtStart(*s.player, *s.map);
    delete g_tinvent;
    g_tinvent = new tInventory;
    for (int rune : {RUNE_ICEBOLT, RUNE_DARKBOLT}) {
        tInventoryItem* item = MakeItem(rune);
        item->stack = 5;
        g_tinvent->Add(item);
    }
    s.player->mp = 100;
    std::srand(1);
}

// One frame with these keys held; false once the game has raised an error, which ends it.
bool Frame(std::set<Key> keys, sf::Vector2i mouse = {320, 240}, bool button = false) {
    input->keys = std::move(keys);
    input->mouse = mouse;
    input->leftButton = button;
    try {
        RunFrame(s);
        return true;
    } catch (const Exception&) {
    } catch (const WinException&) {
    }
    return false;
}

// A menu row chosen: the key pressed one frame and let go the next, as the menus read edges.
bool Press(Key key) { return Frame({key}) && Frame({}); }

// Frames of play: walking on, turning now one way and now the other, looking up and down,
// strafing, swinging or casting every few frames, opening doors, changing weapons, choosing
// and using items.
bool Play(int frames) {
    const Key weapons[] = {Key::Num2, Key::Num3, Key::Num1};
    for (int f = 0; f < frames; ++f) {
        std::set<Key> keys = {Key::W, f / 16 % 2 ? Key::A : Key::D};
        if (f % 6 < 3) keys.insert(Key::Space);
        if (f % 14 == 0) keys.insert(weapons[f / 14 % 3]);
        if (f % 20 == 10) keys.insert(f % 40 == 10 ? Key::E : Key::Q);
        if (f % 30 == 25) keys.insert(Key::F);
        const sf::Vector2i mouse(320 + (f / 10 % 4 < 2 ? 12 : -12), 240 + (f % 20 < 10 ? 2 : -2));
        if (!Frame(keys, mouse, f % 6 >= 3)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartGame();
    FreshStart();
    const bool save = size >= 3 && std::memcmp(data, "SGM", 3) == 0;
    if (save) {
        FuzzInputFile(data, size, "save.dat");
        if (!Press(Key::Down) || !Press(Key::Return)) return 0;  // LOAD GAME
    } else {
        Assets::nt_levels[0] = FuzzInputFile(data, size, "input.map");
        if (!Press(Key::Return)) return 0;  // SINGLE PLAYER
    }
    // Play, then SAVE GAME and LOAD GAME on the pause menu, and play on.
    if (!Play(40) || !Press(Key::Escape) || !Press(Key::Down) || !Press(Key::Down) ||
        !Press(Key::Return) || !Press(Key::Up) || !Press(Key::Return))
        return 0;
    Play(8);
    return 0;
}
