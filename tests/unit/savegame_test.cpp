// The save file: the bounded reader, the whole-or-nothing write, the player block's byte
// layout, the round trip, and damaged or hostile files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <variant>

#include "built_level.h"
#include "enemy_fixture.h"
#include "game/door_hidden.h"
#include "game/door_split.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "play_fixture.h"
#include "scoped_logs.h"
#include "shell/savegame_manager.h"
#include "shell/shell.h"
#include "talmoor/FilePtr.h"
#include "talmoor/engine/Sprite.h"

namespace fs = std::filesystem;

namespace {

std::string LE32(uint32_t v) {
    std::string s;
    for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
    return s;
}

std::string LEF(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return LE32(bits);
}

// ---- The reader on its own ----

class SaveReaderTest : public ::testing::Test {
protected:
    // A reader over a file of these bytes.
    SaveReader& Over(const std::string& bytes) {
        WriteFile(dir.file("data"), bytes);
        file.reset(std::fopen(dir.file("data").c_str(), "rb"));
        reader.emplace(file.get(), bytes.size());
        return *reader;
    }
    TempDir dir;
    FilePtr file;
    std::optional<SaveReader> reader;
};

TEST_F(SaveReaderTest, ReadsLittleEndianValues) {
    SaveReader& r = Over(LE32(0xfffffffe) + LEF(-2.5f) + std::string("\x00\x01\x07", 3) +
                         LE32(0x12345678));
    int32_t i = 0;
    float f = 0;
    bool b0 = true, b1 = false, b7 = false;
    ASSERT_TRUE(r.I32(i) && r.F32(f) && r.B8(b0) && r.B8(b1) && r.B8(b7));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, -2.5f);
    EXPECT_FALSE(b0);
    EXPECT_TRUE(b1);
    EXPECT_TRUE(b7);  // a damaged flag byte is still a plain true
    ASSERT_TRUE(r.I32(i));
    EXPECT_EQ(i, 0x12345678);
    EXPECT_FALSE(r.Ended());
}

TEST_F(SaveReaderTest, AReadPastTheEndFillsNothingAndEndsEveryLaterRead) {
    SaveReader& r = Over("\x01\x02\x03\x04\x05\x06");
    int32_t i = 0;
    ASSERT_TRUE(r.I32(i));
    unsigned char record[3] = {9, 9, 9};
    EXPECT_FALSE(r.Bytes(record, 3));  // two bytes are there, three asked for
    EXPECT_EQ(record[0], 9);
    EXPECT_EQ(record[1], 9);
    EXPECT_TRUE(r.Ended());
    bool b = false;
    EXPECT_FALSE(r.B8(b));  // a byte would have been there, but the file has ended
    EXPECT_FALSE(b);
    i = 77;
    EXPECT_FALSE(r.I32(i));
    EXPECT_EQ(i, 77);
}

TEST_F(SaveReaderTest, CountsBelowOneOrCutStandForNone) {
    const struct {
        std::string bytes;
        int32_t count;
    } cases[] = {
        {LE32(5), 5},
        {LE32(0), 0},
        {LE32(static_cast<uint32_t>(-1)), 0},
        {LE32(0x80000000u), 0},
        {"\x05\x00", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Over(c.bytes).Count(), c.count) << c.bytes.size();
}

TEST_F(SaveReaderTest, ACountLargerThanTheFileStopsAtItsEndAtOnce) {
    // Two whole 9-byte records and part of a third behind a count of two billion.
    SaveReader& r = Over(LE32(0x7fffffff) + std::string(2 * 9 + 4, 'x'));
    const int32_t n = r.Count();
    EXPECT_EQ(n, 0x7fffffff);
    int attempts = 0, read = 0;
    for (int32_t k = 0; k < n && !r.Ended(); ++k) {
        unsigned char record[9];
        ++attempts;
        if (r.Bytes(record, sizeof record)) ++read;
    }
    EXPECT_EQ(read, 2);
    EXPECT_EQ(attempts, 3);
}

// ---- The save file ----

using Member = std::variant<float tPlayer::*, int tPlayer::*, bool tPlayer::*>;

// The player block as the file holds it: offset from the block's start, the field, and a
// value for it that a test can tell apart from the others and from a new player's.
struct BlockField {
    int offset;
    Member member;
    double value;
};

const BlockField kBlock[] = {
    {0, &tPlayer::x, 3.5},           {4, &tPlayer::y, -1.25},
    {8, &tPlayer::z, -7.75},         {12, &tPlayer::rx, 101.5},
    {16, &tPlayer::ry, -33.25},      {20, &tPlayer::rz, 0.125},
    {24, &tPlayer::pvx, -0.5},       {28, &tPlayer::pvy, 0.25},
    {32, &tPlayer::pvz, 0.75},       {36, &tPlayer::damage, 33},
    {40, &tPlayer::g_sid, 7},        {44, &tPlayer::bob_offset, 0.0625},
    {48, &tPlayer::weapon_current, 2}, {52, &tPlayer::weapon_next, 0},
    {56, &tPlayer::swapWep, 1},      {57, &tPlayer::attacking, 6},
    {61, &tPlayer::lwep_offset, -12}, {65, &tPlayer::rwep_offset, 40},
    {69, &tPlayer::water_offset, 0.375}, {73, &tPlayer::grav, 0.1875},
    {77, &tPlayer::atkcooldown, 55}, {81, &tPlayer::st_maxhp, 180},
    {85, &tPlayer::st_atk_v, 3},     {89, &tPlayer::st_atk_b, 4},
    {93, &tPlayer::st_atk_t, 500},   {97, &tPlayer::st_def_v, 5},
    {101, &tPlayer::st_def_b, 6},    {105, &tPlayer::st_def_t, 600},
    {109, &tPlayer::st_atkspeed_v, 8}, {113, &tPlayer::st_atkspeed_b, 9},
    {117, &tPlayer::st_atkspeed_t, 700}, {121, &tPlayer::mspcounter, 42},
    {125, &tPlayer::alternate, 0},   {129, &tPlayer::hp, -4},
    {133, &tPlayer::mp, 61},         {137, &tPlayer::hurt, 3},
    {141, &tPlayer::xp, 1234},       {145, &tPlayer::lvl, 2},
    {149, &tPlayer::fx_r, 0.875},    {153, &tPlayer::fx_g, 0.5},
    {157, &tPlayer::fx_b, 0.25},     {161, &tPlayer::fx_a, 0.9375},
};
const int kBlockStart = 7;
const int kBlockSize = 165;

// Gives every block field its table value, or a different one.
void SetBlock(tPlayer& p, bool other) {
    for (const BlockField& f : kBlock) {
        if (auto m = std::get_if<float tPlayer::*>(&f.member))
            p.**m = static_cast<float>(other ? f.value + 100 : f.value);
        if (auto m = std::get_if<int tPlayer::*>(&f.member))
            p.**m = other ? (static_cast<int>(f.value) + 1) % 3 : static_cast<int>(f.value);
        if (auto m = std::get_if<bool tPlayer::*>(&f.member)) p.**m = (f.value != 0) != other;
    }
}

// Every block field holds its table value.
void ExpectBlock(const tPlayer& p) {
    for (const BlockField& f : kBlock) {
        SCOPED_TRACE("block offset " + std::to_string(f.offset));
        if (auto m = std::get_if<float tPlayer::*>(&f.member)) {
            EXPECT_EQ(p.**m, static_cast<float>(f.value));
        } else if (auto i = std::get_if<int tPlayer::*>(&f.member)) {
            EXPECT_EQ(p.**i, static_cast<int>(f.value));
        } else {
            EXPECT_EQ(p.*std::get<bool tPlayer::*>(f.member), f.value != 0);
        }
    }
}

class SaveGameTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScriptedInput input;
    TempDir dir;
    ScopedChdir cd{dir.path()};
    MXLMap map;
    tPlayer player;
    ScopedWorld world;
    // Two levels told apart by their width.
    GridMap level0{{"#####", "#...#", "#####"}};
    GridMap level1{{"#######", "#.....#", "#.....#", "#######"}};
    std::unique_ptr<ScopedLevels> levels;

    SaveGameTest() {
        level1.at(5, 2).hi = 5;  // a split door's first cell, for the door records
        level0.Write(dir.file("level0.map"));
        level1.Write(dir.file("level1.map"));
        levels = std::make_unique<ScopedLevels>(
            std::vector<std::string>{dir.file("level0.map"), dir.file("level1.map")});
        current_map_index = 0;
    }
    ~SaveGameTest() override { current_map_index = 0; }

    bool Load() {
        testing::internal::CaptureStdout();  // the map loader's progress lines
        const bool ok = SaveGameManager::Game_Load(0, map, player);
        testing::internal::GetCapturedStdout();
        return ok;
    }
};

