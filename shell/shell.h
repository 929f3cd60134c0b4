#pragma once
#include <array>
#include <vector>

#include "shell/credits.h"
#include "talmoor/FilePtr.h"

class Door_Split;
class Engine;
class MXLMap;
class Sprite;
class Tileset;
class Voxel;
class tPlayer;

// Run-long values of the shell that the screens share.
struct ShellState {
    Engine* engine = nullptr;
    Voxel* vx = nullptr;         // box renderer used by the chunk renderer and the doors
    MXLMap* map = nullptr;       // always the same object, reloaded in place
    tPlayer* player = nullptr;   // the one player, made at start-up
    Sprite* spr_crosshair = nullptr;
    Sprite* spr_hud = nullptr;
    std::array<Sprite*, 3> pixel_sprites{};  // made at start-up, never drawn
    Sprite* font_dominican = nullptr;       // title font of the menus
    Sprite* font_dominican_half = nullptr;  // item font of the menus
    Sprite* selector = nullptr;             // menu cursor
    int hw = 0, hh = 0;                     // half-extents of the sky plane

    bool gamestarted = false;
    int menuSelect = 0;  // shared by the title menu, the options screen and the pause menu
    bool inOptions = false;
    bool inHelp = false;
    int helpPage = 0;
    // Key latches shared by every screen, so the press that opens a screen does not act in it.
    bool kbDown = false, kbUp = false, kbLeft = false, kbRight = false, kbEnter = false,
         kbEscape = false;
    bool playingCredMusic = false;  // end music started and bonus texts released this run
    CreditsState credits;
    int fade_phase = 1;  // level builder's build fade
    float balpha = 1.0f;
    unsigned built_request = 0;  // the map's buildRequest that the last build was made for
};

// Globals of the shell.
extern int current_map_index;
extern bool stateMainMenu;
extern bool stateGameMenu;
extern FilePtr lout;  // "log.txt", created empty at start-up and never written
// Opens `lout`, or says why not.
void OpenLogTxt();
extern Tileset* g_tset;  // a tileset over "terrain" that nothing draws with
// The doors of the current level, both kinds; owned. Filled by the level builder and the
// save loader.
extern std::vector<Door_Split*> list_doors;
void DeleteDoors();

// Copies the settings' switches and volumes into the asset registry.
void CopySettingsToAssets();

// Start-up: the settings, the window, the assets, the map of level 0 (built by the first
// in-game frame), the OpenGL state, the player; the fade overlay fully black for the intro.
void StartUp(ShellState& s);
// One iteration of the frame loop: the screen of the moment, presented. A test that plays
// the game runs the loop itself.
void RunFrame(ShellState& s);
// The orderly shut-down: releases what StartUp made and writes the settings back.
void ShutDown(ShellState& s);

// Start-up, the frame loop and the orderly shut-down; returns 0. An error that ends the
// program returns 1 after its report, without the orderly shut-down.
int RunGame();
