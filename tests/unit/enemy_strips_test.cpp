// The built asset list against the enemies' strips: every pose and bolt image an enemy
// makes is listed, and its file cuts into the frames the enemy makes of it, each frame of
// the size the quads are drawn from. Skipped when the data folder has not been built.
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "enemy_fixture.h"

namespace {

namespace fs = std::filesystem;

// Identifier to file of the "texture" lines of the built list.
std::map<std::string, fs::path> ListedTextures(const fs::path& list) {
    std::map<std::string, fs::path> files;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword, ident, file;
        if (words >> keyword >> ident >> file && keyword == "texture")
            files[ident] = list.parent_path() / file;
    }
    return files;
}

TEST(EnemyStripsTest, EveryEnemyStripInTheBuiltListHasTheFramesTheEnemiesCutItInto) {
    const fs::path list = fs::path(GAMEDATA_DIR) / "medres.txt";
    if (!fs::exists(list)) GTEST_SKIP() << "the data folder is not built";
    const std::map<std::string, fs::path> files = ListedTextures(list);

    struct Strip {
        int frames, frameWidth, height;
    };
    std::map<std::string, Strip> want = {
        {"ENM_SHOT_DARKBOLT1", {3, 32, 32}},
        {"ENM_SHOT_ICEBOLT1", {3, 32, 32}},
        {"ENM_SHOT_CHAOSBOLT", {3, 32, 32}},
    };
    for (const KindSpec& k : Kinds())
        for (const PoseStrip& p : k.poses) {
            // The aberrant's quad is twice as tall as it is wide.
            const Strip s{p.frames, 64, k.code == 17 ? 128 : 64};
            auto [at, added] = want.emplace(p.ident, s);
            EXPECT_TRUE(added || at->second.frames == p.frames) << p.ident << " cut two ways";
        }

    for (const auto& [ident, strip] : want) {
        SCOPED_TRACE(ident);
        auto it = files.find(ident);
        ASSERT_NE(it, files.end()) << "no texture line in " << list;
        sf::Image img;
        ASSERT_TRUE(img.loadFromFile(it->second.string())) << it->second;
        EXPECT_EQ(img.getSize().x, static_cast<unsigned>(strip.frames * strip.frameWidth))
            << strip.frames << " frames of " << strip.frameWidth;
        EXPECT_EQ(img.getSize().y, static_cast<unsigned>(strip.height));
    }
    // And no enemy image that no enemy uses.
    for (const auto& [ident, file] : files) {
        if (ident.rfind("ENM_", 0) == 0) {
            EXPECT_TRUE(want.count(ident)) << ident << " is unused";
        }
    }
}

}  // namespace
