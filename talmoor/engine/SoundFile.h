#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The multimedia library's own sound readers trust a file's header (a WAV of a few bits
// per sample divides by zero inside it), so sound files are decoded by libsndfile, made
// for hostile input, and only the samples are handed over.

// Ten minutes of 48 kHz stereo: more than any sound effect needs.
constexpr std::uint64_t kMaxSoundSamples = 600ull * 48000 * 2;

struct DecodedSound {
    std::vector<std::int16_t> samples;  // interleaved
    unsigned channels = 0;              // 1 or 2
    unsigned rate = 0;                  // frames a second
};

// Asked with a number of samples (once mixed) before they are decoded: false stops the
// decoding, and the one that asked says why.
using AdmitSamples = std::function<bool(std::uint64_t samples)>;

// Decodes the regular file `file`: 1 to 8 channels, more than two mixed down to stereo,
// 1 to 192 kHz, at most kMaxSoundSamples samples once mixed, read as they come (the length
// a header declares is not believed). `admit` is asked with the length the header declares
// before any sample is read, and again with the samples read so far whenever a file holds
// more than it was asked for; a length past kMaxSoundSamples is taken for an unknown one.
// Returns an empty text when `sound` holds the sound, else why the file was refused.
std::string DecodeSoundFile(const std::string& file, DecodedSound& sound,
                            const AdmitSamples& admit = nullptr);
