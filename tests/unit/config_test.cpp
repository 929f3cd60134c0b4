/*
 * Tests how t_Config loads and saves its settings file, each test working in its own new temporary
 * directory. A test writes text or puts some other file-system object at the path, calls Load or
 * Write, and then compares two things with expected strings: the one-line Describe of every field
 * and the captured standard output. The Load tests cover keyword matching, value parsing,
 * comments, the EOF line, and files that cannot be read, which must leave every field unchanged.
 * The Write tests cover the default layout, a write-then-load round trip, a full disk, unwritable
 * paths, and reproducing the shipped file byte for byte.
 */
#include "shell/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// Giving each test its own directory means folders, pipes and links planted by one case can never
// collide with another test's files.
class ConfigTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable
        // std::string, and the directory name is read back from it afterwards.
        std::string tmpl = (fs::temp_directory_path() / "vardrun_config_XXXXXX").string();
        // A fatal failure in SetUp keeps the test body from running, so no test uses an empty dir
        // or file.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = (dir / "config.dat").string();
    }
    // remove_all also takes away whatever a case planted, such as a folder, a named pipe or a
    // dangling link.
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps "\r\n" byte for byte in the CRLF case. The temporary stream is closed at
    // the end of the statement, so the text is on disk before Load opens the file.
    void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Reading the raw bytes lets the checks against kDefaultFile and the shipped file see exact
    // spacing and line ends.
    std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Loads the file into cfg and returns what Load printed.
    std::string LoadCapturing(t_Config& cfg, const std::string& path) {
        ::testing::internal::CaptureStdout();
        cfg.Load(path.c_str());
        return ::testing::internal::GetCapturedStdout();
    }

    fs::path dir;
    std::string file;
};

// All fields in one line, so a failed comparison shows every value.
std::string Describe(const t_Config& c) {
    std::ostringstream out;
    // Bools print as 0 or 1, and the quotes around the two names make an empty name, or one cut at
    // a space, visible.
    out << c.width << "x" << c.height << " fs=" << c.fullscreen << " music=" << c.music
        << " sound=" << c.sound << " mv=" << c.music_volume << " sv=" << c.sound_volume
        << " gamma=" << c.gamma << " list='" << c.list_assets << "' pack='" << c.pack_assets << "'";
    return out.str();
}

// These are the exact bytes Write gives for a default t_Config. Note the space after "AssetPack"
// for the empty pack; reading that line back leaves pack unset, as the "empty asset pack as
// written" case checks.
const char* const kDefaultFile =
    "# Vardrun Config File\n"
    "# -----------------\n\n"
    "# Uncomment the next line for fullscreen\n"
    "#Fullscreen\n\n"
    "# Comment out the next two lines to turn Music and Sound off\n"
    "#Music\n"
    "#Sound\n\n"
    "# Set the music and sound volume here\n"
    "MusicVolume 255\n"
    "SoundVolume 255\n\n"
    "# Gamma level AKA the brightness. 100 is full-bright, 80 is the default. Adjust at will.\n"
    "GammaLevel 0\n\n"
    "# Select the asset-list to use.\n"
    "AssetList ./medres.txt\n\n"
    "# Sooner or later I'll add in support for my MPK format (Packed files)\n"
    "AssetPack \n\n"
    "# End of config ---\n";

}  // namespace

// Every load case below starts from these field values.
TEST_F(ConfigTest, DefaultsBeforeAnyLoad) {
    t_Config cfg;
    EXPECT_EQ(Describe(cfg),
              "640x480 fs=0 music=0 sound=0 mv=255 sv=255 gamma=0 list='./medres.txt' pack=''");
}

struct LoadCase {
    const char* name;
    const char* text;
    const char* fields;  // Describe() of a default config loaded with the text
    // This is the whole stdout of Load, and it is empty when no line was accepted.
    const char* printed;
};

