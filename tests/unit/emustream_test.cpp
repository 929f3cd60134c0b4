#include "engine_ext/EmuStream.h"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "audio_fixtures.h"
#include "engine_ext/AudioDevice.h"
#include "engine_ext/WinException.h"
#include "test_util.h"

namespace {

bool AnySound(const sf::Int16* samples, size_t from, size_t to) {
    return std::any_of(samples + from, samples + to, [](sf::Int16 s) { return s != 0; });
}

// Counts the chunks the streaming thread asks for and whether any held sound.
class CountingStream : public emuStream {
public:
    using emuStream::emuStream;
    // Stop here, before this part of the object goes, since the thread calls onGetData.
    ~CountingStream() override { stop(); }
    bool onGetData(Chunk& data) override {
        const bool more = emuStream::onGetData(data);
        if (AnySound(data.samples, 0, data.sampleCount)) heard = true;
        ++chunks;
        return more;
    }
    std::atomic<int> chunks{0};
    std::atomic<bool> heard{false};
};

}  // namespace

TEST(EmuStreamTest, FileThatCannotBeOpenedOrIsRefusedThrowsAfterTheBox) {
    TempDir dir;
    WriteFile(dir.file("text.vgm"), "not music at all");
    audio_fixtures::WriteSilentNsf(dir.file("other.nsf"), 1);  // the library knows it, we do not
    audio_fixtures::WriteVgm(dir.file("clock.vgm"), 4410, 0, true);
    std::string wild = ReadFile(dir.file("clock.vgm"));
    audio_fixtures::PutU32(wild, 0x0C, 0x7FFFFFFF);  // trips the library's assertions
    WriteFile(dir.file("clock.vgm"), wild);
    std::filesystem::create_directory(dir.file("folder.vgm"));
    const struct {
        std::string name, why;
    } cases[] = {
        {dir.file("missing.vgm"), "it cannot be opened: No such file or directory"},
        {dir.file("folder.vgm"), "it is not a regular file"},
        {dir.file("text.vgm"), "it is not a VGM file"},
        {dir.file("other.nsf"), "it is not a VGM file"},
        {dir.file("clock.vgm"), "SN76489 clock 2147483647 Hz is out of range"},
    };
    ScopedUnsetEnv noDisplay("DISPLAY");  // the box writes to standard error
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_THROW(emuStream(c.name, 44100), WinException);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Refused music file \"" + c.name + "\": " + c.why +
                      "\nQombe: Exception Thrown!\nCouldn't load " + c.name + "!\n");
    }
}

TEST(EmuStreamTest, AlwaysTwoChannelsAt48000Hz) {
    TempDir dir;
    audio_fixtures::WriteVgm(dir.file("t.vgm"), 4410, 0, true);
    for (int rate : {44100, 22050, 0, -1}) {
        emuStream stream(dir.file("t.vgm"), rate);
        EXPECT_EQ(stream.getSampleRate(), 48000u) << rate;
        EXPECT_EQ(stream.getChannelCount(), 2u) << rate;
        EXPECT_EQ(stream.getStatus(), sf::SoundStream::Stopped);
    }
}

TEST(EmuStreamTest, OneTrackRestartsEachTimeItEnds) {
    // 0.05 s of tone, then the track ends, well inside one chunk of about 0.17 s.
    TempDir dir;
    audio_fixtures::WriteVgm(dir.file("short.vgm"), 2205, 0, false);
    emuStream stream(dir.file("short.vgm"), 44100);
    ASSERT_EQ(stream.number_of_tracks, 1);
    for (int chunk = 0; chunk < 4; ++chunk) {
        SCOPED_TRACE(chunk);
        sf::SoundStream::Chunk data{};
        ASSERT_TRUE(stream.onGetData(data));
        ASSERT_EQ(data.sampleCount, 16384u);
        EXPECT_TRUE(AnySound(data.samples, 0, 4000));        // the tune from its start
        EXPECT_FALSE(AnySound(data.samples, 12000, 16384));  // then its end
        EXPECT_EQ(stream.c_track, 0);
    }
}

