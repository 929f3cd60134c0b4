// The game's own pack: the bonus texts released after the win, and every pack texture
// the asset list names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_ext/mpk2.h"
#include "textutil/Brin.h"

TEST(GameData, PackHoldsTheBonusTextsAndThePackTextures) {
    const std::string pack = std::string(GAMEDATA_DIR) + "/vardrun.mpk";
    if (!std::filesystem::exists(pack)) GTEST_SKIP() << "the data folder is not built";
    // The loader's printed output is captured and thrown away, so the test log stays quiet.
    testing::internal::CaptureStdout();
    MPK2 archive;
    archive.LoadMPK(pack);
    testing::internal::GetCapturedStdout();

    // Each text must run past 1000 bytes. A near-empty entry fails this check.
    for (const char* text : {"Developers Notes.txt", "Design.txt", "Level Editing Readme.txt"})
        EXPECT_GT(archive.GetLength(text), 1000u) << text;

    std::ifstream list(std::string(GAMEDATA_DIR) + "/medres.txt");
    int packTextures = 0;
    for (std::string line; std::getline(list, line);) {
        const auto tokens = Brin::split(line, ' ');
        // A line counts only if its first word is paktexture, in any case, and it has at least
        // three words. The third word names the texture in the pack.
        if (tokens.size() >= 3 && Brin::lower(tokens[0]) == "paktexture") {
            ++packTextures;
            EXPECT_GT(archive.GetLength(tokens[2]), 0u) << tokens[2];
        }
    }
    // A missing list opens as an empty stream and reads no lines, so this check keeps that case
    // from passing.
    EXPECT_GT(packTextures, 0);
}