// Keywords match in any letter case. A switch keyword sets its flag whatever follows it on the
// line. A value is the next space-separated word read as a leading integer: "loud" gives 0,
// "12abc" gives 12, and 300 or -5 are kept without clamping. A tab does not separate the keyword
// from its value, so "MusicVolume\t40" is an unknown keyword. A line reading EOF stops reading, so
// the Music and GammaLevel lines after it are never applied.
TEST_F(ConfigTest, ReadsLinesAsTheKeywordTableSays) {
    const char* const kDefaults =
        "640x480 fs=0 music=0 sound=0 mv=255 sv=255 gamma=0 list='./medres.txt' pack=''";
    const char* const kMusicOn =
        "640x480 fs=0 music=1 sound=0 mv=255 sv=255 gamma=0 list='./medres.txt' pack=''";
    const LoadCase cases[] = {
        {"capitals", "MUSIC\n", kMusicOn, "[CONFIG] Music enabled\n"},
        {"mixed case", "mUsIc\n", kMusicOn, "[CONFIG] Music enabled\n"},
        {"lower case", "music\n", kMusicOn, "[CONFIG] Music enabled\n"},
        {"switch with words after it", "Music off\n", kMusicOn, "[CONFIG] Music enabled\n"},
        {"hash later in the line", "Music # on\n", kMusicOn, "[CONFIG] Music enabled\n"},
        {"fullscreen", "Fullscreen\n",
         "640x480 fs=1 music=0 sound=0 mv=255 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Fullscreen mode\n"},
        {"sound", "Sound\n",
         "640x480 fs=0 music=0 sound=1 mv=255 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Sound enabled\n"},
        {"volume without value", "MusicVolume\n", kDefaults, ""},
        {"volume 300", "MusicVolume 300\n",
         "640x480 fs=0 music=0 sound=0 mv=300 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Music volume set to 300\n"},
        {"volume -5", "MusicVolume -5\n",
         "640x480 fs=0 music=0 sound=0 mv=-5 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Music volume set to -5\n"},
        {"volume word", "MusicVolume loud\n",
         "640x480 fs=0 music=0 sound=0 mv=0 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Music volume set to 0\n"},
        {"volume 12abc", "MusicVolume 12abc\n",
         "640x480 fs=0 music=0 sound=0 mv=12 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Music volume set to 12\n"},
        {"tab joins keyword and value", "MusicVolume\t40\n", kDefaults, ""},
        {"sound volume, CRLF line ends", "SoundVolume 7\r\nMusic\r\n",
         "640x480 fs=0 music=1 sound=0 mv=255 sv=7 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Sound volume set to 7\n[CONFIG] Music enabled\n"},
        {"spaces only", "     \n", kDefaults, ""},
        {"comment", "#Music\n", kDefaults, ""},
        {"comment after spaces", "   #Music\n", kDefaults, ""},
        {"unknown keyword", "Volume 12\nMusicvolumes 3\n", kDefaults, ""},
        {"asset list of two words", "AssetList ./my list.txt\n",
         "640x480 fs=0 music=0 sound=0 mv=255 sv=255 gamma=0 list='./my' pack=''",
         "[CONFIG] Asset list './my' selected\n"},
        {"asset pack", "assetpack ./game.mpk\n",
         "640x480 fs=0 music=0 sound=0 mv=255 sv=255 gamma=0 list='./medres.txt' "
         "pack='./game.mpk'",
         "[CONFIG] Asset pack './game.mpk' selected\n"},
        {"empty asset pack as written", "AssetPack \n", kDefaults, ""},
        {"EOF line ends the reading", "Sound\nEOF\nMusic\nGammaLevel 80\n",
         "640x480 fs=0 music=0 sound=1 mv=255 sv=255 gamma=0 list='./medres.txt' pack=''",
         "[CONFIG] Sound enabled\n"},
        {"repeated keyword, last wins", "GammaLevel 10\nGammaLevel 90\n",
         "640x480 fs=0 music=0 sound=0 mv=255 sv=255 gamma=90 list='./medres.txt' pack=''",
         "[CONFIG] Brightness/Gamma set to 10\n[CONFIG] Brightness/Gamma set to 90\n"},
        {"last line without line end", "\n\nGammaLevel 55",
         "640x480 fs=0 music=0 sound=0 mv=255 sv=255 gamma=55 list='./medres.txt' pack=''",
         "[CONFIG] Brightness/Gamma set to 55\n"},
    };
    // A fresh t_Config in each case keeps fields from an earlier case from leaking in, and
    // WriteFile overwrites the same path each time.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.text);
        t_Config cfg;
        std::string printed = LoadCapturing(cfg, file);
        EXPECT_EQ(Describe(cfg), c.fields);
        EXPECT_EQ(printed, c.printed);
    }
}

