#pragma once
#include <string>

// The game's settings: built-in defaults, read over from the settings file at
// start-up, written back whole at an orderly exit.
class t_Config {
   public:
    int width = 640;
    int height = 480;
    bool fullscreen = false;
    bool music = false;
    bool sound = false;
    int music_volume = 255;
    int sound_volume = 255;
    int gamma = 0;  // brightness in percent; the world's base lighting is gamma / 100
    std::string list_assets = "./medres.txt";
    std::string pack_assets;

    // Reads the settings file over the current values; a missing file leaves them all.
    void Load(const char* path = "./config.dat");
    // Rewrites the settings file from the current values.
    void Write(const char* path = "./config.dat");
};

extern t_Config global_config;
