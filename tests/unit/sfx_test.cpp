#include <gtest/gtest.h>

#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files of the "sound" lines of the asset list fragment, in index order.
std::vector<std::string> SoundFiles() {
    std::ifstream list(fs::path(TEST_SOURCE_DIR) / ".." / "data" / "assets" / "30-sounds.txt");
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);)
        if (line.rfind("sound ", 0) == 0) files.push_back(line.substr(6));
    return files;
}

}  // namespace

// The game plays sounds 3 to 14 and map triggers may play any index, so 0 to 14 all exist.
TEST(SoundEffects, ListCoversEveryIndexTheGamePlays) {
    std::vector<std::string> files = SoundFiles();
    ASSERT_GE(files.size(), 15u);
    for (const std::string& f : files) EXPECT_EQ(f.rfind("./sfx/", 0), 0u) << f;
}

TEST(SoundEffects, GeneratedFilesAreMonoAudibleAndUnclipped) {
    if (!fs::is_directory(fs::path(GAMEDATA_DIR) / "sfx"))
        GTEST_SKIP() << "sound effects not built";
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed to decode
    for (const std::string& file : SoundFiles()) {
        SCOPED_TRACE(file);
        sf::SoundBuffer buffer;
        ASSERT_TRUE(buffer.loadFromFile((fs::path(GAMEDATA_DIR) / file).string()));
        EXPECT_EQ(buffer.getChannelCount(), 1u);  // only mono sounds can be placed in 3D
        float seconds = buffer.getDuration().asSeconds();
        EXPECT_GE(seconds, 0.1f);
        EXPECT_LE(seconds, 1.0f);

        const sf::Int16* s = buffer.getSamples();
        size_t n = buffer.getSampleCount();
        ASSERT_GT(n, 0u);
        int peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_GE(peak, 16000);          // normalised
        EXPECT_LE(peak, 30000);          // head-room: nothing clips
        EXPECT_LT(std::abs(s[0]), 500);  // starts and ends without a click
        EXPECT_LT(std::abs(s[n - 1]), 500);
    }
}
