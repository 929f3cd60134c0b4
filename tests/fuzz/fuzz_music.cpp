// The tune check, and the emulator library behind it: whatever the check lets through
// plays as the music stream plays it (the track restarted when it ends) without a fault,
// an assertion or a hang.
#include <gme/gme.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine_ext/EmuStream.h"
#include "engine_ext/VgmCheck.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (!VgmProblem(data, size).empty()) return 0;
    Music_Emu* emu = nullptr;
    if (gme_open_data(data, static_cast<long>(size), &emu, emuStream::sample_rate)) std::abort();
    std::vector<short> chunk(emuStream::buffer_size);
    gme_start_track(emu, 0);
    for (int i = 0; i < 8; ++i) {
        if (gme_track_ended(emu)) gme_start_track(emu, 0);
        gme_play(emu, emuStream::buffer_size, chunk.data());
    }
    gme_delete(emu);
    return 0;
}
