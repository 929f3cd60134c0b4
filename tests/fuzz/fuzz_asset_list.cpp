// The asset list reader with the registry under it: every line is registered, skipped or
// refused with an error; the files it names are read only when they are regular files.
#include <SFML/Audio/SoundBuffer.hpp>
#include <cstdint>

#include "fuzz_support.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    // The audio device closes with the last sound buffer; one kept for the run spares
    // every input opening it again.
    static const sf::SoundBuffer keepAudioOpen;
    try {
        Assets::LoadList(FuzzInputFile(data, size));
    } catch (const Exception&) {
    }
    Assets::GetLevel(0);
    Assets::Destroy();
    return 0;
}
