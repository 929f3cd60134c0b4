/*
 * Tests the chip-music tool: ParseSong turns song text into timed events per channel, RenderSong
 * and SaveFile write them as a VGM file, and game-music-emu opens that file to check its length,
 * its loop and that it sounds. Further tests check each parse error's message with file and line,
 * and that the game's own song sources, listed in the data folder's music asset list, meet their
 * length and loop rules. The VgmFile fixture owns a temporary folder and the emulator, both
 * released in TearDown.
 */
#include <gme/gme.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/chipmusic/song.h"
#include "tools/chipmusic/vgm.h"

namespace fs = std::filesystem;

namespace {

// The name given here opens every error message the parser throws.
chip::Song Parse(const std::string& text, const std::string& name = "test.txt") {
    std::istringstream in(text);
    return chip::ParseSong(in, name);
}

// Four bars at 120 bpm (8 s) on all four channels.
const char* const kSong =
    "tempo 120\n"
    "voice lead volume=13 decay=4 sustain=9 vibrato=10 gate=0.9\n"
    "voice pad volume=10\n"
    "drum k rate=2 volume=15 decay=100\n"
    "drum h volume=8 decay=200\n"
    "pattern melody @lead c5/8 d5 e5 f5 g5/4 e5 |\n"
    "pattern bass @pad c3/4 g3 c3 g3 |\n"
    "pattern chords @pad c4,e4,g4/1 |\n"
    "pattern beat k/8 h h h k h h h |\n"
    "play tone1 melody*4\n"
    "play tone2 bass*2 bass+5 bass\n"
    "play tone3 chords*4\n"
    "play noise beat*4\n";

class VgmFile : public ::testing::Test {
   protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vardrun_vgm_XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the template in place and creates the folder.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // emu is still null when Open failed before the emulator was made.
        if (emu) gme_delete(emu);
        fs::remove_all(dir);
    }

    // Writes the song as a VGM file and opens it with the emulator library.
    void Open(const std::string& text) {
        std::string path = (dir / "song.vgm").string();
        chip::SaveFile(path, chip::RenderSong(Parse(text)));
        // The emulator renders at 48000 Hz; each gme call returns a null error string on success.
        ASSERT_EQ(gme_open_file(path.c_str(), &emu, 48000), nullptr);
        ASSERT_EQ(gme_track_count(emu), 1);
        ASSERT_EQ(gme_start_track(emu, 0), nullptr);
    }
    // RMS of the next `seconds` of stereo output.
    double Rms(double seconds) {
        // 9600 samples are 4800 stereo frames, a tenth of a second at 48 kHz, so seconds * 10
        // calls cover the span: Rms(0.5) makes 5 calls.
        std::vector<short> buf(9600);
        double sum = 0;
        long n = 0;
        for (int i = 0; i < seconds * 10; ++i) {
            gme_play(emu, static_cast<int>(buf.size()), buf.data());
            for (short s : buf) sum += double(s) * s;
            n += static_cast<long>(buf.size());
        }
        // One figure over all samples of both channels together.
        return std::sqrt(sum / n);
    }

    fs::path dir;
    Music_Emu* emu = nullptr;
};

}  // namespace

TEST_F(VgmFile, PlaysAndEndsWithoutLoop) {
    Open(kSong);
    gme_info_t* info = nullptr;
    ASSERT_EQ(gme_track_info(emu, &info, 0), nullptr);
    // Four bars of four beats at 120 bpm are 16 beats of 0.5 s, 8000 ms; a loop length of 0 means
    // no loop.
    EXPECT_EQ(info->length, 8000);
    EXPECT_EQ(info->loop_length, 0);
    gme_free_info(info);

    for (int second = 0; second < 8; ++second) EXPECT_GT(Rms(1), 1000) << "second " << second;
    // Half a second past the 8 s length, the track must have ended.
    Rms(0.5);
    EXPECT_TRUE(gme_track_ended(emu));
}

TEST_F(VgmFile, LoopingTuneJumpsBackAndNeverEnds) {
    // "loop 2" loops from the start of bar 2: one bar of 2 s comes before the loop, and the other
    // 6 s repeat.
    Open(std::string(kSong) + "loop 2\n");
    gme_info_t* info = nullptr;
    ASSERT_EQ(gme_track_info(emu, &info, 0), nullptr);
    EXPECT_EQ(info->intro_length, 2000);  // bar 2 starts after 2 s
    EXPECT_EQ(info->loop_length, 6000);
    gme_free_info(info);

    // Twenty seconds is more than twice the 8 s length, so the loop has been taken at least once.
    Rms(20);  // well past the end
    EXPECT_FALSE(gme_track_ended(emu));
    EXPECT_GT(Rms(1), 1000);
}