TEST_F(SaveGameTest, AGameWithNothingElseSavesAs188BytesInTheFileLayout) {
    SetBlock(player, false);
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string file = ReadFile("save.dat");
    ASSERT_EQ(file.size(), 188u);
    EXPECT_EQ(file.substr(0, 3), "SGM");
    EXPECT_EQ(file.substr(3, 4), LE32(1));
    for (const BlockField& f : kBlock) {
        const std::string at = file.substr(kBlockStart + f.offset);
        SCOPED_TRACE("block offset " + std::to_string(f.offset));
        if (std::holds_alternative<float tPlayer::*>(f.member)) {
            EXPECT_EQ(at.substr(0, 4), LEF(static_cast<float>(f.value)));
        } else if (std::holds_alternative<int tPlayer::*>(f.member)) {
            EXPECT_EQ(at.substr(0, 4), LE32(static_cast<uint32_t>(static_cast<int>(f.value))));
        } else {
            EXPECT_EQ(at.substr(0, 1), std::string(1, '\x01'));
        }
    }
    // Item, door, pickup and enemy counts: none.
    EXPECT_EQ(file.substr(kBlockStart + kBlockSize), LE32(0) + LE32(0) + LE32(0) + LE32(0));
    for (const auto& e : fs::directory_iterator("."))  // no temporary file left behind
        EXPECT_NE(e.path().filename().string().rfind("save.dat.", 0), 0u) << e.path();
}

TEST_F(SaveGameTest, LoadingRestoresTheLevelAndEveryFieldOfThePlayerBlock) {
    SetBlock(player, false);
    player.st_speed_v = 5;  // outside the block
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));

    SetBlock(player, true);
    player.st_speed_v = 9;
    player.hasWon = true;
    // A bolt in flight goes with the list the load replaces.
    g_tprojectiles->Add(new t_projectile(MXVector(2, 1, 2), MXVector(1, 0, 0), 0, 10, 0.2f, 100,
                                         nullptr));
    ASSERT_TRUE(Load());
    ExpectBlock(player);
    EXPECT_EQ(player.st_speed_v, 9);  // fields outside the block keep their values
    EXPECT_TRUE(player.hasWon);
    EXPECT_EQ(current_map_index, 1);
    EXPECT_EQ(map.width, 7);
    EXPECT_TRUE(map.isLoaded);  // the level builder does not run over it
    ASSERT_NE(g_tprojectiles, nullptr);
    EXPECT_TRUE(g_tprojectiles->ls_p.empty());

    // Saved again unchanged, the file is the same.
    const std::string first = ReadFile("save.dat");
    ASSERT_TRUE(SaveGameManager::Game_Save(0, current_map_index, player));
    EXPECT_EQ(ReadFile("save.dat"), first);
}

TEST_F(SaveGameTest, ALevelIndexOutsideTheTableLoadsLevelZeroAndIsKept) {
    for (int index : {-5, 2, INT_MAX}) {
        ASSERT_TRUE(SaveGameManager::Game_Save(0, index, player));
        current_map_index = 1;
        ASSERT_TRUE(Load());
        EXPECT_EQ(current_map_index, index);
        EXPECT_EQ(map.width, 5);
        ASSERT_TRUE(SaveGameManager::Game_Save(0, current_map_index, player));
        EXPECT_EQ(ReadFile("save.dat").substr(3, 4), LE32(static_cast<uint32_t>(index)));
    }
}

