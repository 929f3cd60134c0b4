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

// Where a VGM file of one version puts things around its commands.
struct VgmLayout {
    uint32_t version = 0x150;
    uint32_t dataStart = 0x40;  // where the commands begin; elsewhere than 0x40 from 1.50
    bool offsetGiven = true;    // 1.50 and later: the data offset given, or 0 for 0x40
    bool loop = false;          // back to the first command
    bool tag = false;           // a GD3 tag after the end command
};

// The size of the header a VGM version defines.
inline uint32_t VgmHeaderSize(uint32_t version) {
    return version >= 0x171 ? 0x100 : version >= 0x161 ? 0xC0 : version >= 0x151 ? 0x80 : 0x40;
}

// A VGM file for one SN76489 at 3.58 MHz, as other tools write them: the header of the
// layout's version with the fields it defines, the commands (ending in 0x66), whose waits
// add up to `samples`, then the tag. A header with room to spare holds the settings a
// player reads (volume, loop count) and, from 1.70, an empty extra header.
inline std::string Vgm(const VgmLayout& layout, const std::string& commands, uint32_t samples) {
    std::string vgm(layout.dataStart, '\0');
    vgm.replace(0, 4, "Vgm ");
    PutU32(vgm, 0x08, layout.version);
    PutU32(vgm, 0x0C, 3579545);
    PutU32(vgm, 0x18, samples);
    if (layout.loop) {
        PutU32(vgm, 0x1C, layout.dataStart - 0x1C);
        PutU32(vgm, 0x20, samples);
    }
    if (layout.version >= 0x101) PutU32(vgm, 0x24, 60);
    if (layout.version >= 0x110) {
        PutU16(vgm, 0x28, 0x0009);
        vgm[0x2A] = 16;
    }
    if (layout.version >= 0x150 && layout.offsetGiven) PutU32(vgm, 0x34, layout.dataStart - 0x34);
    const uint32_t header = VgmHeaderSize(layout.version);
    if (layout.dataStart >= 0x80 && layout.version >= 0x151) {
        vgm[0x7C] = 0x20;  // volume
        vgm[0x7F] = 2;     // loop count
    }
    if (layout.version >= 0x170 && layout.dataStart >= header + 12) {
        PutU32(vgm, 0xBC, header - 0xBC);
        PutU32(vgm, header, 12);  // its size; no clocks, no volumes
    }
    vgm += commands;
    if (layout.tag) {
        PutU32(vgm, 0x14, uint32_t(vgm.size() - 0x14));
        std::string text;
        for (const char* field : {"Tune", "", "Game", "", "Machine", "", "Author", "", "2024",
                                  "Us", ""})
            for (const char* c = field;; ++c) {
                text += *c;
                text += '\0';
                if (!*c) break;
            }
        std::string tag = std::string("Gd3 \0\x01\0\0\0\0\0\0", 12) + text;  // version 1.00
        PutU32(tag, 8, uint32_t(text.size()));
        vgm += tag;
    }
    PutU32(vgm, 0x04, uint32_t(vgm.size() - 4));
    return vgm;
}

// A tune in `layout` that uses every command an SN76489 tune may hold: a tone (PSG writes),
// Game Gear stereo, a data block and each kind of wait, 2634 samples in all.
inline std::string EveryCommandVgm(const VgmLayout& layout) {
    using namespace std::string_literals;
    const std::string commands = "\x50\x80\x50\x0F\x50\x90"s  // 440 Hz, full volume
                                 "\x4F\xFF"s                   // both sides
                                 "\x67\x66\x00\x04\x00\x00\x00"s "abcd"
                                 "\x61\xE8\x03\x62\x63\x7F\x70"s  // 1000, 735, 882, 16, 1
                                 "\x50\x9F\x66"s;
    return Vgm(layout, commands, 2634);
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
    VgmLayout layout;
    layout.loop = loop;
    WriteFile(path, Vgm(layout, data, uint32_t(toneSamples) + silenceSamples));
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
// channels, rate and bits per sample, then a data chunk holding `data`. With a channel
// mask the format chunk is WAVE_FORMAT_EXTENSIBLE's, which says where the channels stand.
inline std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                       const std::string& data, uint32_t channelMask = 0) {
    std::string fmt(channelMask ? 40 : 16, '\0');
    PutU16(fmt, 0, channelMask ? 0xFFFE : format);
    PutU16(fmt, 2, channels);
    PutU32(fmt, 4, rate);
    PutU32(fmt, 8, rate * channels * (bits / 8));
    PutU16(fmt, 12, uint16_t(channels * (bits / 8)));
    PutU16(fmt, 14, bits);
    if (channelMask) {
        PutU16(fmt, 16, 22);  // the size of what follows
        PutU16(fmt, 18, bits);
        PutU32(fmt, 20, channelMask);
        fmt.replace(24, 16, std::string("\0\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16));
        PutU16(fmt, 24, format);
    }
    std::string wav = "RIFF....WAVEfmt ....";
    PutU32(wav, 16, uint32_t(fmt.size()));
    wav += fmt + "data....";
    PutU32(wav, wav.size() - 4, uint32_t(data.size()));
    wav += data;
    PutU32(wav, 4, uint32_t(wav.size() - 8));
    return wav;
}

// A 16-bit PCM WAV file of a square wave, `frames` long at 22050 Hz, the same on each of
// its channels.
inline void WriteWav(const std::string& path, uint32_t frames, uint16_t channels = 1) {
    std::string samples(size_t(frames) * channels * 2, '\0');
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
            PutU16(samples, (size_t(i) * channels + c) * 2, (i / 25) % 2 ? 8000 : uint16_t(-8000));
    WriteFile(path, Wav(1, channels, 22050, 16, samples));
}

}  // namespace audio_fixtures
