// The tune check that stands between a music file and the emulator library: the game's own
// tunes and other tools' SN76489 tunes of every version and layout pass, damaged and
// hostile ones are refused with the reason.
#include "engine_ext/VgmCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "audio_fixtures.h"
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

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Another tool's tune with everything a header can carry: version 1.71, an extra header,
// data at 0x120, every command, a loop and a tag.
Bytes Foreign() {
    audio_fixtures::VgmLayout layout;
    layout.version = 0x171;
    layout.dataStart = 0x120;
    layout.loop = layout.tag = true;
    return AsBytes(audio_fixtures::EveryCommandVgm(layout));
}

// Where the first data block command lies.
size_t DataBlockAt(const Bytes& b) {
    for (size_t at = 0x120; at + 1 < b.size(); ++at)
        if (b[at] == 0x67 && b[at + 1] == 0x66) return at;
    return 0;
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

TEST(VgmCheckTest, OtherToolsTunesOfEveryVersionAndLayoutPass) {
    for (uint32_t version : {0x101u, 0x110u, 0x150u, 0x151u, 0x160u, 0x161u, 0x170u, 0x171u}) {
        // Before 1.50 the data start at 0x40; from 1.50 the offset may also be 0 for that,
        // or leave room for the whole header of the version, and for more.
        std::vector<std::pair<uint32_t, bool>> starts{{0x40, true}};
        if (version >= 0x150) {
            starts.push_back({0x40, false});
            starts.push_back({audio_fixtures::VgmHeaderSize(version), true});
            starts.push_back({audio_fixtures::VgmHeaderSize(version) + 0x20, true});
        }
        for (const auto& [start, given] : starts)
            for (bool loop : {false, true})
                for (bool tag : {false, true}) {
                    audio_fixtures::VgmLayout layout{version, start, given, loop, tag};
                    SCOPED_TRACE(testing::Message() << std::hex << "version " << version << " data at "
                                                    << start << (given ? "" : " (offset 0)")
                                                    << (loop ? ", loop" : "") << (tag ? ", tag" : ""));
                    EXPECT_EQ(Problem(AsBytes(audio_fixtures::EveryCommandVgm(layout))), "");
                }
    }
}

TEST(VgmCheckTest, DamagedTunesAreRefusedWithTheReason) {
    const struct {
        const char* name;
        Bytes tune;
        std::function<void(Bytes&)> damage;
        const char* reason;  // a part of the text that must be given
    } cases[] = {
        {"not VGM", Tune(true), [](Bytes& b) { b[0] = 'X'; }, "not a VGM file"},
        {"header only", Tune(true), [](Bytes& b) { b.resize(0x40); }, "not a VGM file"},
        {"clock 0x7FFFFFFF", Tune(true), [](Bytes& b) { Put32(b, 0x0C, 0x7FFFFFFF); }, "clock 2147483647"},
        {"clock 0", Tune(true), [](Bytes& b) { Put32(b, 0x0C, 0); }, "clock 0 Hz"},
        {"cut short", Tune(true), [](Bytes& b) { b.pop_back(); }, "header gives"},
        {"end offset past the file", Tune(true), [](Bytes& b) { Put32(b, 0x04, 0xFFFFFFF0); }, "header gives"},
        {"version 1.72", Tune(true), [](Bytes& b) { Put32(b, 0x08, 0x172); }, "version 0x172 is not 1.00 to 1.71"},
        {"second SN76489", Tune(true), [](Bytes& b) { Put32(b, 0x0C, 0x40000000 | 3579545); }, "clock 1077321369"},
        {"YM2612", Tune(true), [](Bytes& b) { Put32(b, 0x2C, 7670453); }, "uses the YM2612"},
        {"YM2413", Tune(true), [](Bytes& b) { Put32(b, 0x10, 3579545); }, "uses the YM2413"},
        {"AY8910 in a long header", Foreign(), [](Bytes& b) { Put32(b, 0x74, 1789772); }, "uses the AY8910"},
        {"GA20 in a long header", Foreign(), [](Bytes& b) { Put32(b, 0xE0, 3579545); }, "uses the GA20"},
        {"tag past the file", Tune(true), [](Bytes& b) { Put32(b, 0x14, 0x100); }, "tag at 0x114 does not follow its end command"},
        {"tag before the end", Foreign(), [](Bytes& b) { Put32(b, 0x14, 0x120 - 0x14); }, "tag at 0x120"},
        {"tag longer than the file", Foreign(), [](Bytes& b) { b[0x145]++; }, "does not fill the rest of the file"},
        {"tag of the wrong kind", Foreign(), [](Bytes& b) { b[0x13D] = 'X'; }, "does not fill the rest of the file"},
        {"rate", Tune(true), [](Bytes& b) { Put32(b, 0x24, 1000); }, "frame rate 1000"},
        {"noise", Tune(true), [](Bytes& b) { b[0x2A] = 200; }, "shift register width 200"},
        {"data offset past the file", Tune(true), [](Bytes& b) { Put32(b, 0x34, 0x4C); }, "data offset 0x80 is not inside the file"},
        {"data offset into the header", Foreign(), [](Bytes& b) { Put32(b, 0x34, 4); }, "data offset 0x38"},
        {"data offset 2^32 - 1", Foreign(), [](Bytes& b) { Put32(b, 0x34, 0xFFFFFFFF); }, "data offset 0x100000033"},
        {"extra header past its header", Foreign(), [](Bytes& b) { Put32(b, 0xBC, 0x1000); }, "extra header at 0x10BC"},
        {"extra header too long", Foreign(), [](Bytes& b) { Put32(b, 0x100, 0x40); }, "extra header at 0x100"},
        {"length 0", Tune(true), [](Bytes& b) { Put32(b, 0x18, 0); }, "length of 0 samples"},
        {"length over an hour", Tune(true), [](Bytes& b) { Put32(b, 0x18, kMaxTuneSamples + 1); },
         "out of range"},
        {"waits disagree", Tune(true), [](Bytes& b) { Put32(b, 0x18, 5001); }, "waits add up to 5000"},
        {"FM write", Tune(true), [](Bytes& b) { b[0x40] = 0x52; }, "command 0x52 at 0x40 is not one for an SN76489"},
        {"second PSG write", Tune(true), [](Bytes& b) { b[0x40] = 0x30; }, "command 0x30 at 0x40"},
        {"data block malformed", Tune(true), [](Bytes& b) { b[0x40] = 0x67; }, "data block at 0x40 is malformed"},
        {"data block past the end", Foreign(), [](Bytes& b) { Put32(b, DataBlockAt(b) + 3, 0x7FFFFFF0); }, "command 0x67 at 0x128 is cut off"},
        {"data block cut", Foreign(), [](Bytes& b) { b.resize(DataBlockAt(b) + 5); FixEnd(b); Put32(b, 0x14, 0); }, "command 0x67 at 0x128 is cut off"},
        {"cut command", Tune(true),
         [](Bytes& b) {
             b.back() = 0x61;
             b.push_back(0x10);
             FixEnd(b);
         },
         "command 0x61"},
        {"no end", Tune(true), [](Bytes& b) { b.back() = 0x62; }, "run on past the end"},
        {"bytes after the end", Tune(true),
         [](Bytes& b) {
             b.push_back(0x66);
             FixEnd(b);
         },
         "bytes follow its end command"},
        {"loop inside a command", Tune(true), [](Bytes& b) { Put32(b, 0x1C, 0x43 - 0x1C); }, "loop point 0x43"},
        {"loop before the data", Tune(true), [](Bytes& b) { Put32(b, 0x1C, 4); }, "loop point 0x20"},
        {"loop past the file", Tune(true), [](Bytes& b) { Put32(b, 0x1C, 0xFFFFFFF0); }, "loop point"},
        {"loop on the end command", Tune(true),
         [](Bytes& b) { Put32(b, 0x1C, static_cast<uint32_t>(b.size() - 1 - 0x1C)); }, "loop point"},
        {"loop without waits", Tune(true),
         [](Bytes& b) {
             // The four silencing writes after the last wait.
             Put32(b, 0x1C, static_cast<uint32_t>(b.size() - 9 - 0x1C));
             Put32(b, 0x20, 0);
         },
         "no waits"},
        {"loop samples disagree", Tune(true), [](Bytes& b) { Put32(b, 0x20, 1); }, "loop waits 4000"},
        {"loop samples without a loop", Tune(false), [](Bytes& b) { Put32(b, 0x20, 100); },
         "loop samples but no loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes tune = c.tune;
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
