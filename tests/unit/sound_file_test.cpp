// Sound files are decoded by libsndfile, never by the multimedia library's own readers:
// what it takes plays as it was written (more than two channels mixed down to stereo),
// anything else is refused with the reason and the registry keeps a silent sound in its
// place.
#include "talmoor/engine/SoundFile.h"

#include <gtest/gtest.h>

#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>

#include "audio_fixtures.h"
#include "engine_ext/AudioDevice.h"
#include "talmoor/engine/Assets.h"
#include "test_util.h"

using audio_fixtures::Wav;
using namespace std::string_literals;

namespace {

// The file that killed the game at start-up with a division by zero inside the multimedia
// library's WAV reader: a data chunk before any format chunk, 20 bytes in all.
const std::string kDataBeforeFormat = "RIFF\x0C\0\0\0WAVEdata\0\0\0\0"s;

}  // namespace

TEST(SoundFileTest, SoundsAreDecodedAsWritten) {
    const struct {
        const char* name;
        std::string file;
        unsigned channels, rate;
        std::vector<int16_t> samples;
    } cases[] = {
        {"16-bit mono", Wav(1, 1, 22050, 16, "\x01\x02\xFF\xFF"s), 1, 22050, {0x0201, -1}},
        {"8-bit stereo", Wav(1, 2, 44100, 8, "\x80\xFF\x00\x81"s), 2, 44100, {0, 0x7F00, -0x8000, 0x100}},
        {"24-bit mono", Wav(1, 1, 48000, 24, "\x00\x00\x40\x00\x00\xC0"s), 1, 48000, {0x4000, -0x4000}},
        {"float mono", Wav(3, 1, 8000, 32, "\x00\x00\x00\x3F\x00\x00\x80\xBF\x00\x00\xC0\x7F"s), 1, 8000,
         {0x4000, -0x8000, 0}},  // a half, minus one, not a number
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("s.wav"), c.file);
        DecodedSound sound;
        ASSERT_EQ(DecodeSoundFile(dir.file("s.wav"), sound), "");
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.rate, c.rate);
        ASSERT_EQ(sound.samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(sound.samples[i], c.samples[i], 1) << i;
    }
}

namespace {

// 16-bit samples of a sound of `channels`, frame by frame: one frame for each channel
// sounding alone at `level`, then one with every channel at `level`.
std::string EachChannelThenAll(int channels, int16_t level) {
    std::string data(size_t(channels + 1) * channels * 2, '\0');
    for (int frame = 0; frame <= channels; ++frame)
        for (int c = 0; c < channels; ++c)
            if (frame == c || frame == channels)
                audio_fixtures::PutU16(data, size_t(frame * channels + c) * 2, uint16_t(level));
    return data;
}

}  // namespace

// The ITU-R BS.775 downmix, scaled so that no side clips: a channel at the front goes to its
// side, the centre and the surrounds at -3 dB, the low-frequency channel nowhere. Every
// channel at once comes out at the level it went in at.
TEST(SoundFileTest, SoundsOfMoreThanTwoChannelsAreMixedDownToStereo) {
    struct Heard {
        int left, right;
    };
    const struct {
        const char* name;
        int channels;
        uint32_t mask;             // where the channels stand; 0 for the usual places
        std::vector<Heard> alone;  // each channel at 10000 alone
    } cases[] = {
        {"3.0", 3, 0, {{5858, 0}, {0, 5858}, {4142, 4142}}},
        {"5.1", 6, 0, {{4142, 0}, {0, 4142}, {2929, 2929}, {0, 0}, {2929, 0}, {0, 2929}}},
        {"7.1", 8, 0,
         {{3204, 0}, {0, 3204}, {2265, 2265}, {0, 0}, {2265, 0}, {0, 2265}, {2265, 0}, {0, 2265}}},
        {"2.1 as the file says", 3, 0x0B, {{10000, 0}, {0, 10000}, {0, 0}}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("s.wav"), Wav(1, uint16_t(c.channels), 32000, 16,
                                         EachChannelThenAll(c.channels, 10000), c.mask));
        DecodedSound sound;
        ASSERT_EQ(DecodeSoundFile(dir.file("s.wav"), sound), "");
        EXPECT_EQ(sound.channels, 2u);
        EXPECT_EQ(sound.rate, 32000u);
        ASSERT_EQ(sound.samples.size(), size_t(c.channels + 1) * 2);
        std::vector<Heard> heard = c.alone;
        heard.push_back({10000, 10000});
        for (size_t frame = 0; frame < heard.size(); ++frame) {
            EXPECT_NEAR(sound.samples[frame * 2], heard[frame].left, 1) << "frame " << frame;
            EXPECT_NEAR(sound.samples[frame * 2 + 1], heard[frame].right, 1) << "frame " << frame;
        }
    }
}

