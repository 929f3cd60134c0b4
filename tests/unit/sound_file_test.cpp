// Sound files are decoded by libsndfile, never by the multimedia library's own readers:
// what it takes plays as it was written, anything else is refused with the reason and the
// registry keeps a silent sound in its place.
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

TEST(SoundFileTest, DamagedAndHostileSoundsAreRefusedWithTheReason) {
    const std::string pcm = "\0\0\0\0"s;
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"data before format", kDataBeforeFormat, "it cannot be decoded"},
        {"no channels", Wav(1, 0, 22050, 16, pcm), "it cannot be decoded"},
        {"3 channels", Wav(1, 3, 22050, 16, "\0\0\0\0\0\0"s), "3 channels, a sound is mono or stereo"},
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
    EXPECT_EQ(DecodeSoundFile(dir.file("missing.wav"), sound), "it cannot be opened");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("s.wav"), c.file);
        const std::string problem = DecodeSoundFile(dir.file("s.wav"), sound);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_TRUE(sound.samples.empty());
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
