#pragma once
// Small sound and chip-music files written by the tests themselves.
#include <cstdint>
#include <string>

#include "test_util.h"

namespace audio_fixtures {

inline void PutU16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xff);
    s[at + 1] = char(v >> 8);
}

inline void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i) & 0xff);
}

// A VGM tune for the SN76489: a 440 Hz tone on channel 0 for `toneSamples` (44.1 kHz
// units), then silence for `silenceSamples`. With `loop` the whole tune repeats for
// ever; without it the track ends.
inline void WriteVgm(const std::string& path, uint16_t toneSamples, uint16_t silenceSamples,
                     bool loop) {
    std::string data;
    auto psg = [&data](int b) {
        data += char(0x50);
        data += char(b);
    };
    auto wait = [&data](uint16_t n) {
        data += char(0x61);
        data += char(n & 0xff);
        data += char(n >> 8);
    };
    const int n = 3579545 / (32 * 440);
    psg(0x80 | (n & 15));  // channel 0 tone, low bits
    psg(n >> 4);
    psg(0x90);  // channel 0 at full volume
    wait(toneSamples);
    psg(0x9f);  // channel 0 silent
    if (silenceSamples) wait(silenceSamples);
    data += char(0x66);

    std::string vgm(0x40, '\0');
    vgm.replace(0, 4, "Vgm ");
    PutU32(vgm, 0x04, uint32_t(0x40 + data.size() - 4));
    PutU32(vgm, 0x08, 0x150);
    PutU32(vgm, 0x0C, 3579545);
    PutU32(vgm, 0x18, uint32_t(toneSamples) + silenceSamples);
    if (loop) {
        PutU32(vgm, 0x1C, 0x40 - 0x1C);
        PutU32(vgm, 0x20, uint32_t(toneSamples) + silenceSamples);
    }
    PutU32(vgm, 0x24, 60);
    PutU16(vgm, 0x28, 0x0009);
    vgm[0x2A] = 16;
    PutU32(vgm, 0x34, 0x0C);
    WriteFile(path, vgm + data);
}

// An NSF file of `songs` silent songs (init and play routines are a bare RTS), so the
// emulator ends each track once it has heard enough silence.
inline void WriteSilentNsf(const std::string& path, int songs) {
    std::string nsf(0x80, '\0');
    nsf.replace(0, 5, "NESM\x1a");
    nsf[5] = 1;                                         // version
    nsf[6] = char(songs);                               // total songs
    nsf[7] = 1;                                         // first song, 1-based
    PutU16(nsf, 0x08, 0x8000);                          // load
    PutU16(nsf, 0x0A, 0x8000);                          // init
    PutU16(nsf, 0x0C, 0x8000);                          // play
    PutU16(nsf, 0x6E, 16639);                           // NTSC play period in microseconds
    WriteFile(path, nsf + std::string(1, char(0x60)));  // RTS
}

// The bytes of a WAV file: a format chunk of the given format code (1 PCM, 3 float),
// channels, rate and bits per sample, then a data chunk holding `data`.
inline std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                       const std::string& data) {
    std::string wav(44, '\0');
    wav.replace(0, 4, "RIFF");
    PutU32(wav, 4, uint32_t(36 + data.size()));
    wav.replace(8, 8, "WAVEfmt ");
    PutU32(wav, 16, 16);
    PutU16(wav, 20, format);
    PutU16(wav, 22, channels);
    PutU32(wav, 24, rate);
    PutU32(wav, 28, rate * channels * (bits / 8));
    PutU16(wav, 32, uint16_t(channels * (bits / 8)));
    PutU16(wav, 34, bits);
    wav.replace(36, 4, "data");
    PutU32(wav, 40, uint32_t(data.size()));
    return wav + data;
}

// A mono 16-bit PCM WAV file of a square wave, `frames` long at 22050 Hz.
inline void WriteWav(const std::string& path, uint32_t frames) {
    std::string samples(frames * 2, '\0');
    for (uint32_t i = 0; i < frames; ++i)
        PutU16(samples, i * 2, (i / 25) % 2 ? 8000 : uint16_t(-8000));
    WriteFile(path, Wav(1, 1, 22050, 16, samples));
}

}  // namespace audio_fixtures
