#include "engine_ext/EmuStream.h"

#include "engine_ext/WinException.h"

emuStream::emuStream(const std::string& fname, int /*rate*/) {
    if (gme_open_file(fname.c_str(), &emu, sample_rate) != nullptr)
        throw WinException("Couldn't load " + fname + "!");
    last_sample.resize(buffer_size);
    number_of_tracks = gme_track_count(emu);
    c_track = 0;
    gme_start_track(emu, 0);
    initialize(2, sample_rate);
}

emuStream::~emuStream() {
    // Join the streaming thread before the emulator it renders with goes away.
    stop();
    gme_delete(emu);
    emu = nullptr;
}

bool emuStream::onGetData(Chunk& data) {
    if (gme_track_ended(emu)) {
        if (c_track < number_of_tracks - 1) ++c_track;
        gme_start_track(emu, c_track);
    }
    gme_play(emu, buffer_size, last_sample.data());
    data.samples = last_sample.data();
    data.sampleCount = buffer_size;
    return true;
}

void emuStream::onSeek(sf::Time) {}