// A failed save leaves the old save as it was, says why, and returns false.
TEST_F(SaveGameTest, AFailedSaveIsReportedAndKeepsTheOldSave) {
    fs::create_directory("save.dat");
    EXPECT_FALSE(SaveGameManager::Game_Save(0, 0, player));
    EXPECT_TRUE(fs::is_directory("save.dat"));
    EXPECT_NE(ReadFile("Exception.log")
                  .find("Message: [IO ERROR] Couldn't write save.dat (Is a directory). The saved "
                        "game is left as it was. Ignoring request to save game"),
              std::string::npos);

    // A folder that takes no new file: the new file beside save.dat cannot be made, and
    // the report reaches standard error alone.
    {
        ScopedLogFailures logs;
        ScopedChdir proc("/proc");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveGameManager::Game_Save(0, 0, player));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Message: [IO ERROR] Couldn't open save.dat for writing (a new "
                            "file beside it cannot be made: "),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("). Ignoring request to save game"), std::string::npos) << said;
    }
}

// A link or a second name of a file elsewhere at save.dat is replaced by the save, and
// that file stays as it was; nothing else is left beside save.dat. (What stands under the
// name of the save's new file is met in the tests of ReplaceFile, whose names a test can
// choose.)
TEST_F(SaveGameTest, ASaveReplacesALinkAtSaveDatAndTouchesNothingElse) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("outside.dat");
    WriteFile(outside, "outside");
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a link at save.dat", [&] { fs::create_symlink(outside, "save.dat"); }},
        {"a second name at save.dat", [&] { fs::create_hard_link(outside, "save.dat"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("save.dat");
        c.plant();
        EXPECT_TRUE(SaveGameManager::Game_Save(0, 0, player));
        EXPECT_EQ(fs::symlink_status("save.dat").type(), fs::file_type::regular);
        EXPECT_EQ(fs::hard_link_count("save.dat"), 1u);
        EXPECT_EQ(ReadFile("save.dat").substr(0, 3), "SGM");
        EXPECT_EQ(fs::file_size("save.dat"), 188u);
        EXPECT_EQ(SortedEntries("."),
                  (std::vector<std::string>{"level0.map", "level1.map", "save.dat"}));
    }
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
}

// Another process puts a pipe in the place of save.dat and the save back, over and over,
// while the game loads: each load reads the save or refuses the pipe, and none waits on
// the pipe for a writer that never comes. The loads go on until both were met.
TEST_F(SaveGameTest, ALoadRacingAPipeSwappedInNeverBlocks) {
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 0, player));
    const std::string good = ReadFile("save.dat");
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            if (mkfifo("pipe", 0600) != 0 || std::rename("pipe", "save.dat") != 0) break;
            WriteFile("save.new", good);
            if (std::rename("save.new", "save.dat") != 0) break;
        }
    });
    int loaded = 0, refused = 0;
    std::string said;
    {
        ScopedDeadline deadline(120, "a load racing a pipe");
        testing::internal::CaptureStderr();
        for (int k = 0; k < 20000 && (k < 300 || loaded == 0 || refused == 0); ++k)
            (Load() ? loaded : refused)++;
        said = testing::internal::GetCapturedStderr();
    }
    stop = true;
    swapper.join();
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    // Every refusal is the pipe's.
    const std::string pipe = "Message: [IO ERROR] Couldn't open save.dat for reading (it is not "
                             "a regular file). Ignoring request to load game\n";
    int pipes = 0;
    for (size_t at = said.find(pipe); at != std::string::npos; at = said.find(pipe, at + 1))
        ++pipes;
    EXPECT_EQ(pipes, refused);
}

