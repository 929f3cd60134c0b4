/*
 * Reads and writes the settings file, a text of lines that each hold a keyword and at most one
 * value. Load walks the lines, skips blank ones and those whose first token starts with '#', and
 * sets only the fields whose keyword it knows, so anything absent keeps its current value. Write
 * builds the whole text from the fields and hands it to ReplaceFile, printing a warning or error
 * with its reason for every outcome but a clean write.
 */
#include "shell/config.h"

#include <cstdio>
#include <cstdlib>
#include <string>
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
    std::vector<std::string> lines;
    // An empty result means the lines were read; anything else is the reason they were not, and
    // every field then keeps its value.
    const std::string why = ReadTextLines(path, kMaxTextFileBytes, lines);
    if (!why.empty()) {
        std::printf("[WARNING] No config.dat. Generating default settings...\n");
        std::printf("          Reason: %s\n", why.c_str());
        return;
    }

    for (const std::string& line : lines) {
        if (line.empty()) continue;
        std::vector<std::string> tokens = Brin::split(line, ' ');
        // A first token starting with '#' marks a comment, which is how Write stores a switch that
        // is off.
        if (tokens.empty() || tokens[0][0] == '#') continue;
        // Keys are lowered before matching, so Write's 'MusicVolume' and a hand-typed
        // 'musicvolume' reach the same branch.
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
            // atoi gives 0 for text that is not a number, and nothing here bounds the result:
            // 'MusicVolume 300' stores 300.
            music_volume = std::atoi(tokens[1].c_str());
            std::printf("[CONFIG] Music volume set to %d\n", music_volume);
        } else if (Brin::same(key, "soundvolume")) {
            sound_volume = std::atoi(tokens[1].c_str());
            std::printf("[CONFIG] Sound volume set to %d\n", sound_volume);
        } else if (Brin::same(key, "gammalevel")) {
            gamma = std::atoi(tokens[1].c_str());
            std::printf("[CONFIG] Brightness/Gamma set to %d\n", gamma);
        } else if (Brin::same(key, "assetlist")) {
            // Only the second token is kept, so a name written with a space in it keeps just its
            // first word.
            list_assets = CleanName(tokens[1]);
            std::printf("[CONFIG] Asset list '%s' selected\n", list_assets.c_str());
        } else if (Brin::same(key, "assetpack")) {
            pack_assets = CleanName(tokens[1]);
            std::printf("[CONFIG] Asset pack '%s' selected\n", pack_assets.c_str());
        }
    }
}

void t_Config::Write(const char* path) {
    std::string text = "# Vardrun Config File\n";
    text += "# -----------------\n\n";
    text += "# Uncomment the next line for fullscreen\n";
    text += fullscreen ? "Fullscreen\n\n" : "#Fullscreen\n\n";
    text += "# Comment out the next two lines to turn Music and Sound off\n";
    text += music ? "Music\n" : "#Music\n";
    text += sound ? "Sound\n\n" : "#Sound\n\n";
    text += "# Set the music and sound volume here\n";
    text += "MusicVolume " + std::to_string(music_volume) + "\n";
    text += "SoundVolume " + std::to_string(sound_volume) + "\n\n";
    text += "# Gamma level AKA the brightness. 100 is full-bright, 80 is the default. "
            "Adjust at will.\n";
    text += "GammaLevel " + std::to_string(gamma) + "\n\n";
    text += "# Select the asset-list to use.\n";
    text += "AssetList " + list_assets + "\n\n";
    text += "# Sooner or later I'll add in support for my MPK format (Packed files)\n";
    text += "AssetPack " + pack_assets + "\n\n";
    text += "# End of config ---\n";

    // Written whole beside the old file and renamed over it, so that a full disk keeps
    // the settings of the last run; but only over a plain file of ours.
    std::string why;
    switch (ReplaceFile(path, std::vector<unsigned char>(text.begin(), text.end()),
                        ReplaceWhat::PlainFile, why)) {
        // Only a synced write returns quietly; every other result falls through to the reason
        // printed below.
        case WriteResult::Written:
            return;
        case WriteResult::WrittenUnsynced:
            std::printf("[WARNING] config.dat is written, but the settings may not outlive a "
                        "crash.\n");
            break;
        case WriteResult::CannotOpen:
            std::printf("[ERROR] Config not saved!\n");
            std::printf("        Could not open 'config.dat' for writing!\n");
            break;
        case WriteResult::CannotWrite:
            std::printf("[ERROR] Config not saved!\n");
            std::printf("        Could not write 'config.dat'! It keeps the settings it had.\n");
            break;
    }
    std::printf("        Reason: %s\n", why.c_str());
}