// Other tools' tunes, which the check lets through, play as the game's do: each chunk
// starts with the tune, which ends (and starts again in the next chunk) or loops.
TEST(EmuStreamTest, OtherToolsTunesPlay) {
    const audio_fixtures::VgmLayout layouts[] = {
        {0x101, 0x40, true, false, false},
        {0x110, 0x40, true, true, true},
        {0x150, 0x40, false, false, true},
        {0x161, 0xE0, true, true, false},
        {0x171, 0x120, true, true, true},
    };
    TempDir dir;
    for (const audio_fixtures::VgmLayout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << std::hex << layout.version << " data at " << layout.dataStart);
        WriteFile(dir.file("t.vgm"), audio_fixtures::EveryCommandVgm(layout));
        emuStream stream(dir.file("t.vgm"), 44100);
        for (int chunk = 0; chunk < 4; ++chunk) {
            sf::SoundStream::Chunk data{};
            ASSERT_TRUE(stream.onGetData(data));
            EXPECT_TRUE(AnySound(data.samples, 0, 4000)) << chunk;
            EXPECT_EQ(AnySound(data.samples, 12000, 16384), layout.loop) << chunk;
        }
    }
}

TEST(EmuStreamTest, TracksPlayInOrderAndTheLastRepeats) {
    // The game's tunes have one track each, so a three-track emulator is put in the place of
    // the one the stream opened.
    TempDir dir;
    audio_fixtures::WriteVgm(dir.file("one.vgm"), 2205, 0, false);
    audio_fixtures::WriteSilentNsf(dir.file("three.nsf"), 3);
    emuStream stream(dir.file("one.vgm"), 44100);
    gme_delete(stream.emu);
    ASSERT_EQ(gme_open_file(dir.file("three.nsf").c_str(), &stream.emu, emuStream::sample_rate),
              nullptr);
    stream.number_of_tracks = gme_track_count(stream.emu);
    gme_start_track(stream.emu, 0);
    ASSERT_EQ(stream.number_of_tracks, 3);
    std::vector<int> order{stream.c_track};
    for (int chunk = 0; chunk < 60; ++chunk) {
        sf::SoundStream::Chunk data{};
        ASSERT_TRUE(stream.onGetData(data));
        if (stream.c_track != order.back()) order.push_back(stream.c_track);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(gme_track_ended(stream.emu) || stream.c_track == 2);
}

TEST(EmuStreamTest, StreamsAndStopsCleanly) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    TempDir dir;
    audio_fixtures::WriteVgm(dir.file("loop.vgm"), 4410, 4410, true);

    CountingStream stream(dir.file("loop.vgm"), 44100);
    stream.play();
    for (int i = 0; i < 300 && stream.chunks < 6; ++i) sf::sleep(sf::milliseconds(10));
    EXPECT_GE(stream.chunks, 6);
    EXPECT_TRUE(stream.heard);
    EXPECT_EQ(stream.getStatus(), sf::SoundStream::Playing);

    stream.stop();  // returns once the streaming thread has ended
    const int asked = stream.chunks;
    sf::sleep(sf::milliseconds(300));
    EXPECT_EQ(stream.chunks, asked);
    EXPECT_EQ(stream.getStatus(), sf::SoundStream::Stopped);
}

TEST(EmuStreamTest, DeletingAPlayingStreamStopsItFirst) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    TempDir dir;
    audio_fixtures::WriteVgm(dir.file("loop.vgm"), 4410, 4410, true);
    for (int round = 0; round < 3; ++round) {
        auto* stream = new emuStream(dir.file("loop.vgm"), 44100);
        stream->setVolume(50.f);
        stream->play();
        sf::sleep(sf::milliseconds(100 * round));
        delete stream;  // the sanitizers watch the thread and the emulator here
    }
}