// Damaged and hostile save files, each made from a good one.
TEST_F(SaveGameTest, DamagedAndHostileFiles) {
    auto refusedOpen = [](const std::string& why) {
        return "[IO ERROR] Couldn't open save.dat for reading (" + why +
               "). Ignoring request to load game";
    };
    const std::string refusedMissing = refusedOpen("it cannot be opened: No such file or directory");
    const std::string refusedFolder = refusedOpen("it is not a regular file");
    const std::string refusedDangling = refusedOpen("it is a link to a file that is not there");
    const std::string refusedMagic = "[IO ERROR] File save.dat not recognized.";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto put32 = [](std::string& f, int blockOffset, const std::string& bytes) {
        f.replace(kBlockStart + blockOffset, 4, bytes);
    };
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;  // on the good file's bytes
        const char* report;                        // nullptr: loaded
        std::function<void(const tPlayer&)> check;  // after a load; the other fields hold
                                                    // the good file's values
    };
    const Case cases[] = {
        {"no file", [](std::string&) { fs::remove("save.dat"); }, refusedMissing.c_str(), nullptr},
        {"a folder",
         [](std::string&) {
             fs::remove("save.dat");
             fs::create_directory("save.dat");
         },
         refusedFolder.c_str(), nullptr},
        {"a link to nothing",
         [](std::string&) {
             fs::remove("save.dat");
             fs::create_symlink("gone.dat", "save.dat");
         },
         refusedDangling.c_str(), nullptr},
        {"empty", [](std::string& f) { f.clear(); }, refusedMagic.c_str(), nullptr},
        {"two letters", [](std::string& f) { f = "SG"; }, refusedMagic.c_str(), nullptr},
        {"other letters", [](std::string& f) { f[2] = 'X'; }, refusedMagic.c_str(), nullptr},
        {"magic only", [](std::string& f) { f.resize(3); }, nullptr, nullptr},
        {"cut in the level index", [](std::string& f) { f.resize(5); }, nullptr, nullptr},
        {"cut in the hp field",
         [](std::string& f) { f.resize(kBlockStart + 131); },
         nullptr,
         [](const tPlayer& p) {
             EXPECT_EQ(p.alternate, 0);  // the last whole field
             EXPECT_EQ(p.hp, 0);         // from before the load
             EXPECT_EQ(p.fx_a, 100.9375f);
         }},
        {"cut after the block",
         [](std::string& f) { f.resize(kBlockStart + kBlockSize + 2); },
         nullptr,
         [](const tPlayer& p) { ExpectBlock(p); }},
        {"floats that are not finite",
         [&](std::string& f) {
             put32(f, 0, LEF(nan));
             put32(f, 4, LEF(inf));
             put32(f, 16, LEF(-inf));
             put32(f, 161, LEF(nan));
         },
         nullptr,
         [](const tPlayer& p) {
             EXPECT_EQ(p.x, 103.5f);
             EXPECT_EQ(p.y, 98.75f);
             EXPECT_EQ(p.ry, 66.75f);
             EXPECT_EQ(p.fx_a, 100.9375f);
             EXPECT_EQ(p.z, -7.75f);
         }},
        {"huge floats are positions like any other",
         [&](std::string& f) {
             put32(f, 0, LEF(3e38f));
             put32(f, 8, LEF(-3e38f));
         },
         nullptr,
         [](const tPlayer& p) {
             EXPECT_EQ(p.x, 3e38f);
             EXPECT_EQ(p.z, -3e38f);
         }},
        {"whole numbers at the limits",
         [&](std::string& f) {
             put32(f, 129, LE32(0x80000000u));  // hp
             put32(f, 141, LE32(0x7fffffffu));  // xp
             put32(f, 77, LE32(0x80000000u));   // atkcooldown
             put32(f, 48, LE32(7));             // weapon_current
             put32(f, 52, LE32(static_cast<uint32_t>(-1)));  // weapon_next
             put32(f, 145, LE32(99));           // lvl
             put32(f, 85, LE32(0x7fffffffu));   // st_atk_v
             put32(f, 101, LE32(static_cast<uint32_t>(-5)));  // st_def_b
         },
         nullptr,
         [](const tPlayer& p) {
             EXPECT_EQ(p.hp, -1000000);
             EXPECT_EQ(p.xp, 1000000);
             EXPECT_EQ(p.atkcooldown, -1000000);
             EXPECT_EQ(p.weapon_current, 2);
             EXPECT_EQ(p.weapon_next, 0);
             EXPECT_EQ(p.lvl, 3);
             EXPECT_EQ(p.st_atk_v, 1000);
             EXPECT_EQ(p.st_def_b, 0);
         }},
        {"a flag byte of 7", [](std::string& f) { f[kBlockStart + 56] = 7; }, nullptr,
         [](const tPlayer& p) { EXPECT_TRUE(p.swapWep); }},
        {"cut in the second item record",
         [](std::string& f) {
             f.resize(kBlockStart + kBlockSize);
             f += LE32(2) + LE32(POTION_BOTTLE) + LE32(4) + std::string(1, '\x01') +
                  LE32(MAGIC_BOTTLE) + LE32(3);
         },
         nullptr,
         [](const tPlayer& p) {
             ExpectBlock(p);
             ASSERT_EQ(g_tinvent->ls_items.size(), 1u);
             EXPECT_EQ(g_tinvent->ls_items[0]->stack, 4);
         }},
        {"a whole door, then cut in the second pickup record",
         [](std::string& f) {
             f.resize(kBlockStart + kBlockSize);
             f += LE32(0) + LE32(1) + LE32(0) + LEF(5) + LEF(3) + LEF(-2) + LEF(0.5f) + LEF(0) +
                  std::string(4, '\0') + LE32(1) + std::string(2, '\0');
             f += LE32(2) + LEF(1.5f) + LEF(0) + LEF(1.5f) + LE32(9) + LEF(2.5f) + LEF(0);
         },
         nullptr,
         [](const tPlayer& p) {
             ExpectBlock(p);
             ASSERT_EQ(list_doors.size(), 1u);
             EXPECT_EQ(list_doors[0]->x, 5);
             ASSERT_EQ(g_tpickups->ls_p.size(), 1u);
             EXPECT_EQ(g_tpickups->ls_p[0]->type, 9);
         }},
        {"counts of two billion",
         [](std::string& f) {
             f.resize(kBlockStart + kBlockSize);
             for (int k = 0; k < 4; ++k) f += LE32(0x7fffffff);
         },
         nullptr, [](const tPlayer& p) { ExpectBlock(p); }},
    };

    SetBlock(player, false);
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string good = ReadFile("save.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("save.dat");
        fs::remove("Exception.log");
        std::string bytes = good;
        WriteFile("save.dat", good);
        c.damage(bytes);
        if (bytes != good) WriteFile("save.dat", bytes);
        SetBlock(player, true);  // a field the load leaves alone shows these values
        current_map_index = 0;
        map.isLoaded = false;
        tProjectiles* before = g_tprojectiles;

        const bool loaded = Load();
        if (c.report) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(ReadFile("Exception.log").find("Message: " + std::string(c.report)),
                      std::string::npos);
            // Nothing has changed.
            EXPECT_EQ(player.x, 103.5f);
            EXPECT_EQ(player.hp, 0);
            EXPECT_EQ(current_map_index, 0);
            EXPECT_FALSE(map.isLoaded);
            EXPECT_EQ(g_tprojectiles, before);
            continue;
        }
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(fs::exists("Exception.log"));
        EXPECT_TRUE(map.isLoaded);
        const bool indexRead = bytes.size() >= 7;
        EXPECT_EQ(current_map_index, indexRead ? 1 : 0);
        EXPECT_EQ(map.width, indexRead ? 7 : 5);
        if (c.check) {
            c.check(player);
        } else {
            EXPECT_EQ(player.x, 103.5f);  // nothing of the block was there
            EXPECT_EQ(player.hp, 0);
        }
    }
}

// A save larger than a game can write is refused with its size, as a text file past its
// bound is, before a count in it is read: a door count of two billion over gigabytes of
// zeros (a sparse file of a few blocks) kept the load reading for seconds to minutes. A
// file larger than any game can save is refused as it is opened; one larger than a game of
// its level can save once its level is known.
TEST_F(SaveGameTest, ASaveLargerThanAGameCanWriteIsRefusedBeforeItIsRead) {
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string head = ReadFile("save.dat").substr(0, kBlockStart + kBlockSize);
    const std::string noRecords = head + std::string(4 * 4, '\xff');  // four counts of -1
    const std::string doors = head + LE32(0) + LE32(0x7fffffff);
    MXLMap saved;
    testing::internal::CaptureStdout();
    saved.Load(dir.file("level1.map"));
    testing::internal::GetCapturedStdout();
    const uint64_t most = MostBytesOfASave(saved);
    const std::string ofItsLevel =
        " bytes, more than the " + std::to_string(most) + " that a game of its level can save)";
    const std::string ofAny = " bytes, more than " + std::to_string(kMaxSaveBytes) + ")";
    const struct {
        const char* what;
        std::string bytes;
        uint64_t size;
        std::string refusal;  // after the size; empty when it loads
    } cases[] = {
        {"no records, as large as a game of its level can save", noRecords, most, ""},
        {"no records, a byte larger", noRecords, most + 1, ofItsLevel},
        {"two billion doors in a file as large as any game can save", doors, kMaxSaveBytes,
         ofItsLevel},
        {"a byte larger", doors, kMaxSaveBytes + 1, ofAny},
        {"two billion doors in 1 GiB", doors, 1ull << 30, ofAny},
        {"two billion doors in 8 GiB", doors, 8ull << 30, ofAny},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("save.dat", c.bytes);
        fs::resize_file("save.dat", c.size);
        fs::remove("Exception.log");
        current_map_index = 0;
        map.isLoaded = false;
        bool loaded;
        {
            ScopedDeadline deadline(120, "a load of a save past its bound");
            loaded = Load();
        }
        const bool refused = !c.refusal.empty();
        EXPECT_EQ(loaded, !refused);
        EXPECT_EQ(map.isLoaded, !refused);
        EXPECT_EQ(current_map_index, refused ? 0 : 1);
        if (!refused) continue;
        EXPECT_NE(ReadFile("Exception.log")
                      .find("Message: [IO ERROR] Couldn't open save.dat for reading (it holds " +
                            std::to_string(c.size) + c.refusal +
                            ". Ignoring request to load game"),
                  std::string::npos);
    }
}

