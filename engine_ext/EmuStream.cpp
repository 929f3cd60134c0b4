#include "engine_ext/EmuStream.h"

#include <iostream>
#include <vector>

#include "engine_ext/VgmCheck.h"
#include "engine_ext/WinException.h"
#include "talmoor/FilePtr.h"

namespace {
// Far more than an hour of the game's tunes takes.
const std::size_t kMaxTuneBytes = std::size_t(16) << 20;
}  // namespace

emuStream::emuStream(const std::string& fname, int /*rate*/) {
    // The library gets the very bytes that were checked, never the file again.
    std::vector<unsigned char> tune;
    std::string problem = ReadRegularFile(fname, kMaxTuneBytes, tune);
    if (problem.empty()) problem = VgmProblem(tune.data(), tune.size());
    if (problem.empty() &&
        gme_open_data(tune.data(), static_cast<long>(tune.size()), &emu, sample_rate) != nullptr)
        problem = "the emulator library cannot open it";
    if (!problem.empty()) {
        std::cerr << "Refused music file \"" << fname << "\": " << problem << std::endl;
        throw WinException("Couldn't load " + fname + "!");
    }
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
