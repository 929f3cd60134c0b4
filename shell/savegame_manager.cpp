#include "shell/savegame_manager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "talmoor/Exception.h"

namespace {

const char* const kSaveFile = "save.dat";

}  // namespace

void SaveGameManager::Game_Load(int /*saveslot: there is one file*/) {
    try {
        FILE* f = std::fopen(kSaveFile, "rb");
        if (!f)
            Exception::ThrowFresh(
                "[IO ERROR] Couldn't open save.dat for reading. Ignoring request to load game");
        char magic[3] = {};
        const bool recognised = std::fread(magic, 1, sizeof magic, f) == sizeof magic &&
                                std::memcmp(magic, "SGM", 3) == 0;
        std::fclose(f);
        if (!recognised) Exception::ThrowFresh("[IO ERROR] File save.dat not recognized.");
        // TODO(save game): read the level, player, items, doors, pickups and enemies.
    } catch (const Exception&) {
    }
}

void SaveGameManager::Game_Save(int /*saveslot: there is one file*/) {
    // TODO(save game): open "save.dat" and write the records; until then the request is
    // refused as when the file cannot be opened, so no partial file is ever left behind.
    try {
        Exception::ThrowFresh(
            "[IO ERROR] Couldn't open save.dat for writing. Ignoring request to save game");
    } catch (const Exception&) {
    }
}