// What a game on a level can save: the 188 bytes of a game with nothing, a bag entry of
// each of the 8 kinds, every slot of the enemy list, and a record for each door and each
// pickup the level can hold, the aberrant's key among them.
TEST_F(SaveGameTest, WhatAGameCanSaveFollowsTheDoorsAndPickupsOfItsLevel) {
    const uint64_t nothing = 188 + 8 * 9 + 1000 * 20;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> codes;  // (o, hi) of cells in row 1
        uint64_t bytes;
    } cases[] = {
        {"no door, no pickup", {}, nothing},
        {"a split door and a hidden door", {{-1, 6}, {-1, 8}}, nothing + 2 * 34},
        {"a flask, a rune, the key and an aberrant", {{3, 0}, {11, 0}, {16, 0}, {17, 0}},
         nothing + 4 * 16},
        {"a grunt, a door code on a flask's cell", {{2, 0}, {4, 5}}, nothing + 34 + 16},
        {"codes that make neither", {{10, 4}, {99, 9}, {0, 100}, {INT32_MIN, INT32_MIN}},
         nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridMap level{{"#######", "#.....#", "#######"}};
        for (size_t i = 0; i < c.codes.size(); ++i) {
            level.at(1 + static_cast<int>(i), 1).o = c.codes[i].first;
            level.at(1 + static_cast<int>(i), 1).hi = c.codes[i].second;
        }
        MXLMap m;
        testing::internal::CaptureStdout();
        level.LoadInto(m, dir, "bound.map");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(MostBytesOfASave(m), c.bytes);
    }
}

// A level with a grunt and a gargoyle in row 1 and an aberrant on the key flag in row 2,
// loaded from a save as the loader builds it from the map.
class SaveEnemiesTest : public SaveGameTest {
protected:
    ScopedImages enemyImages{EnemyImageIdents()};
    ScopedEnemyList list;
    const int kRecords = 188;  // where the enemy records begin when nothing else is saved

    SaveEnemiesTest() {
        level1.at(1, 1).o = 2;
        level1.at(3, 1).o = 1;
        level1.at(2, 2).o = 17;
        level1.at(2, 2).lo = 1;
        level1.Write(dir.file("level1.map"));
    }

    void SetUp() override {
        ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
        ASSERT_TRUE(Load());
        ASSERT_EQ(g_ecount, 3);
    }

    // The enemies as a saved game leaves them: the grunt moved and hurt, the gargoyle
    // walking, the aberrant dead.
    void Play() {
        g_elist[0]->pos = MXVector(1.5f, 0.25f, 1.75f);
        g_elist[0]->hp = 35;
        g_elist[1]->spr = g_elist[1]->walk;
        g_elist[1]->walk->SetFrame(4);
        g_elist[2]->hp = -20;
    }

    Enemy& Slot(int i) { return *g_elist[i]; }
};

TEST_F(SaveEnemiesTest, EnemiesComeBackWhereTheyStoodAndOnesSavedDeadPayNothing) {
    Play();
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string file = ReadFile("save.dat");
    ASSERT_EQ(file.size(), 188u + 3 * 20);
    EXPECT_EQ(file.substr(kRecords - 4, 4), LE32(3));
    EXPECT_EQ(file.substr(kRecords, 20), LEF(1.5f) + LEF(0.25f) + LEF(1.75f) + LE32(35) + LE32(0));
    EXPECT_EQ(file.substr(kRecords + 20 + 16, 4), LE32(4));  // the frame the gargoyle shows

    Slot(0).pos = MXVector(4, 0, 2);
    player.xp = 0;
    ASSERT_TRUE(Load());
    ASSERT_EQ(g_ecount, 3);
    EXPECT_EQ(Slot(0).pos.x, 1.5f);
    EXPECT_EQ(Slot(0).pos.y, 0.25f);
    EXPECT_EQ(Slot(0).pos.z, 1.75f);
    EXPECT_EQ(Slot(0).hp, 35);
    EXPECT_EQ(Slot(1).spr, Slot(1).stand);  // the frame goes to the pose a new enemy shows
    EXPECT_EQ(Slot(1).stand->CurrentIndex(), 4);
    EXPECT_EQ(Slot(2).hp, kLoadedDead);
    EXPECT_FALSE(Slot(2).isDead);

    // Its death is processed again, but it pays nothing and drops no second key.
    Slot(2).Update(player, map);
    EXPECT_TRUE(Slot(2).isDead);
    EXPECT_EQ(player.xp, 0);
    EXPECT_FALSE(static_cast<EnemyAberrant&>(Slot(2)).dropkey);
}

