// What the registry plays really reaches the audio output: OpenAL's wave back end
// records the mix into a file, which is read back here sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "engine_ext/AudioDevice.h"
#include "engine_ext/WinException.h"
#include "talmoor/engine/Assets.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// The recorded mix: a WAVE_FORMAT_EXTENSIBLE file, parsed by hand.
struct Recording {
    bool headerComplete = false;  // RIFF and data sizes written when the device closed
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t channelMask = 0;
    std::string subFormat;
    std::vector<int16_t> samples;  // interleaved

    double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
};

uint16_t U16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
uint32_t U32(const std::string& s, size_t at) {
    return U16(s, at) | uint32_t(U16(s, at + 2)) << 16;
}

Recording ReadRecording(const std::string& path) {
    const std::string f = ReadFile(path);
    Recording r;
    if (f.size() < 12 || f.compare(0, 4, "RIFF") != 0 || f.compare(8, 4, "WAVE") != 0) return r;
    bool dataSizeFits = false;
    for (size_t at = 12; at + 8 <= f.size();) {
        const std::string id = f.substr(at, 4);
        const uint32_t size = U32(f, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && size >= 40 && body + 40 <= f.size()) {
            r.formatTag = U16(f, body);
            r.channels = U16(f, body + 2);
            r.rate = U32(f, body + 4);
            r.bits = U16(f, body + 14);
            r.channelMask = U32(f, body + 20);
            r.subFormat = f.substr(body + 24, 16);
        } else if (id == "data") {
            dataSizeFits = size > 0 && body + size <= f.size();
            const size_t n = (std::min<size_t>(size, f.size() - body)) / 2;
            r.samples.resize(n);
            for (size_t i = 0; i < n; ++i) r.samples[i] = int16_t(U16(f, body + 2 * i));
        }
        at = body + size + (size & 1);
    }
    r.headerComplete = U32(f, 4) == f.size() - 8 && dataSizeFits;
    return r;
}

// The recording in 20 ms windows, each loud or not on a channel.
size_t WindowCount(const Recording& r) { return r.samples.size() / r.channels / (r.rate / 50); }

bool LoudWindow(const Recording& r, size_t index, int channel) {
    const size_t window = r.rate / 50;
    int peak = 0;
    for (size_t i = index * window; i < (index + 1) * window; ++i)
        peak = std::max(peak, std::abs(int(r.samples[i * r.channels + channel])));
    return peak >= 1000;  // about -30 dB; a tone at volume 100 is far above
}

// The share of the windows in [from, to) seconds that are loud on `channel`.
double LoudShare(const Recording& r, double from, double to, int channel) {
    int all = 0, loud = 0;
    const size_t last = std::min(WindowCount(r), size_t(std::lround(to * 50)));
    for (size_t k = size_t(std::lround(from * 50)); k < last; ++k, ++all)
        loud += LoudWindow(r, k, channel);
    return all ? double(loud) / all : -1;
}

// The runs of loud windows on `channel`, as [from, to) seconds: where the recording's own
// content places each sound, however far the writer fell behind the clock meanwhile.
struct Sounding {
    double from, to;
};

std::vector<Sounding> LoudRuns(const Recording& r, int channel) {
    std::vector<Sounding> runs;
    bool inRun = false;
    for (size_t k = 0; k < WindowCount(r); ++k) {
        const bool loud = LoudWindow(r, k, channel);
        if (loud && inRun) runs.back().to = (k + 1) * 0.02;
        if (loud && !inRun) runs.push_back({k * 0.02, (k + 1) * 0.02});
        inRun = loud;
    }
    return runs;
}

// Loudest sample of either channel in [from, to) seconds.
int Peak(const Recording& r, double from, double to) {
    const size_t first = size_t(std::max(0.0, from) * r.rate) * r.channels;
    const size_t last = std::min(r.samples.size(), size_t(std::max(0.0, to) * r.rate) * r.channels);
    int peak = 0;
    for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(int(r.samples[i])));
    return peak;
}

