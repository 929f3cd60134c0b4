#include "tools/sfxgen/synth.h"

namespace sfx {

// Each effect: name, length in seconds, peak level, then its layers:
// Layer(wave, start s, length s, from Hz, to Hz) with its shaping.
const std::vector<Effect>& GameEffects() {
    using W = Wave;
    // clang-format off
    static const std::vector<Effect> effects = {
        // A blade cutting the air: a band of noise swept up and down.
        {"swing", 0.3, 0.8, {
            Layer(W::Noise, 0, 0.3, 0, 0).Lowpass(1800).Highpass(500).Envelope(0.1, 2),
            Layer(W::Noise, 0.05, 0.2, 0, 0).Lowpass(3500).Highpass(1500).Gain(0.5)
                .Envelope(0.06, 2)}},
        // Stone grinding on stone, ending in a thud.
        {"door", 0.9, 0.85, {
            Layer(W::Noise, 0, 0.8, 0, 0).Lowpass(350).Tremolo(13, 0.6).Envelope(0.12, 0.6, 0.1),
            Layer(W::Noise, 0, 0.75, 900, 500).Lowpass(700).Gain(0.4).Envelope(0.1, 0.8, 0.1),
            Layer(W::Sine, 0.72, 0.18, 90, 40).Gain(1.2).Envelope(0.003, 2)}},
        // A rising shimmer for a portal.
        {"warp", 0.7, 0.8, {
            Layer(W::Sine, 0, 0.7, 300, 1200).Vibrato(9, 0.03).Envelope(0.05, 1.5),
            Layer(W::Triangle, 0.05, 0.6, 450, 1800).Vibrato(7, 0.04).Gain(0.5).Envelope(0.05, 1.5),
            Layer(W::Noise, 0, 0.5, 0, 0).Highpass(4000).Gain(0.12).Envelope(0.2, 1)}},
        // A deep, rumbling growl.
        {"growl1", 0.8, 0.89, {
            Layer(W::Saw, 0, 0.8, 95, 70).Lowpass(900).Vibrato(5, 0.04).Tremolo(28, 0.6)
                .Envelope(0.08, 0.7, 0.12),
            Layer(W::Saw, 0, 0.8, 142, 104).Lowpass(700).Gain(0.5).Tremolo(28, 0.6)
                .Envelope(0.1, 0.7, 0.12),
            Layer(W::Noise, 0, 0.7, 0, 0).Lowpass(600).Gain(0.35).Tremolo(28, 0.8)
                .Envelope(0.08, 1)}},
        // A creature stung by a bolt: a falling squeal over a burst.
        {"enemy_hurt", 0.3, 0.85, {
            Layer(W::Square, 0, 0.28, 520, 160).Lowpass(3000).Gain(0.6).Envelope(0.003, 1.5),
            Layer(W::Noise, 0, 0.1, 0, 0).Lowpass(2500).Envelope(0.002, 2)}},
        // A heavy blow landing: low thump, crack and grunt.
        {"player_hurt", 0.32, 0.89, {
            Layer(W::Sine, 0, 0.3, 180, 55).Gain(1.2).Envelope(0.002, 1.5),
            Layer(W::Noise, 0, 0.12, 0, 0).Lowpass(1200).Gain(0.7).Envelope(0.002, 2),
            Layer(W::Square, 0.01, 0.2, 240, 120).Lowpass(1500).Gain(0.25).Envelope(0.01, 1.5)}},
        // A melee hit: a short smack.
        {"hit", 0.22, 0.89, {
            Layer(W::Noise, 0, 0.12, 0, 0).Lowpass(4000).Highpass(400).Envelope(0.001, 2.5),
            Layer(W::Triangle, 0, 0.2, 220, 90).Gain(0.8).Envelope(0.002, 1.5)}},
        // A rasping, higher growl that rises and falls.
        {"growl2", 0.85, 0.89, {
            Layer(W::Saw, 0, 0.4, 130, 185).Lowpass(1400).Vibrato(7, 0.03).Tremolo(40, 0.8)
                .Envelope(0.06, 0, 0.08),
            Layer(W::Saw, 0.32, 0.53, 185, 105).Lowpass(1400).Vibrato(7, 0.03).Tremolo(40, 0.8)
                .Envelope(0.03, 1.2),
            Layer(W::Noise, 0, 0.8, 0, 0).Highpass(1000).Lowpass(3000).Gain(0.25).Tremolo(40, 0.9)
                .Envelope(0.1, 1)}},
        // The hum of a magic shot in flight: one second, whole cycles of every part.
        {"shot_fly", 1.0, 0.7, {
            Layer(W::Saw, 0, 1.0, 110, 110).Lowpass(1200).Tremolo(6, 0.3).Envelope(0.02, 0, 0.02),
            Layer(W::Sine, 0, 1.0, 165, 165).Gain(0.6).Tremolo(6, 0.3).Envelope(0.02, 0, 0.02),
            Layer(W::Noise, 0, 1.0, 0, 0).Lowpass(2500).Highpass(800).Gain(0.15)
                .Envelope(0.02, 0, 0.02)}},
        // A locked door rattling in its frame.
        {"locked", 0.4, 0.85, {
            Layer(W::Sine, 0, 0.15, 130, 80).Envelope(0.002, 2),
            Layer(W::Square, 0, 0.05, 950, 700).Lowpass(5000).Gain(0.35).Envelope(0.001, 2),
            Layer(W::Noise, 0, 0.05, 0, 0).Highpass(2000).Gain(0.4).Envelope(0.001, 2),
            Layer(W::Sine, 0.14, 0.15, 120, 75).Gain(0.9).Envelope(0.002, 2),
            Layer(W::Square, 0.14, 0.05, 900, 650).Lowpass(5000).Gain(0.3).Envelope(0.001, 2),
            Layer(W::Noise, 0.14, 0.05, 0, 0).Highpass(2000).Gain(0.35).Envelope(0.001, 2)}},
        // Menu cursor: a short blip.
        {"menu_move", 0.1, 0.55, {
            Layer(W::Square, 0, 0.08, 660, 660).Lowpass(4000).Envelope(0.002, 1)}},
        // Menu choice: two rising notes.
        {"menu_ok", 0.24, 0.6, {
            Layer(W::Square, 0, 0.09, 660, 660).Lowpass(4000).Envelope(0.002, 0.5),
            Layer(W::Square, 0.08, 0.16, 990, 990).Lowpass(4000).Envelope(0.002, 1.2)}},
        // A distant bell, for places the maps want to mark with a sound.
        {"bell", 1.0, 0.8, {
            Layer(W::Sine, 0, 1.0, 220, 220).Envelope(0.003, 2.5),
            Layer(W::Sine, 0, 0.8, 607, 607).Gain(0.5).Envelope(0.003, 3),
            Layer(W::Sine, 0, 0.5, 1188, 1188).Gain(0.25).Envelope(0.003, 3),
            Layer(W::Sine, 0, 1.0, 330, 330).Gain(0.2).Envelope(0.003, 2)}},
        // A pickup or a spell on oneself: a bright rising arpeggio (G B D G).
        {"pickup", 0.45, 0.75, {
            Layer(W::Square, 0.0, 0.08, 784, 784).Lowpass(6000).Envelope(0.002, 0.5),
            Layer(W::Square, 0.07, 0.08, 988, 988).Lowpass(6000).Envelope(0.002, 0.5),
            Layer(W::Square, 0.14, 0.08, 1175, 1175).Lowpass(6000).Envelope(0.002, 0.5),
            Layer(W::Square, 0.21, 0.24, 1568, 1568).Lowpass(6000).Envelope(0.002, 1.5),
            Layer(W::Triangle, 0.21, 0.24, 784, 784).Gain(0.5).Envelope(0.002, 1.5)}},
        // Casting a bolt: a falling zap with crackle.
        {"bolt", 0.4, 0.85, {
            Layer(W::Saw, 0, 0.38, 1400, 180).Lowpass(5000).Envelope(0.002, 1.2),
            Layer(W::Noise, 0, 0.3, 8000, 1000).Lowpass(6000).Gain(0.4).Envelope(0.002, 1.5),
            Layer(W::Sine, 0, 0.25, 300, 900).Gain(0.3).Envelope(0.01, 1)}},
    };
    // clang-format on
    return effects;
}

}  // namespace sfx