TEST_F(SaveEnemiesTest, DamagedEnemyRecordsKeepTheEnemiesOnTheMap) {
    Play();
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    std::string bytes = ReadFile("save.dat");
    auto put = [&](int record, int offset, const std::string& v) {
        bytes.replace(kRecords + 20 * record + offset, 4, v);
    };
    put(0, 0, LEF(std::numeric_limits<float>::quiet_NaN()));  // grunt's x
    put(0, 16, LE32(static_cast<uint32_t>(-1)));              // grunt's frame
    put(1, 8, LEF(1e30f));                                    // gargoyle's z
    put(1, 12, LE32(0x80000000u));                            // gargoyle's hp
    put(1, 16, LE32(0x7fffffff));                             // gargoyle's frame
    bytes.replace(kRecords - 4, 4, LE32(0x7fffffff));          // the count is not used
    bytes.resize(kRecords + 2 * 20 + 10);                      // cut in the aberrant's record
    WriteFile("save.dat", bytes);
    ASSERT_TRUE(Load());
    ASSERT_EQ(g_ecount, 3);
    EXPECT_EQ(Slot(0).pos.x, 1);  // on its spawn cell
    EXPECT_EQ(Slot(0).pos.z, 1);
    EXPECT_EQ(Slot(0).hp, 35);
    EXPECT_EQ(Slot(0).stand->CurrentIndex(), 0);
    EXPECT_EQ(Slot(1).pos.z, 1);
    EXPECT_EQ(Slot(1).hp, kLoadedDead);
    EXPECT_EQ(Slot(1).stand->CurrentIndex(), 5);  // its stand strip's last frame
    EXPECT_EQ(Slot(2).hp, 200);  // as made: no record
    EXPECT_TRUE(static_cast<EnemyAberrant&>(Slot(2)).dropkey);
}

// Level 1 with a hidden door across row 2 (first cell (3, 2), locked) and a split door in
// column 5 (first cell (5, 2), on a floor 4 higher, in light 6: the door stands at y 7 in
// light 0.6); the inventory, the doors and the pickups of a game in it.
class SaveThingsTest : public SaveGameTest {
protected:
    const size_t kItems = 172;  // where the item count stands
    const float kSplitY = 7, kSplitLight = 0.6f;

    SaveThingsTest() {
        level1.at(3, 2).hi = 7;
        level1.at(3, 2).lo = 1;
        level1.at(3, 2).l = 7;
        level1.at(3, 2).col = level1.at(3, 1).col = 2;
        level1.at(5, 2).hi = 5;
        level1.at(5, 2).e = 36;
        level1.at(5, 2).l = 6;
        level1.at(5, 2).col = level1.at(5, 1).col = 2;
        level1.Write(dir.file("level1.map"));
    }

    // Loads level 1 from a save of nothing, then fills the bag, the doors and the floor.
    void Play() {
        ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
        ASSERT_TRUE(Load());
        tInventoryItem* flasks = MakeItem(POTION_BOTTLE);
        flasks->stack = 7;
        for (tInventoryItem* item : {flasks, MakeItem(RUNE_HEALING), MakeItem(ITEM_GOLDKEY)})
            g_tinvent->Add(item);
        g_tinvent->c_index = 0;
        ASSERT_EQ(list_doors.size(), 1u);  // the hidden door, made from the map
        list_doors[0]->open = 3;
        list_doors[0]->isOpen = true;
        testing::internal::CaptureStdout();
        Door_Split* split = NewDoorForCell(map.mapdata[2 * map.width + 5], 5, 2);
        testing::internal::GetCapturedStdout();
        split->open = 0.45f;
        split->activated = true;
        split->checkedLocked = true;  // unlocked with the key
        split->t = 4;
        list_doors.push_back(split);
        g_tpickups->Add(MakePickup(MXVector(1.5f, 0, 1.5f), 9));
        g_tpickups->Add(MakePickup(MXVector(4, 1, 2), 16));
    }
    std::string Door(int type, float x, float y, float z, float lighting, float open,
                     const std::string& flags, int t, const std::string& locks) {
        return LE32(type) + LEF(x) + LEF(y) + LEF(z) + LEF(lighting) + LEF(open) + flags +
               LE32(t) + locks;
    }
};

TEST_F(SaveThingsTest, ItemsDoorsAndPickupsInTheFileLayoutAndBack) {
    Play();
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string file = ReadFile("save.dat");
    const std::string items = LE32(3) + LE32(0) + LE32(7) + std::string(1, '\x01') + LE32(4) +
                              LE32(1) + std::string(1, '\0') + LE32(7) + LE32(1) +
                              std::string(1, '\0');
    const std::string none(4, '\0');
    // A hidden door's record holds its kind and the values of a new door.
    const std::string doors =
        LE32(2) + Door(1, 0, 0, 0, 0.5f, 0, none, 0, std::string(2, '\0')) +
        Door(0, 5, kSplitY, -2, kSplitLight, 0.45f, std::string("\0\x01\0\x01", 4), 4,
             std::string(2, '\0'));
    const std::string pickups = LE32(2) + LEF(1.5f) + LEF(0) + LEF(1.5f) + LE32(9) + LEF(4) +
                                LEF(1) + LEF(2) + LE32(16);
    ASSERT_EQ(file.size(), 188u + 9 * 3 + 34 * 2 + 16 * 2);
    EXPECT_EQ(file.substr(kItems, items.size()), items);
    EXPECT_EQ(file.substr(kItems + items.size(), doors.size()), doors);
    EXPECT_EQ(file.substr(kItems + items.size() + doors.size(), pickups.size()), pickups);

    // Everything changes, then the load brings the saved game back.
    g_tinvent->Clear();
    g_tinvent->Add(MakeItem(RUNE_ICEBOLT));
    DeleteDoors();
    for (t_pickup* p : g_tpickups->ls_p) p->dead = 1;
    g_tpickups->Update(map);
    map.mapdata[2 * map.width + 3].lo = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveGameManager::Game_Load(0, map, player));
    // The level's map is read twice: first for what a game there can save.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Map Dimensions: 7x4\nMap Dimensions: 7x4\nHidden VertDoor added at (3,0,-2)\n");

    std::vector<std::string> names;
    for (const tInventoryItem* item : g_tinvent->ls_items) names.push_back(item->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Health Flask +25", "Rune of Healing", "Golden Key"}));
    EXPECT_EQ(g_tinvent->ls_items[0]->stack, 7);
    EXPECT_TRUE(g_tinvent->ls_items[0]->canstack);
    EXPECT_EQ(g_tinvent->c_index, 2);  // the last one added

    ASSERT_EQ(list_doors.size(), 2u);  // the split door first, then the hidden one
    const Door_Split& split = *list_doors[0];
    EXPECT_EQ(split.type, 0);
    EXPECT_EQ(split.x, 5);
    EXPECT_EQ(split.z, -2);
    EXPECT_EQ(split.open, 0.45f);
    EXPECT_TRUE(split.activated);
    EXPECT_TRUE(split.checkedLocked);
    EXPECT_FALSE(split.lockedGold);
    EXPECT_EQ(split.t, 4);
    EXPECT_EQ(split.y, kSplitY);
    EXPECT_EQ(split.lighting, kSplitLight);
    const Door_Split& hidden = *list_doors[1];
    EXPECT_EQ(hidden.type, 1);
    EXPECT_FALSE(hidden.isOpen);  // closed again
    EXPECT_EQ(hidden.open, 0);
    EXPECT_EQ(hidden.x, 3);
    EXPECT_FLOAT_EQ(hidden.lighting, 0.7f);
    EXPECT_EQ(map.mapdata[2 * map.width + 3].lo, 1);  // its lock is back from the map

    ASSERT_EQ(g_tpickups->ls_p.size(), 2u);
    EXPECT_EQ(g_tpickups->ls_p[0]->type, 9);
    EXPECT_EQ(g_tpickups->ls_p[1]->pos.x, 4);
    EXPECT_EQ(g_tpickups->ls_p[1]->type, 16);
    EXPECT_EQ(g_tpickups->ls_p[1]->sprite->image, Assets::GetImage("SPR_GOLDKEY"));
}

