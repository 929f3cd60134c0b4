// Files named where the game expects its data that are no regular files (a folder, a pipe,
// a device) or that lie about their size: every reader refuses them as it refuses an
// unreadable file, and none of them hangs, blocks or allocates by the lie. Where the game
// writes, a link, a hard link, a pipe, a folder or a device, or a link in the place of a
// folder on the way, is left alone and the write refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SFML/Audio/SoundBuffer.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "audio_fixtures.h"
#include "engine_ext/AudioDevice.h"
#include "engine_ext/EmuStream.h"
#include "engine_ext/WinException.h"
#include "engine_ext/mpk2.h"
#include "scoped_logs.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "talmoor/Exception.h"
#include "talmoor/FilePtr.h"
#include "talmoor/Object.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/SoundFile.h"
#include "test_util.h"
#include "tools/packer/PackWriter.h"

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
    std::string why;
    for (const char* name : {"file", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(OpenRegularFile(name, "rb", why), nullptr);
        EXPECT_EQ(ReadRegularFile(name, 5, bytes), "");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
    }
    EXPECT_EQ(ReadRegularFile("file", 4, bytes), "it holds 5 bytes, more than 4");
    EXPECT_TRUE(bytes.empty());
    for (const std::string& name : unusable) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenRegularFile(name, "rb", why), nullptr);
        EXPECT_EQ(why, "it is not a regular file");
        EXPECT_EQ(ReadRegularFile(name, 100, bytes), "it is not a regular file");
    }
}

// Why a file was not opened: each name the system refuses to open or even to examine,
// and each thing that is not a regular file, gets its own reason.
TEST_F(HostileFilesTest, AFileNotOpenedSaysWhy) {
    fs::create_symlink("gone", "dangling");
    fs::create_symlink("loop", "loop");
    WriteFile("locked", "x");
    const std::string cannot = "it cannot be opened: ";
    const std::pair<std::string, std::string> cases[] = {
        {"", "no file is named"},
        {"missing", cannot + std::strerror(ENOENT)},
        {"folder/missing", cannot + std::strerror(ENOENT)},
        {"dangling", "it is a link to a file that is not there"},
        {"loop", cannot + std::strerror(ELOOP)},
        {std::string(300, 'n'), cannot + std::strerror(ENAMETOOLONG)},
        {"locked/inside", cannot + std::strerror(ENOTDIR)},
        {"folder", "it is not a regular file"},
        {"pipe", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        std::string said;
        EXPECT_EQ(OpenRegularFile(name, "rb", said), nullptr);
        EXPECT_EQ(said, why);
        std::vector<unsigned char> bytes;
        EXPECT_EQ(ReadRegularFile(name, 100, bytes), why);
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
        EXPECT_NE(reports.find("Couldn't open asset-file '" + name +
                               "' (it is not a regular file)!"),
                  std::string::npos);
        EXPECT_NE(reports.find("Unable to load '" + name + "' (it is not a regular file)..."),
                  std::string::npos);

        testing::internal::CaptureStdout();
        MPK2 pack;
        pack.LoadMPK(name);
        t_Config config;
        config.Load(name.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error opening " + name + " for reading!\nReason: it is not a regular file\n" +
                      "[WARNING] No config.dat. Generating default settings...\n"
                      "          Reason: it is not a regular file\n");
        EXPECT_EQ(pack.Count(), 0u);

        testing::internal::CaptureStderr();
        EXPECT_THROW(emuStream(name, 44100), WinException);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Refused music file \"" + name + "\": it is not a regular file\n"
                  "Qombe: Exception Thrown!\nCouldn't load " + name + "!\n");
    }
}