TEST(SoundFileTest, DamagedAndHostileSoundsAreRefusedWithTheReason) {
    const std::string pcm = "\0\0\0\0"s;
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"data before format", kDataBeforeFormat, "it cannot be decoded"},
        {"no channels", Wav(1, 0, 22050, 16, pcm), "it cannot be decoded"},
        {"9 channels", Wav(1, 9, 22050, 16, std::string(18, '\0')),
         "9 channels, a sound has 1 to 8"},
        {"rate 0", Wav(1, 1, 0, 16, pcm), "it cannot be decoded"},
        {"rate 999", Wav(1, 1, 999, 16, pcm), "a rate of 999 Hz, not 1000 to 192000"},
        {"rate 192001", Wav(1, 1, 192001, 16, pcm), "a rate of 192001 Hz"},
        {"no samples", Wav(1, 1, 22050, 16, ""), "it holds no sound"},
        {"text", "not a sound at all", "it cannot be decoded"},
        {"empty", "", "it cannot be decoded"},
        {"over ten minutes", Wav(1, 2, 48000, 8, std::string(kMaxSoundSamples + 2, '\x80')),
         "it holds more than 57600000 samples"},
    };
    TempDir dir;
    DecodedSound sound;
    EXPECT_EQ(DecodeSoundFile(dir.file("missing.wav"), sound),
              "it cannot be opened: No such file or directory");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("s.wav"), c.file);
        const std::string problem = DecodeSoundFile(dir.file("s.wav"), sound);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_TRUE(sound.samples.empty());
    }
}

// The caller is asked with the length a header declares, once mixed, before any sample is
// read; turned away, nothing is read. A length longer than a sound may be is not believed:
// the caller is asked again as the samples come.
TEST(SoundFileTest, TheLengthIsAskedForBeforeAnySampleIsRead) {
    const struct {
        const char* name;
        std::string file;
        std::vector<std::uint64_t> asked;  // until the first no
        std::size_t samples;               // when every ask is answered yes
    } cases[] = {
        {"mono", Wav(1, 1, 22050, 16, std::string(200, '\0')), {100}, 100},
        {"stereo", Wav(1, 2, 22050, 16, std::string(400, '\0')), {200}, 200},
        {"six channels in stereo", Wav(1, 6, 22050, 16, std::string(1200, '\0')), {200}, 200},
        {"longer than a sound may be",
         Wav(1, 2, 48000, 8, std::string(kMaxSoundSamples + 2, '\x80')), {0, 65536}, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("s.wav"), c.file);
        std::vector<std::uint64_t> asked;
        DecodedSound sound;
        EXPECT_NE(DecodeSoundFile(dir.file("s.wav"), sound,
                                  [&](std::uint64_t samples) {
                                      asked.push_back(samples);
                                      return asked.size() < c.asked.size();
                                  }),
                  "");
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(sound.samples.empty());
        if (!c.samples) continue;
        asked.clear();
        EXPECT_EQ(DecodeSoundFile(dir.file("s.wav"), sound, [&](std::uint64_t samples) {
                      asked.push_back(samples);
                      return true;
                  }),
                  "");
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(sound.samples.size(), c.samples);
    }
}

TEST(SoundFileTest, RegistryKeepsASilentSoundForARefusedFile) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    TempDir dir;
    ScopedChdir cd(dir.path());
    Assets::Destroy();
    WriteFile("killer.wav", kDataBeforeFormat);
    audio_fixtures::WriteWav("fine.wav", 300);
    testing::internal::CaptureStderr();
    Assets::AddSound("killer.wav");
    Assets::AddSound("fine.wav");
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind("Failed to load sound file \"killer.wav\". Reason: it cannot be decoded: ", 0), 0u)
        << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    ASSERT_EQ(Assets::ls_sbuffers.size(), 2u);
    EXPECT_EQ(Assets::ls_sbuffers[0]->getSampleCount(), 0u);
    EXPECT_EQ(Assets::ls_sbuffers[1]->getSampleCount(), 300u);
    EXPECT_EQ(Assets::ls_sbuffers[1]->getSampleRate(), 22050u);
    Assets::Destroy();
}

// A six-channel sound, refused once as "6 channels, a sound is mono or stereo", plays in
// stereo.
TEST(SoundFileTest, RegistryTakesASixChannelSoundInStereo) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    TempDir dir;
    ScopedChdir cd(dir.path());
    Assets::Destroy();
    WriteFile("six.wav", Wav(1, 6, 22050, 16, EachChannelThenAll(6, 10000)));
    testing::internal::CaptureStderr();
    Assets::AddSound("six.wav");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(Assets::ls_sbuffers.size(), 1u);
    const sf::SoundBuffer& buffer = *Assets::ls_sbuffers[0];
    EXPECT_EQ(buffer.getChannelCount(), 2u);
    EXPECT_EQ(buffer.getSampleRate(), 22050u);
    ASSERT_EQ(buffer.getSampleCount(), 14u);
    EXPECT_NEAR(buffer.getSamples()[12], 10000, 1);
    EXPECT_NEAR(buffer.getSamples()[13], 10000, 1);
    Assets::Destroy();
}
