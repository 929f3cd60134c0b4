#include "engine_ext/AudioDevice.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>
#include <sstream>

namespace {

const char kOpenALFailure[] = "An internal OpenAL call failed";

bool probe() {
    // The first audio resource opens the device; a failure (and every AL call after it)
    // is only reported on sf::err(), so listen there while making one.
    std::ostringstream messages;
    std::streambuf* previous = sf::err().rdbuf(messages.rdbuf());
    { sf::SoundBuffer probe; }
    // Never freed: the library may report on its error stream until the very end.
    sf::err().rdbuf(new OpenALErrorsOnce(previous));
    return messages.str().empty();
}

// The message under way on this thread, and the OpenAL reports it has passed on.
thread_local std::string pending;
thread_local std::set<std::string> reported;

}  // namespace

bool AudioDeviceAvailable() {
    static const bool available = probe();
    return available;
}

int OpenALErrorsOnce::overflow(int c) {
    if (c != traits_type::eof()) pending += static_cast<char>(c);
    return traits_type::not_eof(c);
}

std::streamsize OpenALErrorsOnce::xsputn(const char* s, std::streamsize n) {
    pending.append(s, static_cast<size_t>(n));
    return n;
}

int OpenALErrorsOnce::sync() {
    std::string message;
    message.swap(pending);
    // A report names the library's source line, the call and the error: a bounded set.
    const bool repeated =
        message.rfind(kOpenALFailure, 0) == 0 && !reported.insert(message).second;
    if (!repeated && !message.empty())
        sink_->sputn(message.data(), static_cast<std::streamsize>(message.size()));
    return sink_->pubsync();
}