// Records of items, doors and pickups that no game writes: each is skipped or held to what
// the game can use, and the records after it are read as usual.
TEST_F(SaveThingsTest, DamagedItemDoorAndPickupRecords) {
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    std::string file = ReadFile("save.dat").substr(0, kItems);
    auto item = [](int type, int stack, char canstack) {
        return LE32(type) + LE32(stack) + std::string(1, canstack);
    };
    file += LE32(7) + item(8, 1, 0) + item(-1, 1, 0) + item(POTION_BOTTLE, 0, 1) +
            item(MAGIC_BOTTLE, 99, 1) + item(RUNE_HEALING, 5, 1) + item(ITEM_GOLDKEY, 1, 0) +
            item(ITEM_GOLDKEY, 1, 0);  // a second key: refused, and freed
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string flags(4, '\0'), locks(2, '\0');
    const std::string horizontal("\x01\0\0\0", 4);
    // Only the fourth is a split door of the map; each of the others is skipped.
    const float y = kSplitY, light = kSplitLight;
    file += LE32(11) + Door(0, nan, y, -2, light, 0, flags, 1, locks) +
            Door(1, 2, y, -1, light, 0, flags, 1, locks) +
            Door(0, 1e30f, y, -2, light, 7, flags, 1000, locks) +  // far off the grid
            Door(0, 5, y, -2, light, -1, std::string("\0\0\x05\0", 4), -3, locks) +
            // at the end of the int range, a cell to the east and one to the south
            Door(0, 3e9f, y, -2, light, 0, horizontal, 1, locks) +
            Door(0, 1, y, -3e9f, light, 0, flags, 1, locks) +
            Door(0, 5, y, -2, light, 0, flags, 1, locks) +       // a second on the door
            Door(0, 5, y, -2, light, 0, horizontal, 1, locks) +  // across the door
            Door(0, 5, y, -1, light, 0, flags, 1, locks) +       // on its second cell
            Door(0, 3, y, -2, light, 0, flags, 1, locks) +       // on the hidden door
            Door(0, 1, y, -1, light, 0, flags, 1, locks);        // on the floor
    file += LE32(5) + LEF(1) + LEF(0) + LEF(1) + LE32(10) + LEF(nan) + LEF(0) + LEF(1) +
            LE32(3) + LEF(1) + LEF(0) + LEF(1) + LE32(17) + LEF(1) + LEF(0) + LEF(1) +
            LE32(0x80000000u) + LEF(2) + LEF(0) + LEF(2) + LE32(4);
    file += LE32(0);
    WriteFile("save.dat", file);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveGameManager::Game_Load(0, map, player));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "[WARNING] save.dat: 9 door records that match no split door of the map "
                  "were skipped\n"),
              std::string::npos);

    ASSERT_EQ(g_tinvent->ls_items.size(), 4u);
    EXPECT_EQ(g_tinvent->ls_items[0]->stack, 1);   // a stack of 0 holds one
    EXPECT_EQ(g_tinvent->ls_items[1]->stack, 10);  // 99 is more than a stack holds
    EXPECT_EQ(g_tinvent->ls_items[2]->stack, 1);   // healing runes do not stack
    EXPECT_FALSE(g_tinvent->ls_items[2]->canstack);
    EXPECT_EQ(g_tinvent->ls_items[3]->name, "Golden Key");

    ASSERT_EQ(list_doors.size(), 2u);  // the split door, then the hidden one of the map
    EXPECT_EQ(list_doors[0]->x, 5);
    EXPECT_EQ(list_doors[0]->open, 0);
    EXPECT_TRUE(list_doors[0]->isOpen);
    EXPECT_EQ(list_doors[1]->type, 1);
    for (int frame = 0; frame < 3; ++frame)
        for (Door_Split* door : list_doors) door->Update(map, player);
    EXPECT_EQ(map.mapdata[2 * map.width + 5].col, 0);  // the open door holds its cells open

    ASSERT_EQ(g_tpickups->ls_p.size(), 1u);
    EXPECT_EQ(g_tpickups->ls_p[0]->type, 4);
}

