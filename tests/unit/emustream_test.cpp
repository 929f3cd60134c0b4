#include "engine_ext/EmuStream.h"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>
#include <algorithm>
#include <atomic>
#include <cstdlib>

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

// The message box falls back to standard error without a display.
class NoDisplay {
public:
    NoDisplay() {
        if (const char* d = std::getenv("DISPLAY")) saved_ = d, had_ = true;
        unsetenv("DISPLAY");
    }
    ~NoDisplay() {
        if (had_) setenv("DISPLAY", saved_.c_str(), 1);
    }

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace

TEST(EmuStreamTest, FileThatCannotBeOpenedThrowsAfterTheBox) {
    TempDir dir;
    WriteFile(dir.file("text.vgm"), "not music at all");
    NoDisplay noDisplay;
    for (const std::string& name : {dir.file("missing.vgm"), dir.file("text.vgm")}) {
        testing::internal::CaptureStderr();
        EXPECT_THROW(emuStream(name, 44100), WinException);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Qombe: Exception Thrown!\nCouldn't load " + name + "!\n");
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

TEST(EmuStreamTest, TracksPlayInOrderAndTheLastRepeats) {
    TempDir dir;
    audio_fixtures::WriteSilentNsf(dir.file("three.nsf"), 3);
    emuStream stream(dir.file("three.nsf"), 44100);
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
