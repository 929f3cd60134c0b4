// Files named where the game expects its data that are no regular files (a folder, a pipe,
// a device) or that lie about their size: every reader refuses them as it refuses an
// unreadable file, and none of them hangs, blocks or allocates by the lie.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SFML/Audio/SoundBuffer.hpp>
#include <filesystem>

#include "audio_fixtures.h"
#include "engine_ext/AudioDevice.h"
#include "engine_ext/EmuStream.h"
#include "engine_ext/WinException.h"
#include "engine_ext/mpk2.h"
#include "shell/config.h"
#include "talmoor/Exception.h"
#include "talmoor/FilePtr.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

class HostileFilesTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory("folder");
        ASSERT_EQ(mkfifo("pipe", 0600), 0);
    }
    void TearDown() override { Assets::Destroy(); }

    // A folder, a pipe that nobody writes to, and a device that never ends.
    const std::vector<std::string> unusable{"folder", "pipe", "/dev/zero"};

    TempDir dir;
    ScopedChdir cd{dir.path()};
};

}  // namespace

TEST_F(HostileFilesTest, OnlyRegularFilesAreOpenedOrRead) {
    WriteFile("file", "12345");
    fs::create_symlink("file", "link");
    std::vector<unsigned char> bytes;
    for (const char* name : {"file", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsRegularFile(name));
        EXPECT_NE(OpenRegularFile(name), nullptr);
        EXPECT_EQ(ReadRegularFile(name, 5, bytes), "");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
    }
    EXPECT_EQ(ReadRegularFile("file", 4, bytes), "it holds 5 bytes, more than 4");
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadRegularFile("missing", 100, bytes), "it cannot be opened");
    for (const std::string& name : unusable) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsRegularFile(name));
        EXPECT_EQ(OpenRegularFile(name), nullptr);
        EXPECT_EQ(ReadRegularFile(name, 100, bytes), "it is not a regular file");
    }
}

TEST_F(HostileFilesTest, EveryLoaderRefusesWhatIsNotARegularFile) {
    ScopedUnsetEnv noDisplay("DISPLAY");  // the music's message box writes to standard error
    for (const std::string& name : unusable) {
        SCOPED_TRACE(name);
        const std::string refused = "Reason: it is not a regular file\n";

        testing::internal::CaptureStderr();
        Image image;
        EXPECT_FALSE(image.LoadFromFile(name));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Failed to load image \"" + name + "\". " + refused);

        if (AudioDeviceAvailable()) {
            testing::internal::CaptureStderr();
            Assets::AddSound(name);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "Failed to load sound file \"" + name + "\". " + refused);
            EXPECT_EQ(Assets::ls_sbuffers.back()->getSampleCount(), 0u);
        }

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(Assets::LoadList(name), Exception);
        MXLMap map;
        EXPECT_THROW(map.Load(name), Exception);
        const std::string reports = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_NE(reports.find("Couldn't open asset-file '" + name + "'"), std::string::npos);
        EXPECT_NE(reports.find("Unable to load '" + name + "'"), std::string::npos);

        testing::internal::CaptureStdout();
        MPK2 pack;
        pack.LoadMPK(name);
        t_Config config;
        config.Load(name.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error opening " + name + " for reading!\n" +
                      "[WARNING] No config.dat. Generating default settings...\n");
        EXPECT_EQ(pack.Count(), 0u);

        testing::internal::CaptureStderr();
        EXPECT_THROW(emuStream(name, 44100), WinException);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Refused music file \"" + name + "\": it is not a regular file\n"
                  "Qombe: Exception Thrown!\nCouldn't load " + name + "!\n");
    }
}

// "sound ." in the asset list once hung start-up inside the sound library.
TEST_F(HostileFilesTest, AssetListNamingFoldersLoadsToTheEnd) {
    WriteFile("list.txt", "texture a .\nsound .\nsound folder\nmusic .\nmap .\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Assets::LoadList("list.txt");
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Assets::GetImage("a")->IsEmpty());
    EXPECT_EQ(Assets::ls_sounds.size(), 2u);
    EXPECT_EQ(Assets::nt_levels, std::vector<std::string>{"."});
}

// A sound file whose header claims four gigabytes of samples holds only what it carries.
TEST_F(HostileFilesTest, SoundThatClaimsGigabytesHoldsWhatItCarries) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    audio_fixtures::WriteWav("liar.wav", 500);
    std::string wav = ReadFile("liar.wav");
    audio_fixtures::PutU32(wav, 4, 0xFFFFFFF0);
    audio_fixtures::PutU32(wav, 40, 0xFFFFFFF0);
    WriteFile("liar.wav", wav);

    Assets::AddSound("liar.wav");
    ASSERT_EQ(Assets::ls_sbuffers.size(), 1u);
    EXPECT_EQ(Assets::ls_sbuffers[0]->getSampleCount(), 500u);
}
