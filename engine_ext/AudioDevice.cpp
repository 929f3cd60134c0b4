#include "engine_ext/AudioDevice.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>
#include <sstream>

namespace {

bool probe() {
    // The first audio resource opens the device; a failure (and every AL call after it)
    // is only reported on sf::err(), so listen there while making one.
    std::ostringstream messages;
    std::streambuf* previous = sf::err().rdbuf(messages.rdbuf());
    { sf::SoundBuffer probe; }
    sf::err().rdbuf(previous);
    return messages.str().empty();
}

}  // namespace

bool AudioDeviceAvailable() {
    static const bool available = probe();
    return available;
}