// A settings file that is missing, that the system refuses to open or examine, that is no
// regular file, or that is past the size a settings file has: the warning says why, and
// every value stays as it was.
TEST_F(ConfigTest, ASettingsFileThatCannotBeReadSaysWhyAndKeepsEveryValue) {
    // plant builds the obstacle and returns the path to load, and why is the text expected after
    // "Reason: ".
    struct Case {
        const char* what;
        std::function<std::string()> plant;  // returns the path to load
        std::string why;
    };
    // strerror texts differ between C libraries, so the expected reasons are built from the errno
    // values rather than typed out.
    const std::string notThere = "it cannot be opened: " + std::string(std::strerror(ENOENT));
    const Case cases[] = {
        {"no file", [&] { return file; }, notThere},
        {"a folder",
         [&] {
             fs::create_directory(file);
             return file;
         },
         "it is not a regular file"},
        {"a pipe",
         [&] {
             // EXPECT rather than ASSERT is used because ASSERT macros can only be used in
             // functions returning void, and this lambda returns a string.
             EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
             return file;
         },
         "it is not a regular file"},
        {"a device", [] { return std::string("/dev/zero"); }, "it is not a regular file"},
        {"a link to nothing",
         [&] {
             // The relative target resolves inside dir, where gone.dat does not exist, so the link
             // dangles.
             fs::create_symlink("gone.dat", file);
             return file;
         },
         "it is a link to a file that is not there"},
        {"a link to itself",
         [&] {
             // The link names itself, so resolving it loops and opening it fails with ELOOP.
             fs::create_symlink("config.dat", file);
             return file;
         },
         "it cannot be opened: " + std::string(std::strerror(ELOOP))},
        {"a name past the system's limit",
         [&] { return (dir / std::string(300, 'c')).string(); },
         "it cannot be opened: " + std::string(std::strerror(ENAMETOOLONG))},
        {"a gigabyte without disk blocks",
         [&] {
             WriteFile("Music\n");
             // Growing the file to 1 << 30 = 1073741824 bytes puts it past the 1048576-byte limit
             // quoted in the expected reason, while only "Music\n" was actually written.
             fs::resize_file(file, 1ull << 30);
             return file;
         },
         "it holds 1073741824 bytes, more than 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.plant();
        t_Config cfg;
        // Non-default values make sure that a Load which fell back to defaults would show up in
        // the comparison.
        cfg.gamma = 42;
        cfg.list_assets = "./other.txt";
        const std::string before = Describe(cfg);
        EXPECT_EQ(LoadCapturing(cfg, path),
                  "[WARNING] No config.dat. Generating default settings...\n"
                  "          Reason: " + c.why + "\n");
        EXPECT_EQ(Describe(cfg), before);
        // This clears the file, folder, pipe or link before the next case. For /dev/zero and the
        // long name nothing exists at file, and remove_all just returns 0.
        fs::remove_all(file);
    }
}

// A settings file of just the most a settings file may hold is read.
TEST_F(ConfigTest, ASettingsFileOfTheMostItMayHoldIsRead) {
    WriteFile("Music\n");
    // 1 << 20 = 1048576 bytes is exactly the limit from the test above, so a file of that size is
    // still read. The bytes after "Music\n" are zeros.
    fs::resize_file(file, 1 << 20);
    t_Config cfg;
    LoadCapturing(cfg, file);
    EXPECT_TRUE(cfg.music);
}

// A full disk: the file keeps the settings of the last run, nothing is left beside it, and
// the player is told.
TEST_F(ConfigTest, AFullDiskKeepsTheSettingsOfTheLastRunAndSaysSo) {
    t_Config cfg;
    cfg.gamma = 55;
    cfg.Write(file.c_str());
    const std::string before = ReadFile(file);
    // The saved file must be larger than the 256-byte limit set below, so the second Write cannot
    // fit.
    ASSERT_GT(before.size(), 256u);
    cfg.gamma = 70;
    std::string said;
    {
        ScopedFileSizeLimit full(256);  // room for the capture of what is said
        ::testing::internal::CaptureStdout();
        cfg.Write(file.c_str());
        said = ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(said,
              "[ERROR] Config not saved!\n"
              "        Could not write 'config.dat'! It keeps the settings it had.\n"
              "        Reason: " + std::string(std::strerror(EFBIG)) + "\n");
    // The file still holds the first write's bytes, and config.dat is the only entry in dir, so no
    // partial or temporary file is left beside it.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    t_Config back;
    LoadCapturing(back, file);
    // Loading back gives 55, not the 70 the failed Write tried to save.
    EXPECT_EQ(back.gamma, 55);
}

TEST_F(ConfigTest, WritesTheDefaultLayout) {
    t_Config cfg;
    cfg.Write(file.c_str());
    EXPECT_EQ(ReadFile(file), kDefaultFile);
}

// Width and height come back as 640x480 although 800x600 was set, so the file does not carry them.
// The volumes -3 and 300 pass through both ways unchanged.
TEST_F(ConfigTest, WriteThenLoadGivesBackEveryStoredField) {
    t_Config out;
    out.width = 800;
    out.height = 600;
    out.fullscreen = true;
    out.music = true;
    out.sound = false;
    out.music_volume = -3;
    out.sound_volume = 300;
    out.gamma = 65;
    out.list_assets = "./lists/low.txt";
    out.pack_assets = "./data.mpk";
    out.Write(file.c_str());

    t_Config in;
    LoadCapturing(in, file);
    EXPECT_EQ(Describe(in),
              "640x480 fs=1 music=1 sound=0 mv=-3 sv=300 gamma=65 list='./lists/low.txt' "
              "pack='./data.mpk'");

    // A name with a space is written whole and read back up to the space.
    out.list_assets = "./my list.txt";
    // Write keeps the space in the name, but Load stops at it, so only "./my" comes back.
    out.Write(file.c_str());
    EXPECT_NE(ReadFile(file).find("AssetList ./my list.txt\n"), std::string::npos);
    LoadCapturing(in, file);
    EXPECT_EQ(in.list_assets, "./my");
}

TEST_F(ConfigTest, UnwritableFileReportsAndWritesNothing) {
    // With a folder in the file's place, the first path fails as not a regular file. The second
    // path fails with ENOENT because its parent folder does not exist.
    fs::create_directory(file);  // a folder where the file should be
    const std::pair<std::string, std::string> paths[] = {
        {file, "it is not a regular file"},
        {(dir / "missing" / "config.dat").string(), std::strerror(ENOENT)}};
    for (const auto& [path, why] : paths) {
        SCOPED_TRACE(path);
        t_Config cfg;
        ::testing::internal::CaptureStdout();
        cfg.Write(path.c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "[ERROR] Config not saved!\n        Could not open 'config.dat' for writing!\n"
                  "        Reason: " + why + "\n");
    }
    // Write put nothing inside the folder and did not create the missing parent.
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(fs::is_empty(file));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ConfigTest, ShippedSettingsReadAndRewriteUnchanged) {
    // The settings file kept in the source tree must load to these values, and Write must
    // reproduce it byte for byte.
    const std::string shipped = std::string(TEST_SOURCE_DIR) + "/../data/config.dat";
    t_Config cfg;
    LoadCapturing(cfg, shipped);
    EXPECT_EQ(Describe(cfg),
              "640x480 fs=0 music=1 sound=1 mv=100 sv=100 gamma=80 list='./medres.txt' "
              "pack='./vardrun.mpk'");
    cfg.Write(file.c_str());
    EXPECT_EQ(ReadFile(file), ReadFile(shipped));
}
