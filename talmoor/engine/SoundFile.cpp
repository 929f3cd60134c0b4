#include "talmoor/engine/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "talmoor/FilePtr.h"

namespace {

const unsigned kMinRate = 1000;
const unsigned kMaxRate = 192000;
const int kMaxChannels = 8;

std::int16_t ToSample(float f) {
    if (std::isnan(f)) return 0;
    return std::int16_t(std::lrint(std::clamp(f * 32768.f, -32768.f, 32767.f)));
}

// A channel's share of the left and right of the stereo mix.
struct StereoGain {
    float left, right;
};

// The ITU-R BS.775 downmix: front channels to their side, the centre and the surrounds at
// -3 dB, the low-frequency channel left out. A position of no side is heard in the middle.
StereoGain GainAt(int position) {
    const float h = std::sqrt(0.5f);
    switch (position) {
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
            return {1, 0};
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
            return {0, 1};
        case SF_CHANNEL_MAP_REAR_LEFT:
        case SF_CHANNEL_MAP_SIDE_LEFT:
            return {h, 0};
        case SF_CHANNEL_MAP_REAR_RIGHT:
        case SF_CHANNEL_MAP_SIDE_RIGHT:
            return {0, h};
        case SF_CHANNEL_MAP_LFE:
            return {0, 0};
        default:
            return {h, h};
    }
}

// The gains of the channels of a sound of 3 to kMaxChannels channels, which is mixed down
// to stereo: the multimedia library refuses 3 and 5 channels and hands the other counts on
// only through extensions of the audio library, so one mix serves them all alike. The
// channels stand where the file says, or else where WAV files put that many (3.0, quad,
// 5.0, 5.1, 6.1, 7.1). The gains are scaled so that no side can clip.
std::vector<StereoGain> DownmixGains(SNDFILE* file, int channels) {
    enum : int {
        FL = SF_CHANNEL_MAP_LEFT,
        FR = SF_CHANNEL_MAP_RIGHT,
        FC = SF_CHANNEL_MAP_CENTER,
        LFE = SF_CHANNEL_MAP_LFE,
        BL = SF_CHANNEL_MAP_REAR_LEFT,
        BR = SF_CHANNEL_MAP_REAR_RIGHT,
        BC = SF_CHANNEL_MAP_REAR_CENTER,
        SL = SF_CHANNEL_MAP_SIDE_LEFT,
        SR = SF_CHANNEL_MAP_SIDE_RIGHT
    };
    static const int kUsual[kMaxChannels - 2][kMaxChannels] = {
        {FL, FR, FC},
        {FL, FR, BL, BR},
        {FL, FR, FC, BL, BR},
        {FL, FR, FC, LFE, BL, BR},
        {FL, FR, FC, LFE, BC, SL, SR},
        {FL, FR, FC, LFE, BL, BR, SL, SR},
    };
    int positions[kMaxChannels];
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, positions, int(channels * sizeof(int))) !=
        SF_TRUE)
        std::copy_n(kUsual[channels - 3], channels, positions);
    std::vector<StereoGain> gains;
    float left = 0, right = 0;
    for (int c = 0; c < channels; ++c) {
        gains.push_back(GainAt(positions[c]));
        left += gains.back().left;
        right += gains.back().right;
    }
    const float scale = 1 / std::max({1.f, left, right});
    for (StereoGain& g : gains) g = {g.left * scale, g.right * scale};
    return gains;
}

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

std::string DecodeSoundFile(const std::string& file, DecodedSound& sound,
                            const AdmitSamples& admit) {
    sound = DecodedSound();
    std::string why;
    FilePtr in = OpenRegularFile(file, "rb", why);
    if (!in) return why;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> decoder(
        sf_open_fd(fileno(in.get()), SFM_READ, &info, SF_FALSE));
    if (!decoder) return std::string("it cannot be decoded: ") + sf_strerror(nullptr);
    if (info.channels < 1 || info.channels > kMaxChannels)
        return std::to_string(info.channels) + " channels, a sound has 1 to " +
               std::to_string(kMaxChannels);
    if (info.samplerate < int(kMinRate) || info.samplerate > int(kMaxRate))
        return "a rate of " + std::to_string(info.samplerate) + " Hz, not " +
               std::to_string(kMinRate) + " to " + std::to_string(kMaxRate);

    const std::vector<StereoGain> gains =
        info.channels > 2 ? DownmixGains(decoder.get(), info.channels) : std::vector<StereoGain>();
    const unsigned channels = gains.empty() ? unsigned(info.channels) : 2;
    const auto notAdmitted = [](std::uint64_t samples) {
        return "its " + std::to_string(samples) + " samples are not taken";
    };
    // The length the header declares, once mixed. Some formats declare the largest count
    // for a length they do not know: one longer than a sound may be is taken for unknown.
    std::uint64_t declared = 0;
    if (info.frames > 0 && std::uint64_t(info.frames) <= kMaxSoundSamples / channels)
        declared = std::uint64_t(info.frames) * channels;
    if (admit && !admit(declared)) return notAdmitted(declared);
    std::uint64_t admitted = declared;
    // Read as floats from -1 to 1 whatever the file holds: the library gives floating-point
    // files to 16-bit reads unscaled.
    std::vector<float> chunk(65536);
    const sf_count_t frames = sf_count_t(chunk.size()) / info.channels;
    while (const sf_count_t n = sf_readf_float(decoder.get(), chunk.data(), frames)) {
        const std::uint64_t total = sound.samples.size() + std::uint64_t(n) * channels;
        if (total > kMaxSoundSamples) {
            sound.samples.clear();
            return "it holds more than " + std::to_string(kMaxSoundSamples) + " samples";
        }
        if (admit && total > admitted) {
            if (!admit(total)) {
                sound.samples.clear();
                return notAdmitted(total);
            }
            admitted = total;
        }
        if (gains.empty()) {
            for (sf_count_t i = 0; i < n * info.channels; ++i)
                sound.samples.push_back(ToSample(chunk[i]));
            continue;
        }
        for (sf_count_t f = 0; f < n; ++f) {
            float left = 0, right = 0;
            for (int c = 0; c < info.channels; ++c) {
                const float x = chunk[f * info.channels + c];
                left += gains[c].left * x;
                right += gains[c].right * x;
            }
            sound.samples.push_back(ToSample(left));
            sound.samples.push_back(ToSample(right));
        }
    }
    if (sf_error(decoder.get()) != SF_ERR_NO_ERROR) {
        sound.samples.clear();
        return std::string("it cannot be decoded: ") + sf_strerror(decoder.get());
    }
    if (sound.samples.empty()) return "it holds no sound";
    sound.channels = channels;
    sound.rate = unsigned(info.samplerate);
    return "";
}
