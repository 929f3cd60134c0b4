#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A small synthesiser for the game's sound effects: layers of oscillators or noise with
// pitch sweeps, envelopes, vibrato, tremolo and one-pole filters, mixed and normalised.
namespace sfx {

constexpr int kRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Layer {
    Wave wave;
    double start;   // seconds into the effect
    double length;  // seconds
    double f0;      // frequency at the start, Hz; for noise the rate new random values are
    double f1;      //   drawn at (0: every sample); swept exponentially to f1 at the end
    double gain = 1;
    double attack = 0.005;  // linear rise, seconds
    double release = 0.01;  // linear fade over the last seconds
    double curve = 1;       // decay between attack and end: (1 - u)^curve; 0 holds the level
    double lowpass = 0;     // one-pole cut-off, Hz (0: none)
    double highpass = 0;
    double vibrato_hz = 0, vibrato_depth = 0;  // depth as a fraction of the frequency
    double tremolo_hz = 0, tremolo_depth = 0;  // depth 1 silences the troughs

    Layer(Wave w, double at, double len, double from, double to)
        : wave(w), start(at), length(len), f0(from), f1(to) {}
    Layer& Gain(double g) {
        gain = g;
        return *this;
    }
    Layer& Envelope(double a, double c, double r = 0.01) {
        attack = a;
        curve = c;
        release = r;
        return *this;
    }
    Layer& Lowpass(double hz) {
        lowpass = hz;
        return *this;
    }
    Layer& Highpass(double hz) {
        highpass = hz;
        return *this;
    }
    Layer& Vibrato(double hz, double depth) {
        vibrato_hz = hz;
        vibrato_depth = depth;
        return *this;
    }
    Layer& Tremolo(double hz, double depth) {
        tremolo_hz = hz;
        tremolo_depth = depth;
        return *this;
    }
};

struct Effect {
    std::string name;
    double length;  // seconds
    double peak;    // the loudest sample after normalising, as a fraction of full scale
    std::vector<Layer> layers;
};

// The mixed samples, normalised so the loudest is `peak` of full scale.
std::vector<int16_t> Render(const Effect& effect);

// 16-bit mono PCM WAV; throws std::runtime_error when the file cannot be written.
void WriteWav(const std::string& path, const std::vector<int16_t>& samples);

// The game's sound effects, by name.
const std::vector<Effect>& GameEffects();

}  // namespace sfx
