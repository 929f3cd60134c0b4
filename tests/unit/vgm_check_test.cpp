// The tune check that stands between a music file and the emulator library: the game's own
// tunes pass, damaged and hostile ones are refused with the reason.
#include "engine_ext/VgmCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "test_util.h"
#include "tools/chipmusic/song.h"
#include "tools/chipmusic/vgm.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Problem(const Bytes& b) { return VgmProblem(b.data(), b.size()); }

void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The end offset follows the file's size after a damage that changed it.
void FixEnd(Bytes& b) { Put32(b, 0x04, static_cast<uint32_t>(b.size() - 4)); }

// A tune as the game's writer makes it: a tone, a loop point, a change of note, the end.
// Its data: 0x40 "50 90", 0x42 "61 e8 03", 0x45 the loop: "50 80" "50 0f", waits, then
// four silencing writes and the end command.
Bytes Tune(bool loop) {
    chip::VgmWriter w;
    w.Write(0x90);
    w.WaitUntil(1000);
    if (loop) w.MarkLoop();
    w.Write(0x80);
    w.Write(0x0F);
    w.WaitUntil(3000);
    return w.Finish(5000);
}

}  // namespace

TEST(VgmCheckTest, TheGamesTunesPass) {
    // Every tune source in the repository, as the writer renders it, and the files the
    // build made from them.
    const fs::path sources = fs::path(TEST_SOURCE_DIR) / ".." / "data" / "music";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(Problem(chip::RenderSong(chip::ParseSongFile(entry.path().string()))), "");
        const fs::path built = fs::path(GAMEDATA_DIR) / "music" / entry.path().stem();
        if (fs::exists(built.string() + ".vgm")) {
            const std::string file = ReadFile(built.string() + ".vgm");
            EXPECT_EQ(VgmProblem(reinterpret_cast<const unsigned char*>(file.data()), file.size()),
                      "");
        }
        ++checked;
    }
    EXPECT_GE(checked, 4);
    EXPECT_EQ(Problem(Tune(true)), "");
    EXPECT_EQ(Problem(Tune(false)), "");
}

TEST(VgmCheckTest, DamagedTunesAreRefusedWithTheReason) {
    const struct {
        const char* name;
        bool loop;
        std::function<void(Bytes&)> damage;
        const char* reason;  // a part of the text that must be given
    } cases[] = {
        {"not VGM", true, [](Bytes& b) { b[0] = 'X'; }, "not a VGM file"},
        {"header only", true, [](Bytes& b) { b.resize(0x40); }, "not a VGM file"},
        {"clock 0x7FFFFFFF", true, [](Bytes& b) { Put32(b, 0x0C, 0x7FFFFFFF); }, "clock 2147483647"},
        {"clock 0", true, [](Bytes& b) { Put32(b, 0x0C, 0); }, "clock 0 Hz"},
        {"cut short", true, [](Bytes& b) { b.pop_back(); }, "header gives"},
        {"end offset past the file", true, [](Bytes& b) { Put32(b, 0x04, 0xFFFFFFF0); }, "header gives"},
        {"version 1.71", true, [](Bytes& b) { Put32(b, 0x08, 0x171); }, "version 0x171"},
        {"YM2612", true, [](Bytes& b) { Put32(b, 0x2C, 7670453); }, "YM2612 clock"},
        {"YM2413", true, [](Bytes& b) { Put32(b, 0x10, 3579545); }, "YM2413 clock"},
        {"tag", true, [](Bytes& b) { Put32(b, 0x14, 0x100); }, "tag offset"},
        {"rate", true, [](Bytes& b) { Put32(b, 0x24, 1000); }, "frame rate 1000"},
        {"noise", true, [](Bytes& b) { b[0x28] = 0x03; }, "noise settings"},
        {"data offset", true, [](Bytes& b) { Put32(b, 0x34, 0x4C); }, "data do not start at 0x40"},
        {"length 0", true, [](Bytes& b) { Put32(b, 0x18, 0); }, "length of 0 samples"},
        {"length over an hour", true, [](Bytes& b) { Put32(b, 0x18, kMaxTuneSamples + 1); },
         "out of range"},
        {"waits disagree", true, [](Bytes& b) { Put32(b, 0x18, 5001); }, "waits add up to 5000"},
        {"FM write", true, [](Bytes& b) { b[0x40] = 0x52; }, "command 0x52 at 0x40"},
        {"data block", true, [](Bytes& b) { b[0x40] = 0x67; }, "command 0x67 at 0x40"},
        {"cut command", true,
         [](Bytes& b) {
             b.back() = 0x61;
             b.push_back(0x10);
             FixEnd(b);
         },
         "command 0x61"},
        {"no end", true, [](Bytes& b) { b.back() = 0x62; }, "run on past the end"},
        {"bytes after the end", true,
         [](Bytes& b) {
             b.push_back(0x66);
             FixEnd(b);
         },
         "bytes follow its end command"},
        {"loop inside a command", true, [](Bytes& b) { Put32(b, 0x1C, 0x43 - 0x1C); }, "loop point 0x43"},
        {"loop before the data", true, [](Bytes& b) { Put32(b, 0x1C, 4); }, "loop point 0x20"},
        {"loop past the file", true, [](Bytes& b) { Put32(b, 0x1C, 0xFFFFFFF0); }, "loop point"},
        {"loop on the end command", true,
         [](Bytes& b) { Put32(b, 0x1C, static_cast<uint32_t>(b.size() - 1 - 0x1C)); }, "loop point"},
        {"loop without waits", true,
         [](Bytes& b) {
             // The four silencing writes after the last wait.
             Put32(b, 0x1C, static_cast<uint32_t>(b.size() - 9 - 0x1C));
             Put32(b, 0x20, 0);
         },
         "no waits"},
        {"loop samples disagree", true, [](Bytes& b) { Put32(b, 0x20, 1); }, "loop waits 4000"},
        {"loop samples without a loop", false, [](Bytes& b) { Put32(b, 0x20, 100); },
         "loop samples but no loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes tune = Tune(c.loop);
        c.damage(tune);
        const std::string problem = Problem(tune);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

TEST(VgmCheckTest, RandomBytesBehindAValidHeaderAreRefused) {
    std::mt19937 random(15);
    for (int round = 0; round < 200; ++round) {
        Bytes tune = Tune(true);
        tune.resize(0x40);
        for (int i = 0; i < 300; ++i) tune.push_back(static_cast<uint8_t>(random()));
        FixEnd(tune);
        EXPECT_NE(Problem(tune), "") << round;
    }
}