// A split door's record is kept only at the point where the map puts the door, at the
// height and in the light the map gives it, which nothing in play changes: a door moved
// inside its cell is drawn apart from the cells it closes, one raised or sunk stands off
// its floor, and one in another light glows or darkens. Each other record is skipped and
// counted, the records after it are read as usual, and the next save leaves it out.
TEST_F(SaveThingsTest, ADoorRecordIsKeptOnlyWhereAndAsTheMapPutsItsDoor) {
    Play();
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string good = ReadFile("save.dat");
    const size_t doorsAt = kItems + 4 + 9 * 3;
    const size_t split = doorsAt + 4 + 34;  // after the hidden door's record
    ASSERT_EQ(good.substr(split, 8), LE32(0) + LEF(5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int kX = 4, kY = 8, kZ = 12, kLight = 16;  // offsets in the record
    const struct {
        const char* what;
        int offset;
        float value;
        bool kept;
    } cases[] = {
        {"as saved", kX, 5, true},
        {"a quarter east inside its cell", kX, 5.25f, false},
        {"at its cell's east edge", kX, 5.999f, false},
        {"a quarter north inside its cell", kZ, -1.75f, false},
        {"half sunk into its floor", kY, kSplitY - 1.5f, false},
        {"on the floor a cell of elevation 32 has", kY, 3, false},
        {"far above", kY, 1e30f, false},
        {"far below", kY, -1e30f, false},
        {"at a height that is not a number", kY, nan, false},
        {"glowing", kLight, 1e30f, false},
        {"in the light of another cell", kLight, 0.5f, false},
        {"darker than black", kLight, -1e30f, false},
        {"in infinite light", kLight, inf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes.replace(split + c.offset, 4, LEF(c.value));
        WriteFile("save.dat", bytes);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(SaveGameManager::Game_Load(0, map, player));
        const bool warned =
            testing::internal::GetCapturedStdout().find(
                "[WARNING] save.dat: 1 door records that match no split door of the map were "
                "skipped\n") != std::string::npos;
        EXPECT_EQ(warned, !c.kept);
        ASSERT_EQ(list_doors.size(), c.kept ? 2u : 1u);
        if (c.kept) {
            const Door_Split& door = *list_doors[0];
            EXPECT_EQ(door.x, 5);
            EXPECT_EQ(door.y, kSplitY);
            EXPECT_EQ(door.z, -2);
            EXPECT_EQ(door.lighting, kSplitLight);
            EXPECT_EQ(door.open, 0.45f);
        }
        EXPECT_EQ(list_doors.back()->type, 1);  // the hidden door, from the map
        EXPECT_EQ(g_tpickups->ls_p.size(), 2u);

        ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
        EXPECT_EQ(ReadFile("save.dat").substr(doorsAt, 4), LE32(c.kept ? 2 : 1));
    }
}

// A save that repeats the map's split door, and puts as many more door records where the
// player stands, loads with the map's doors alone: one split door and the hidden one. Past
// what a game of the level can save, twenty thousand of each, it is refused whole.
TEST_F(SaveThingsTest, ASaveFullOfDoorRecordsLoadsTheDoorsOfTheMapAlone) {
    Play();
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));
    const std::string file = ReadFile("save.dat");
    const size_t doorsAt = kItems + 4 + 9 * 3;
    ASSERT_EQ(file.substr(doorsAt, 4), LE32(2));
    const std::string split = file.substr(doorsAt + 4 + 34, 34);
    const std::string flags(4, '\0'), locks(2, '\0');
    const std::string here = Door(0, player.x, 3, player.z, 0.5f, 0, flags, 1, locks);
    for (const int copies : {250, 20000}) {
        SCOPED_TRACE(copies);
        std::string records;
        for (int k = 0; k < copies; ++k) records += split + here;
        const std::string crafted = file.substr(0, doorsAt) + LE32(2 * copies + 2) +
                                    file.substr(doorsAt + 4, 68) + records +
                                    file.substr(doorsAt + 4 + 68);
        WriteFile("save.dat", crafted);
        DeleteDoors();
        const bool loaded = Load();
        if (copies == 20000) {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(list_doors.empty());
            continue;
        }
        ASSERT_TRUE(loaded);
        ASSERT_EQ(list_doors.size(), 2u);
        EXPECT_EQ(list_doors[0]->type, 0);
        EXPECT_EQ(list_doors[0]->x, 5);
        EXPECT_EQ(list_doors[0]->open, 0.45f);
        EXPECT_EQ(list_doors[1]->type, 1);
        ASSERT_EQ(g_tpickups->ls_p.size(), 2u);  // the records after the doors are read as usual
    }
}

// Every level of the episode, built as the game builds it, its doors played on: saved and
// loaded, every split door comes back where it stood and as it was, and none is skipped.
class EpisodeSaveTest : public BuiltLevelTest {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    ScopedLevels levels{EpisodeMapFiles()};
    ~EpisodeSaveTest() override { current_map_index = 0; }

    struct SplitDoor {
        float x, y, z, lighting, open;
        bool horizontal, isOpen, activated, checkedLocked;
        bool operator==(const SplitDoor& o) const {
            return std::tie(x, y, z, lighting, open, horizontal, isOpen, activated,
                            checkedLocked) == std::tie(o.x, o.y, o.z, o.lighting, o.open,
                                                       o.horizontal, o.isOpen, o.activated,
                                                       o.checkedLocked);
        }
    };
    static std::vector<SplitDoor> SplitDoors() {
        std::vector<SplitDoor> doors;
        for (const Door_Split* d : list_doors)
            if (d->type == 0)
                doors.push_back({d->x, d->y, d->z, d->lighting, d->open, d->horizontal,
                                 d->isOpen, d->activated, d->checkedLocked});
        return doors;
    }
};

TEST_F(EpisodeSaveTest, EverySplitDoorOfTheEpisodeComesBackFromASaveMadeInPlay) {
    const std::vector<std::string> maps = EpisodeMapFiles();
    ASSERT_EQ(maps.size(), 5u);
    for (size_t level = 0; level < maps.size(); ++level) {
        SCOPED_TRACE(maps[level]);
        Build(maps[level]);
        // Every other split door opened all the way, every third then set on its way.
        int k = 0;
        for (Door_Split* d : list_doors)
            if (d->type == 0 && k++ % 2 == 0) d->activated = true;
        for (int frame = 0; frame < 25; ++frame) Frame();
        k = 0;
        for (Door_Split* d : list_doors)
            if (d->type == 0 && k++ % 3 == 0) d->activated = true;
        for (int frame = 0; frame < 7; ++frame) Frame();
        const std::vector<SplitDoor> played = SplitDoors();
        ASSERT_FALSE(played.empty());

        current_map_index = static_cast<int>(level);
        ASSERT_TRUE(SaveGameManager::Game_Save(0, current_map_index, *player));
        DeleteDoors();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(SaveGameManager::Game_Load(0, map, *player));
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("[WARNING]"), std::string::npos);
        const std::vector<SplitDoor> loaded = SplitDoors();
        EXPECT_EQ(loaded.size(), played.size());
        EXPECT_TRUE(loaded == played);
    }
}

}  // namespace