// One folder for the test and the process it starts: that process runs the test body
// again from the top and finds the folder through the environment.
class SharedDir {
public:
    static constexpr const char* kVariable = "VARDRUN_TEST_WAVE_DIR";
    SharedDir() {
        if (const char* inherited = std::getenv(kVariable)) {
            path_ = inherited;
            return;
        }
        std::string tmpl = (fs::temp_directory_path() / "vardrun-wave-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
        setenv(kVariable, path_.c_str(), 1);
        owner_ = true;
    }
    ~SharedDir() {
        if (!owner_) return;
        unsetenv(kVariable);
        fs::remove_all(path_);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
    bool owner_ = false;
};

const double kEffectSeconds = 0.8;
// How long the music is let play before it is stopped, and the silence kept after that.
const double kMusicSeconds = 2.0;
const double kAfterStopSeconds = 1.5;

// Runs in a fresh process: OpenAL reads its configuration once, at its first call.
// Plays the effect (a square wave on each of its channels) alone, then the music alone,
// then stops the music. A busy machine may hold up the wave writer, which then renders
// what has piled up in one go: the pauses leave room for that, and the test finds each
// sound in the recording itself.
[[noreturn]] void PlayIntoWaveFile(const SharedDir& dir, const std::string& musicFile,
                                   uint16_t effectChannels) {
    std::filesystem::current_path(dir.file(""));  // the registry's log entries go there
    const std::string config =
        "[general]\ndrivers = wave\nfrequency = 48000\nchannels = stereo\nsample-type = int16\n"
        "[wave]\nfile = " + dir.file("out.wav") + "\n";
    WriteFile(dir.file("alsoft.conf"), config);
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    audio_fixtures::WriteWav(dir.file("effect.wav"), uint32_t(22050 * kEffectSeconds),
                             effectChannels);

    auto pause = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };

    Assets::sound = Assets::music = true;
    Assets::svolume = Assets::mvolume = 100;
    Assets::AddSound(dir.file("effect.wav"));  // opens the device: the recording starts
    Assets::AddMusic(musicFile);
    if (!AudioDeviceAvailable()) std::_Exit(2);

    pause(1.0);
    Assets::PlaySound(0);
    pause(kEffectSeconds + 1.0);
    Assets::PlayMusic(0);
    pause(kMusicSeconds);
    Assets::PlayMusic(-1);
    pause(kAfterStopSeconds);
    Assets::Destroy();  // the last audio object goes: the device closes, the file is complete
    std::_Exit(0);
}

struct MusicCase {
    const char* name;
    const char* gameFile;  // a file of the built game's data folder, or null for a fixture
    double minLoudShare;   // of the windows while the music plays
    uint16_t effectChannels;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class WaveOutputTest : public testing::TestWithParam<MusicCase> {};

}  // namespace

TEST_P(WaveOutputTest, MusicAndEffectReachTheMixAndStoppingTheMusicSilencesIt) {
    const MusicCase& c = GetParam();
    std::string music;
    if (c.gameFile) {
        music = (fs::path(GAMEDATA_DIR) / c.gameFile).string();
        if (!fs::exists(music)) GTEST_SKIP() << music << " not built";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedDir dir;
    if (!c.gameFile) {
        music = dir.file("tone.vgm");
        audio_fixtures::WriteVgm(music, 44100, 0, true);  // a steady tone, looping
    }

    EXPECT_EXIT(PlayIntoWaveFile(dir, music, c.effectChannels), testing::ExitedWithCode(0), "");

    const Recording r = ReadRecording(dir.file("out.wav"));
    ASSERT_TRUE(r.headerComplete);
    EXPECT_EQ(r.formatTag, 0xFFFE);  // WAVE_FORMAT_EXTENSIBLE
    EXPECT_EQ(r.subFormat,
              std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16))
        << "integer PCM";
    EXPECT_EQ(r.channelMask, 3u);  // front left and right
    EXPECT_EQ(r.bits, 16);
    ASSERT_EQ(r.channels, 2);
    ASSERT_EQ(r.rate, 48000u);

    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel ? "right" : "left");
        // The effect first, alone: the recording began before it.
        const std::vector<Sounding> runs = LoudRuns(r, channel);
        ASSERT_GE(runs.size(), 2u) << "the effect and then the music";
        const Sounding effect = runs.front();
        EXPECT_GE(effect.from, 0.1) << "the recording began only just before the effect";
        // The effect sounds for its full length: the mix really runs at 48000 frames a second.
        EXPECT_NEAR(effect.to - effect.from, kEffectSeconds, 0.06) << "effect";
        // Then a silence, and the music until it was stopped.
        const Sounding music{runs[1].from, runs.back().to};
        EXPECT_GE(music.from - effect.to, 0.3) << "between the effect and the music";
        EXPECT_GE(music.to - music.from, kMusicSeconds - 0.8) << "music";
        EXPECT_GE(LoudShare(r, music.from, music.to, channel), c.minLoudShare) << "music";
        // After PlayMusic(-1) nothing sounds at all (OpenAL's dither aside) up to the end,
        // once the gain has ramped down over a few milliseconds.
        const double silent = music.to + 0.1;
        EXPECT_GE(r.Seconds() - silent, kAfterStopSeconds - 1.0) << "after the music was stopped";
        EXPECT_LE(Peak(r, silent, r.Seconds()), 4) << "after the music was stopped";
    }
}

INSTANTIATE_TEST_SUITE_P(Music, WaveOutputTest,
                         testing::Values(MusicCase{"FixtureTone", nullptr, 0.95, 1},
                                         MusicCase{"GameLevel1", "music/level1.vgm", 0.5, 1},
                                         // mixed down to stereo
                                         MusicCase{"SixChannelEffect", nullptr, 0.95, 6}),
                         [](const testing::TestParamInfo<MusicCase>& info) {
                             return std::string(info.param.name);
                         });

// A music name from the asset list that names no file: the playing music is stopped
// and deleted first, then the stream's error shows; without a display its caption and
// message go to standard error, and the error is thrown on to the caller.
TEST(MissingMusicTest, PlayMusicStopsTheOldMusicThenReportsAndThrows) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    TempDir dir;
    ScopedChdir cd(dir.path());
    audio_fixtures::WriteVgm("tune.vgm", 4410, 4410, true);
    Assets::music = true;
    Assets::AddMusic("./tune.vgm");
    Assets::AddMusic("./music/gone.vgm");
    Assets::PlayMusic(0);
    ASSERT_NE(Assets::myEmuStream, nullptr);

    ScopedUnsetEnv noDisplay("DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_THROW(Assets::PlayMusic(1), WinException);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Refused music file \"./music/gone.vgm\": it cannot be opened: No such file or "
              "directory\n"
              "Qombe: Exception Thrown!\nCouldn't load ./music/gone.vgm!\n");
    EXPECT_EQ(Assets::myEmuStream, nullptr);

    Assets::Destroy();
    Assets::music = false;
}
