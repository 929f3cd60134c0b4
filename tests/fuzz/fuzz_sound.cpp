// Sound files through the game's registry, as a "sound" line of the asset list adds one:
// any bytes give a sound or a silent one after a report, without a fault or a hang.
#include <SFML/Audio/SoundBuffer.hpp>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/SoundFile.h"

// Every sample is read, so that a short buffer shows. The sum of the most samples a sound
// may hold, all at full scale, fits in 64 bits.
volatile std::int64_t touched;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    // The library closes its audio device when its last sound goes, and opening it again
    // takes most of a run: one buffer kept for the whole process holds it open.
    static const sf::SoundBuffer holdsTheDevice;
    Assets::AddSound(FuzzInputFile(data, size));
    if (const sf::SoundBuffer* buffer = Assets::ls_sbuffers.back()) {
        if (buffer->getSampleCount() > kMaxSoundSamples) std::abort();
        std::int64_t sum = 0;
        for (sf::Uint64 i = 0; i < buffer->getSampleCount(); ++i) sum += buffer->getSamples()[i];
        touched = sum;
    }
    Assets::Destroy();
    return 0;
}
