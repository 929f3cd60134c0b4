#pragma once
#include <gme/gme.h>

#include <SFML/Audio/SoundStream.hpp>
#include <string>
#include <vector>

// Plays one chip-music file through the emulator library as a streamed sound: the
// library's streaming thread asks for one chunk at a time. Tracks play in order and the
// last one repeats for ever. The main thread must stop the stream before deleting it.
class emuStream : public sf::SoundStream {
public:
    static const int buffer_size = 16384;  // samples per chunk: 8192 stereo frames, ~0.17 s
    static const int sample_rate = 48000;

    Music_Emu* emu = nullptr;  // owned
    int number_of_tracks = 0;
    int c_track = 0;
    std::vector<sf::Int16> last_sample;  // the chunk last delivered

    // Opens the file on track 0, stopped. `rate` is ignored: the stream always plays at
    // 48000 Hz. A file that cannot be opened, or that the tune check refuses (VgmCheck.h),
    // throws WinException after its message box; the reason goes to standard error.
    emuStream(const std::string& fname, int rate);
    ~emuStream() override;

    // Streaming thread: renders the next chunk, first moving on to the next track (or
    // restarting the last one) when the current track has ended.
    bool onGetData(Chunk& data) override;
    // Stopping rewinds through here. The registry never plays a stream again once
    // stopped, so there is nothing to rewind.
    void onSeek(sf::Time timeOffset) override;
};
