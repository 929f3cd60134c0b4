#include "shell/shell.h"

#include <SFML/OpenGL.hpp>
#include <cstdio>
#include <exception>

#include "engine_ext/WinException.h"
#include "engine_ext/voxel.h"
#include "game/door_split.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/config.h"
#include "shell/credits.h"
#include "shell/level_builder.h"
#include "shell/screens.h"
#include "talmoor/Exception.h"
#include "talmoor/Object.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

int current_map_index = 0;
bool stateMainMenu = true;
bool stateGameMenu = false;
FilePtr lout;
Tileset* g_tset = nullptr;
std::vector<Door_Split*> list_doors;

void DeleteDoors() {
    for (Door_Split* door : list_doors) delete door;
    list_doors.clear();
}

// Sound effects use the switch and volume current when they play; music when it starts.
void CopySettingsToAssets() {
    Assets::svolume = global_config.sound_volume;
    Assets::mvolume = global_config.music_volume;
    Assets::music = global_config.music;
    Assets::sound = global_config.sound;
}

void OpenLogTxt() {
    std::string why;
    lout = OpenFileForWriting("log.txt", WriteMode::Replace, why);
    if (!lout) std::printf("[WARNING] Not writing log.txt: %s\n", why.c_str());
}

void StartUp(ShellState& s) {
    GameLog::Initialize();
    OpenLogTxt();
    stateMainMenu = true;
    stateGameMenu = false;
    current_map_index = 0;
    global_config.Load();

    s.engine = new Engine(global_config.width, global_config.height, global_config.fullscreen);
    sf::RenderWindow& win = s.engine->GetRenderContext();
    win.setMouseCursorVisible(false);
    win.setFramerateLimit(60);

    // The pack first, so that the asset list's pack textures find their data.
    if (global_config.pack_assets.empty())
        std::printf("[WARNING] config.dat names no asset pack (AssetPack): the pack textures "
                    "stay empty and the bonus texts cannot be released\n");
    else
        Assets::LoadPack(global_config.pack_assets);
    Assets::LoadList(global_config.list_assets);
    if (Assets::nt_levels.empty())
        Exception::ThrowFresh("[FATAL] The asset list '" + global_config.list_assets +
                              "' names no map!");

    spr_portal_world = new Sprite("WORLD_PORTAL", 8);
    spr_portal_warp = new Sprite("WARP_PORTAL", 8);

    g_tset = new Tileset("terrain");
    g_tset->Setup(16, 16);

    s.vx = new Voxel;
    s.map = new MXLMap;
    g_tprojectiles = new tProjectiles;
    g_tpickups = new tPickups;
    g_tinvent = new tInventory;

    // The first in-game frame builds it.
    s.map->Load(Assets::GetLevel(0));
    current_map_index = 0;
    initChunk();

    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const GLfloat diffuse[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat specular[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat position[] = {-5.0f, 4.0f, 5.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    s.player = new tPlayer;
    initEnemyList();

    SetMousePosition(320, 240);

    s.spr_crosshair = new Sprite("crosshair", 1);
    // Never drawn; made so that a data folder lacking these pictures fails at start-up.
    s.pixel_sprites = {new Sprite("pixel_wall", 1), new Sprite("pixel_floor", 1),
                       new Sprite("pixel_player", 1)};
    for (const char* ident : {"background_01", "FistR", "FistL", "BG_TITLE_BETA"})
        static_cast<void>(Sprite(ident, 1));
    s.spr_hud = new Sprite("HUD", 1);
    s.font_dominican = new Sprite("font_dominican", 97);
    s.font_dominican_half = new Sprite("font_dominican_half", 97);
    s.selector = new Sprite("SKULL_SELECTOR", 6);
    s.selector->SetSpeed(0.1f);

    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogf(GL_FOG_DENSITY, 0.1f);
    const GLfloat fogColour[] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, fogColour);

    const Image* sky = Assets::GetImage("background_01");
    s.hw = static_cast<int>(sky->GetWidth());
    s.hh = static_cast<int>(sky->GetHeight());

    CopySettingsToAssets();
    std::printf("[SYSTEM] Game started.\n");
    std::fflush(stdout);

    s.engine->ff_phase = 1;
    s.engine->ff_alpha = 1.0f;
}

void RunFrame(ShellState& s) {
    glClearColor(0, 0, 0, 1);
    s.engine->Update();
    // A close request ends the loop here: without the window there is nothing to draw to,
    // and no view to read back from GL.
    if (!s.engine->IsRunning()) return;
    glDisable(GL_DEPTH_TEST);
    CopySettingsToAssets();

    if (s.player->hasWon)
        CreditsScreen(s);
    else if (!s.gamestarted)
        IntroScreen(s);
    else if (stateMainMenu && s.inHelp)
        HelpPages(s);
    else if (stateMainMenu && s.inOptions)
        OptionsScreen(s);
    else if (stateMainMenu)
        TitleMenu(s);
    else if (stateGameMenu)
        PauseMenu(s);
    else
        InGameView(s);
}

namespace {

// An error that ends the program: its report has been written (an Exception writes it
// when made, the music stream's error shows its box); any other error gets one now. The
// orderly shut-down is skipped, so "config.dat" stays as it was. Only the music stops: its
// streaming thread must not outlive the audio device, which goes after main returns.
int EndOnError() {
    try {
        throw;
    } catch (const Exception&) {
    } catch (const WinException&) {
    } catch (const std::exception& e) {
        Object source;
        Exception(&source, e.what());  // writes the report
    } catch (...) {
        Exception();
    }
    Assets::PlayMusic(-1);
    std::fflush(stdout);
    return 1;
}

}  // namespace

void ShutDown(ShellState& s) {
    delete s.engine;
    s.engine = nullptr;
    delete s.vx;
    DeleteDoors();
    delete s.spr_crosshair;
    for (Sprite* sprite : s.pixel_sprites) delete sprite;
    delete g_tset;
    g_tset = nullptr;
    delete s.font_dominican;
    delete s.font_dominican_half;
    delete s.selector;
    Assets::Destroy();
    delete s.map;
    delete g_tprojectiles;
    g_tprojectiles = nullptr;
    delete g_tpickups;
    g_tpickups = nullptr;
    delete g_tinvent;
    g_tinvent = nullptr;
    global_config.Write();
    lout.reset();
    delete s.spr_hud;
    delete s.player;
}

int RunGame() {
    ShellState s;
    try {
        StartUp(s);
        while (s.engine->IsRunning()) RunFrame(s);
        ShutDown(s);
        return 0;
    } catch (...) {
        return EndOnError();
    }
}
