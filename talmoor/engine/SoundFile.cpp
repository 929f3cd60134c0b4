#include "talmoor/engine/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "talmoor/FilePtr.h"

namespace {

const unsigned kMinRate = 1000;
const unsigned kMaxRate = 192000;

std::int16_t ToSample(float f) {
    if (std::isnan(f)) return 0;
    return std::int16_t(std::lrint(std::clamp(f * 32768.f, -32768.f, 32767.f)));
}

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

std::string DecodeSoundFile(const std::string& file, DecodedSound& sound) {
    sound = DecodedSound();
    FilePtr in = OpenRegularFile(file);
    if (!in)
        return IsRegularFile(file) || !std::filesystem::exists(file) ? "it cannot be opened"
                                                                      : "it is not a regular file";
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> decoder(
        sf_open_fd(fileno(in.get()), SFM_READ, &info, SF_FALSE));
    if (!decoder) return std::string("it cannot be decoded: ") + sf_strerror(nullptr);
    if (info.channels < 1 || info.channels > 2)
        return std::to_string(info.channels) + " channels, a sound is mono or stereo";
    if (info.samplerate < int(kMinRate) || info.samplerate > int(kMaxRate))
        return "a rate of " + std::to_string(info.samplerate) + " Hz, not " +
               std::to_string(kMinRate) + " to " + std::to_string(kMaxRate);

    // Read as floats from -1 to 1 whatever the file holds: the library gives floating-point
    // files to 16-bit reads unscaled.
    std::vector<float> chunk(65536);
    const sf_count_t frames = sf_count_t(chunk.size()) / info.channels;
    while (const sf_count_t n = sf_readf_float(decoder.get(), chunk.data(), frames)) {
        const std::size_t count = std::size_t(n) * info.channels;
        if (sound.samples.size() + count > kMaxSoundSamples) {
            sound.samples.clear();
            return "it holds more than " + std::to_string(kMaxSoundSamples) + " samples";
        }
        for (std::size_t i = 0; i < count; ++i) sound.samples.push_back(ToSample(chunk[i]));
    }
    if (sf_error(decoder.get()) != SF_ERR_NO_ERROR) {
        sound.samples.clear();
        return std::string("it cannot be decoded: ") + sf_strerror(decoder.get());
    }
    if (sound.samples.empty()) return "it holds no sound";
    sound.channels = unsigned(info.channels);
    sound.rate = unsigned(info.samplerate);
    return "";
}