// Names that the system refuses to open, or even to examine: one longer than its limit on
// a name, and a link to itself. Every loader says why and goes on as for a missing file;
// none throws anything of its own.
TEST_F(HostileFilesTest, EveryLoaderSaysWhyOfANameTheSystemRefusesToExamine) {
    ScopedUnsetEnv noDisplay("DISPLAY");  // the music's message box writes to standard error
    fs::create_directory("sfx");
    fs::create_symlink("swing.wav", "sfx/swing.wav");
    const std::string cannot = "it cannot be opened: ";
    const std::pair<std::string, std::string> names[] = {
        {std::string(300, 's'), cannot + std::strerror(ENAMETOOLONG)},
        {"sfx/swing.wav", cannot + std::strerror(ELOOP)},
    };
    for (const auto& [name, why] : names) {
        SCOPED_TRACE(name);
        DecodedSound sound;
        EXPECT_EQ(DecodeSoundFile(name, sound), why);

        testing::internal::CaptureStderr();
        Image image;
        EXPECT_FALSE(image.LoadFromFile(name));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Failed to load image \"" + name + "\". Reason: " + why + "\n");

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(Assets::LoadList(name), Exception);
        MXLMap map;
        EXPECT_THROW(map.Load(name), Exception);
        MPK2 pack;
        pack.LoadMPK(name);
        t_Config config;
        config.Load(name.c_str());
        EXPECT_THROW(emuStream(name, 44100), WinException);
        const std::string reports = testing::internal::GetCapturedStderr();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(reports.find("Couldn't open asset-file '" + name + "' (" + why + ")!"),
                  std::string::npos);
        EXPECT_NE(reports.find("Unable to load '" + name + "' (" + why + ")..."),
                  std::string::npos);
        EXPECT_NE(reports.find("Refused music file \"" + name + "\": " + why + "\n"),
                  std::string::npos);
        EXPECT_NE(said.find("Error opening " + name + " for reading!\nReason: " + why + "\n"),
                  std::string::npos);
        EXPECT_NE(said.find("[WARNING] No config.dat. Generating default settings...\n"
                            "          Reason: " + why + "\n"),
                  std::string::npos);
    }

    // Named by the asset list, such sounds are skipped with the reason and the list is read
    // to its end.
    WriteFile("list.txt", "sound " + names[0].first + "\nsound sfx/swing.wav\nmap level.map\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Assets::LoadList("list.txt"));
    const std::string reports = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Assets::nt_levels, std::vector<std::string>{"level.map"});
    if (AudioDeviceAvailable()) {
        EXPECT_EQ(Assets::ls_sounds.size(), 2u);
        for (const auto& [name, why] : names)
            EXPECT_NE(reports.find("Failed to load sound file \"" + name + "\". Reason: " + why),
                      std::string::npos);
    }
}

// An asset list past the size an asset list has is refused with the reason, however few
// disk blocks it takes, before any of it is held.
TEST_F(HostileFilesTest, AnAssetListPastItsBoundIsRefusedWithTheReason) {
    WriteFile("list.txt", "map level.map\n");
    fs::resize_file("list.txt", 1ull << 30);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(Assets::LoadList("list.txt"), Exception);
    const std::string reports = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(reports.find("Couldn't open asset-file 'list.txt' (it holds 1073741824 bytes, "
                           "more than 1048576)!"),
              std::string::npos);
    EXPECT_TRUE(Assets::nt_levels.empty());

    fs::resize_file("list.txt", kMaxTextFileBytes);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(Assets::LoadList("list.txt"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Assets::nt_levels, std::vector<std::string>{"level.map"});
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

// ---- Where the game writes ----

namespace {

// The kind of what stands at a name, without following a link.
std::string KindAt(const std::string& name) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISREG(st.st_mode)) return "file";
    return "other";
}

}  // namespace

// A missing file is made and a regular one taken as the mode says. Anything else stands
// as it was and is refused with the reason: a link or a second name of a file elsewhere
// (which stays unchanged), a name in a folder that is a link to a folder elsewhere (where
// nothing is made), a pipe whether someone reads it or not, a folder and a device.
TEST_F(HostileFilesTest, WritersTakeOnlyRegularFilesAndNeverFollowALink) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("outside.txt");
    WriteFile(outside, "outside");
    fs::create_symlink(outside, "link");
    fs::create_hard_link(outside, "hard link");
    fs::create_directory_symlink(elsewhere.path(), "folder link");
    ASSERT_EQ(mkfifo("read pipe", 0600), 0);
    const int reader = open("read pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char* name : {"replaced", "appended"}) WriteFile(name, "old");

    const std::string notRegular = "it is not a regular file";
    struct Case {
        std::string name;
        WriteMode mode;
        std::string why;    // empty when opened
        std::string after;  // what a regular file there holds afterwards
    };
    std::vector<Case> cases = {
        {"made by replace", WriteMode::Replace, "", "new"},
        {"made by append", WriteMode::Append, "", "new"},
        {"replaced", WriteMode::Replace, "", "new"},
        {"appended", WriteMode::Append, "", "oldnew"},
    };
    for (WriteMode mode : {WriteMode::Replace, WriteMode::Append}) {
        for (const std::string name : {"pipe", "read pipe", "folder", "/dev/null"})
            cases.push_back({name, mode, notRegular, ""});
        cases.push_back({"link", mode, "it is a symbolic link", ""});
        cases.push_back({"hard link", mode, "it is a hard link", "outside"});
        for (const std::string name : {"folder link/outside.txt", "folder link/new.txt"})
            cases.push_back({name, mode, "folder link is a symbolic link", "outside"});
    }

    for (const Case& c : cases) {
        const std::string what = c.name + " in mode " + std::to_string(int(c.mode));
        SCOPED_TRACE(what);
        const std::string kind = KindAt(c.name);
        std::string why;
        {
            ScopedDeadline deadline(5, what.c_str());
            FilePtr f = OpenFileForWriting(c.name, c.mode, why);
            EXPECT_EQ(f != nullptr, c.why.empty());
            if (f) std::fputs("new", f.get());
        }
        EXPECT_EQ(why, c.why);
        if (c.why.empty() || kind == "file") {
            EXPECT_EQ(KindAt(c.name), "file");
            EXPECT_EQ(ReadFile(c.name), c.after);
        } else if (c.name[0] != '/') {
            EXPECT_EQ(KindAt(c.name), kind);
        }
    }
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty("folder"));
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0);  // nothing reached the pipe's reader
    close(reader);
}

