#include "shell/config.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "talmoor/FilePtr.h"
#include "textutil/Brin.h"

t_Config global_config;

namespace {

// A file name token with line ends, spaces and zero characters taken out.
std::string CleanName(const std::string& token) {
    std::string name = Brin::strip(token, '\n');
    name = Brin::strip(name, '\r');
    name = Brin::strip(name, ' ');
    return Brin::strip(name, '\0');
}

}  // namespace

void t_Config::Load(const char* path) {
    FilePtr file = OpenRegularFile(path, "r");
    if (!file) {
        std::printf("[WARNING] No config.dat. Generating default settings...\n");
        return;
    }

    std::vector<std::string> lines;
    for (std::string line = Brin::fgetline(file.get()); !Brin::same(line, "EOF");
         line = Brin::fgetline(file.get()))
        lines.push_back(line);

    for (const std::string& line : lines) {
        if (line.empty()) continue;
        std::vector<std::string> tokens = Brin::split(line, ' ');
        if (tokens.empty() || tokens[0][0] == '#') continue;
        std::string key = Brin::lower(tokens[0]);

        if (Brin::same(key, "fullscreen")) {
            fullscreen = true;
            std::printf("[CONFIG] Fullscreen mode\n");
        } else if (Brin::same(key, "music")) {
            music = true;
            std::printf("[CONFIG] Music enabled\n");
        } else if (Brin::same(key, "sound")) {
            sound = true;
            std::printf("[CONFIG] Sound enabled\n");
        } else if (tokens.size() < 2) {
            continue;
        } else if (Brin::same(key, "musicvolume")) {
            music_volume = std::atoi(tokens[1].c_str());
            std::printf("[CONFIG] Music volume set to %d\n", music_volume);
        } else if (Brin::same(key, "soundvolume")) {
            sound_volume = std::atoi(tokens[1].c_str());
            std::printf("[CONFIG] Sound volume set to %d\n", sound_volume);
        } else if (Brin::same(key, "gammalevel")) {
            gamma = std::atoi(tokens[1].c_str());
            std::printf("[CONFIG] Brightness/Gamma set to %d\n", gamma);
        } else if (Brin::same(key, "assetlist")) {
            list_assets = CleanName(tokens[1]);
            std::printf("[CONFIG] Asset list '%s' selected\n", list_assets.c_str());
        } else if (Brin::same(key, "assetpack")) {
            pack_assets = CleanName(tokens[1]);
            std::printf("[CONFIG] Asset pack '%s' selected\n", pack_assets.c_str());
        }
    }
}

void t_Config::Write(const char* path) {
    std::string why;
    FilePtr out = OpenFileForWriting(path, WriteMode::Replace, why);
    if (!out) {
        std::printf("[ERROR] Config not saved!\n");
        std::printf("        Could not open 'config.dat' for writing!\n");
        std::printf("        Reason: %s\n", why.c_str());
        return;
    }
    FILE* file = out.get();
    std::fprintf(file, "# Vardrun Config File\n");
    std::fprintf(file, "# -----------------\n\n");
    std::fprintf(file, "# Uncomment the next line for fullscreen\n");
    std::fprintf(file, "%s\n\n", fullscreen ? "Fullscreen" : "#Fullscreen");
    std::fprintf(file, "# Comment out the next two lines to turn Music and Sound off\n");
    std::fprintf(file, "%s\n", music ? "Music" : "#Music");
    std::fprintf(file, "%s\n\n", sound ? "Sound" : "#Sound");
    std::fprintf(file, "# Set the music and sound volume here\n");
    std::fprintf(file, "MusicVolume %d\n", music_volume);
    std::fprintf(file, "SoundVolume %d\n\n", sound_volume);
    std::fprintf(file,
                 "# Gamma level AKA the brightness. 100 is full-bright, 80 is the default. "
                 "Adjust at will.\n");
    std::fprintf(file, "GammaLevel %d\n\n", gamma);
    std::fprintf(file, "# Select the asset-list to use.\n");
    std::fprintf(file, "AssetList %s\n\n", list_assets.c_str());
    std::fprintf(file, "# Sooner or later I'll add in support for my MPK format (Packed files)\n");
    std::fprintf(file, "AssetPack %s\n\n", pack_assets.c_str());
    std::fprintf(file, "# End of config ---\n");
}
