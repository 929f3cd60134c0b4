/*
 * Turns an Effect into 16-bit samples and saves them as a WAV file. Render sizes a zeroed mix to
 * the effect's length, lets AddLayer add each layer with its own seed, then scales the mix so its
 * loudest sample reaches the effect's peak; AddLayer builds each sample from oscillator, filters,
 * tremolo and Envelope.
 */
#include "tools/sfxgen/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfx {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise, so every build writes the same files.
class Random {
   public:
    // A zero state would stay zero under xorshift, so zero seeds become 1.
    explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() {  // -1 to 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // A state of 1 maps to about -1 and 4294967295 to about 1.
        return state_ / 2147483647.5 - 1.0;
    }

   private:
    uint32_t state_;
};

double Envelope(const Layer& l, double t) {
    double level = 1;
    if (t < l.attack) {
        level = t / l.attack;
    } else if (l.curve > 0) {
        // For example attack 0.005, length 0.5, curve 2 at t 0.2525 gives u 0.5 and level 0.25;
        // the 1e-9 floor avoids dividing by zero when attack fills the layer.
        double u = (t - l.attack) / std::max(l.length - l.attack, 1e-9);
        level = std::pow(std::max(0.0, 1 - u), l.curve);
    }
    if (l.release > 0 && t > l.length - l.release)
        level *= std::max(0.0, (l.length - t) / l.release);
    return level;
}

void AddLayer(const Layer& l, uint32_t seed, std::vector<double>& mix) {
    Random random(seed);
    double phase = 0, held = random.Next(), low = 0, high_low = 0;
    // A lowpass of 0 gives coefficient 1, so low copies x; a highpass of 0 gives 0, so high_low
    // stays 0 and nothing is removed.
    double lp = l.lowpass > 0 ? 1 - std::exp(-kTwoPi * l.lowpass / kRate) : 1;
    double hp = l.highpass > 0 ? 1 - std::exp(-kTwoPi * l.highpass / kRate) : 0;
    size_t first = static_cast<size_t>(l.start * kRate);
    size_t count = static_cast<size_t>(l.length * kRate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = t / l.length;
        // Exponential sweep: 100 to 400 Hz is 200 Hz halfway.
        double hz = l.f0 > 0 && l.f1 > 0 ? l.f0 * std::pow(l.f1 / l.f0, u) : 0;
        if (l.vibrato_depth > 0) hz *= 1 + l.vibrato_depth * std::sin(kTwoPi * l.vibrato_hz * t);
        phase += hz / kRate;
        bool wrapped = phase >= 1;
        phase -= std::floor(phase);

        double x = 0;
        switch (l.wave) {
            case Wave::Sine:
                x = std::sin(kTwoPi * phase);
                break;
            case Wave::Square:
                x = phase < 0.5 ? 1 : -1;
                break;
            case Wave::Saw:
                x = 2 * phase - 1;
                break;
            case Wave::Triangle:
                x = 4 * std::fabs(phase - 0.5) - 1;
                break;
            case Wave::Noise:
                // With hz 0 a new value is drawn every sample; otherwise once per wrap, holding it
                // for one period.
                if (hz == 0 || wrapped) held = random.Next();
                x = held;
                break;
        }
        low += lp * (x - low);
        high_low += hp * (low - high_low);
        x = low - high_low;
        if (l.tremolo_depth > 0)
            x *= 1 - l.tremolo_depth * (0.5 + 0.5 * std::sin(kTwoPi * l.tremolo_hz * t));
        mix[first + i] += x * l.gain * Envelope(l, t);
    }
}

}  // namespace

std::vector<int16_t> Render(const Effect& effect) {
    std::vector<double> mix(static_cast<size_t>(effect.length * kRate), 0.0);
    uint32_t seed = 2166136261u;
    // FNV-1a hash of the name; each layer takes the next seed so layers draw different noise.
    for (char c : effect.name) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    for (const Layer& layer : effect.layers) AddLayer(layer, seed++, mix);

    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::fabs(s));
    // Peak 0.8 with loudest 2.0 gives scale 13106.8; a silent mix stays zero.
    double scale = loudest > 0 ? effect.peak * 32767 / loudest : 0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return out;
}

void WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    // RIFF size counts everything after these 8 bytes: 36 header bytes plus the data.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sfx