// Each file the game writes with something planted in its place: a pipe that nobody reads,
// a link or a second name of a file elsewhere, or a link to a folder elsewhere in the place
// of its folder. The writer says why it does not write and goes on; the files elsewhere
// stay byte for byte.
TEST_F(HostileFilesTest, EveryWriterRefusesWhatIsNotARegularFileAndGoesOn) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("outside.txt");
    WriteFile(outside, "outside");
    WriteFile(elsewhere.file("Design.txt"), "theirs");
    ASSERT_EQ(WritePack("game.mpk", {{"Design.txt", "design"}}), "");
    MPK2 pack;
    testing::internal::CaptureStdout();
    pack.LoadMPK("game.mpk");
    testing::internal::GetCapturedStdout();
    fs::create_directory("stuff");
    Object source;

    struct Writer {
        std::string file;
        std::function<void()> write;
        std::string report;  // followed by the reason
    };
    const Writer writers[] = {
        {"game.log",
         [] {
             GameLog::Initialize();
             GameLog::Write("ASSETS", "an entry");
         },
         "[WARNING] Not writing game.log: "},
        {"log.txt",
         [] {
             OpenLogTxt();
             lout.reset();
         },
         "[WARNING] Not writing log.txt: "},
        {"Exception.log", [&] { Exception(&source, "a report"); },
         "Message: a report\n[WARNING] Not writing Exception.log: "},
        {"config.dat", [] { t_Config().Write(); },
         "[ERROR] Config not saved!\n        Could not open 'config.dat' for writing!\n"
         "        Reason: "},
        {"stuff/Design.txt", [&] { pack.Write("Design.txt", "stuff"); },
         "Couldn't write Design.txt! Reason: "},
    };
    for (const Writer& w : writers)
        for (const std::string kind : {"pipe", "link", "hard link", "folder link"}) {
            const std::string folder = fs::path(w.file).parent_path().string();
            if (kind == "folder link" && folder.empty()) continue;
            const std::string what = kind + " as " + w.file;
            SCOPED_TRACE(what);
            ScopedLogFailures logs;  // each kind is reported anew
            // What is planted, where, and how the writer says it refused it.
            std::string at = w.file, kindAt = kind, why;
            if (kind == "pipe") {
                ASSERT_EQ(mkfifo(w.file.c_str(), 0600), 0);
                why = "it is not a regular file";
            } else if (kind == "link") {
                fs::create_symlink(outside, w.file);
                why = "it is a symbolic link";
            } else if (kind == "hard link") {
                fs::create_hard_link(outside, w.file);
                kindAt = "file";
                why = "it is a hard link";
            } else {
                fs::rename(folder, "kept");
                fs::create_directory_symlink(elsewhere.path(), folder);
                at = folder;
                kindAt = "link";
                why = folder + " is a symbolic link";
            }
            {
                ScopedDeadline deadline(5, what.c_str());
                testing::internal::CaptureStdout();
                testing::internal::CaptureStderr();
                w.write();
            }
            const std::string said =
                testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find(w.report + why + "\n"), std::string::npos) << said;
            EXPECT_EQ(KindAt(at), kindAt);
            fs::remove(at);
            if (kind == "folder link") fs::rename("kept", folder);
        }
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_EQ(ReadFile(elsewhere.file("Design.txt")), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 2);
}