TEST(ChipSong, PatternsBecomeEvents) {
    // A quarter is 24 ticks and a bar of 3 beats 72. Pattern a is two bars of 144 ticks and 6
    // events, the tie merged into the chord, so the three plays on tone1 give 18 events and 432
    // ticks. The noise channel's dotted half is 72 ticks, times 6 the same 432. At 90 bpm, 432 /
    // 24 = 18 beats last 12 s, and loop bar 2 begins at tick 72.
    chip::Song song = Parse(
        "tempo 90\nbeats 3\nloop 2\n"
        "voice v\n"
        "drum k\n"
        "pattern a @v c4/8. d4/16 e4,g4/4 ~ | r/2 c#5/8 bb4 |\n"
        "pattern b k/2.\n"
        "play tone1 a a-12*2\n"
        "play noise b*6\n");
    const std::vector<chip::Event>& t1 = song.channels[0];
    ASSERT_EQ(t1.size(), 18u);
    EXPECT_EQ(t1[0].ticks, 18);  // dotted eighth
    EXPECT_EQ(t1[1].start, 18);
    EXPECT_EQ(t1[2].pitches, (std::vector<int>{64, 67}));  // a chord
    EXPECT_EQ(t1[2].ticks, 48);                            // held for a second quarter
    EXPECT_EQ(t1[3].kind, chip::StepKind::Rest);
    EXPECT_EQ(t1[4].pitches, std::vector<int>{73});  // c#5
    EXPECT_EQ(t1[5].pitches, std::vector<int>{70});  // bb4
    EXPECT_EQ(t1[6].start, 144);
    EXPECT_EQ(t1[6].pitches, std::vector<int>{48});  // transposed an octave down
    EXPECT_EQ(t1[12].start, 2 * 144);
    EXPECT_EQ(t1[12].pitches, std::vector<int>{48});
    EXPECT_EQ(song.length, 3 * 144);
    EXPECT_EQ(song.channels[3].size(), 6u);
    EXPECT_EQ(song.loop_tick, 72);
    EXPECT_DOUBLE_EQ(song.SecondsAt(song.length), 12.0);
}

TEST(ChipSong, MalformedLinesNameFileAndLine) {
    const std::string head = "tempo 100\nvoice v\ndrum k\n";  // lines 1 to 3
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"tempo fast\n", "song.txt:1: tempo needs one number"},
        {"tempo 900\n", "song.txt:1: tempo must be 20 to 400"},
        {"beats 2.5\n", "song.txt:1: beats must be a whole number from 1 to 16"},
        {head + "flute 3\n", "song.txt:4: unknown keyword 'flute'"},
        {head + "voice w volume=16\n", "song.txt:4: volume must be a number from 0 to 15"},
        {head + "voice w wobble=2\n", "song.txt:4: unknown voice setting 'wobble'"},
        {head + "voice w volume\n", "song.txt:4: expected key=value, got 'volume'"},
        {head + "voice v\n", "song.txt:4: 'v' is already defined"},
        {head + "drum s noise=pink\n", "song.txt:4: noise must be white or periodic"},
        {head + "drum c4\n", "song.txt:4: drum name 'c4' reads as a note"},
        {head + "pattern p @v c4/4\n  h4/4\n", "song.txt:5: bad note 'h4/4'"},
        {head + "pattern p @v c4/5\n", "song.txt:4: bad length '/5'"},
        {head + "pattern p @v c4/32.\n", "song.txt:4: bad length '/32.'"},
        {head + "pattern p @v c4,/4\n", "song.txt:4: bad note 'c4,/4'"},
        {head + "pattern p @v g2/4\n",
         "song.txt:4: 'g2/4' is below A2, the lowest pitch of the chip"},
        {head + "pattern p c4/4\n", "song.txt:4: note 'c4/4' before any @voice"},
        {head + "pattern p @w c4/4\n", "song.txt:4: unknown voice 'w'"},
        {head + "pattern p @v c4/4 d4 e4 |\n",
         "song.txt:4: bar line after 3 beats of pattern 'p'; a bar has 4"},
        {head + "pattern p @v c4/1\nplay tone4 p\n",
         "song.txt:5: play needs a channel: tone1, tone2, tone3 or noise"},
        {head + "pattern p @v c4/1\nplay tone1 q\n", "song.txt:5: unknown pattern 'q'"},
        {head + "pattern p @v c4/1\nplay tone1 p*0\n", "song.txt:5: bad repeat count in 'p*0'"},
        {head + "pattern p @v c4/1\nplay tone1 p-16\n",
         "song.txt:5: 'p-16' plays G#2, which is below A2, the lowest pitch of the chip"},
        {head + "pattern p @v c4/1\nplay noise p\n",
         "song.txt:5: pattern 'p' has notes; the noise channel plays only drums"},
        {head + "pattern p k/1\nplay tone2 p\n",
         "song.txt:5: pattern 'p' has drums; only the noise channel plays them"},
        {head + "pattern p @v c4/1\nplay tone1 p*2\nplay tone2 p\n",
         "song.txt:6: channel tone2 lasts 4 beats, but tone1 lasts 8"},
        {head + "loop 3\npattern p @v c4/1\nplay tone1 p*2\n",
         "song.txt:4: loop bar 3 is past the end of the tune"},
        {"voice v\npattern p @v c4/1\nplay tone1 p\n", "song.txt: no tempo line"},
        {head, "song.txt: nothing is played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text, "song.txt");
            // Text that parses without throwing fails the case.
            ADD_FAILURE() << "accepted";
        } catch (const chip::SongError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The game's tunes: music index 0 is the credits; every tune is 45 to 90 s with all four
// channels and loops.
TEST(ChipSong, GameTunesFitTheirPurpose) {
    // The song sources sit beside the asset lists, in the data folder one level above the test
    // sources.
    const fs::path data = fs::path(TEST_SOURCE_DIR) / ".." / "data";
    std::ifstream list(data / "assets" / "40-music.txt");
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string prefix = "music ./music/";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // The name is the line without the "music ./music/" prefix and the four characters of
        // ".vgm"; its source is read from name.txt.
        names.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 4));
        EXPECT_EQ(line.substr(line.size() - 4), ".vgm");
    }
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "credits");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        chip::Song song = chip::ParseSongFile((data / "music" / (name + ".txt")).string());
        double seconds = song.SecondsAt(song.length);
        EXPECT_GE(seconds, 45);
        EXPECT_LE(seconds, 90);
        // A loop_tick of 0 or more is taken as the tune looping.
        EXPECT_GE(song.loop_tick, 0);
        for (const std::vector<chip::Event>& channel : song.channels) EXPECT_FALSE(channel.empty());
    }
}
