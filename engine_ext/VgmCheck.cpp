#include "engine_ext/VgmCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const std::size_t kMinDataStart = 0x40;  // where the data start before version 1.50
const uint32_t kMinClock = 500000;       // the SN76489 ran at 3.58 MHz, 3.55 MHz or 4 MHz
const uint32_t kMaxClock = 8000000;      // also refuses the flags for a second chip
const uint32_t kMaxRate = 120;           // frames a second of the recorded machine

uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

// The clocks of the other chips a VGM file can drive, by their place in the header and the
// version that brought them. A field counts only when the version has it and the header,
// which ends where the data begin, holds it; the first three count in every version, as
// the emulator reads them whatever the version.
struct OtherChip {
    std::size_t at;
    uint32_t since;
    const char* name;
};
const OtherChip kOtherChips[] = {
    {0x10, 0x100, "YM2413"},   {0x2C, 0x100, "YM2612"},   {0x30, 0x100, "YM2151"},
    {0x38, 0x151, "Sega PCM"}, {0x40, 0x151, "RF5C68"},   {0x44, 0x151, "YM2203"},
    {0x48, 0x151, "YM2608"},   {0x4C, 0x151, "YM2610"},   {0x50, 0x151, "YM3812"},
    {0x54, 0x151, "YM3526"},   {0x58, 0x151, "Y8950"},    {0x5C, 0x151, "YMF262"},
    {0x60, 0x151, "YMF278B"},  {0x64, 0x151, "YMF271"},   {0x68, 0x151, "YMZ280B"},
    {0x6C, 0x151, "RF5C164"},  {0x70, 0x151, "PWM"},      {0x74, 0x151, "AY8910"},
    {0x80, 0x161, "Game Boy DMG"}, {0x84, 0x161, "NES APU"}, {0x88, 0x161, "MultiPCM"},
    {0x8C, 0x161, "uPD7759"},  {0x90, 0x161, "OKIM6258"}, {0x98, 0x161, "OKIM6295"},
    {0x9C, 0x161, "K051649"},  {0xA0, 0x161, "K054539"},  {0xA4, 0x161, "HuC6280"},
    {0xA8, 0x161, "C140"},     {0xAC, 0x161, "K053260"},  {0xB0, 0x161, "Pokey"},
    {0xB4, 0x161, "QSound"},   {0xB8, 0x171, "SCSP"},     {0xC0, 0x171, "WonderSwan"},
    {0xC4, 0x171, "VSU"},      {0xC8, 0x171, "SAA1099"},  {0xCC, 0x171, "ES5503"},
    {0xD0, 0x171, "ES5505"},   {0xD8, 0x171, "X1-010"},   {0xDC, 0x171, "C352"},
    {0xE0, 0x171, "GA20"},
};
// Where the fields of a 1.70 or 1.71 header end and an extra header may begin.
std::size_t FieldsEnd(uint32_t version) { return version >= 0x171 ? 0xE4 : 0xC0; }

// Finds where the tune's commands begin; says why when the header puts them outside the file.
std::string DataStart(const unsigned char* data, std::size_t size, uint32_t version,
                      std::size_t& start) {
    const uint32_t offset = Le32(data + 0x34);
    start = kMinDataStart;
    if (version < 0x150 || offset == 0) return "";
    const uint64_t at = uint64_t(offset) + 0x34;
    if (at < kMinDataStart || at >= size)
        return "its data offset " + Hex(at) + " is not inside the file after the header";
    start = static_cast<std::size_t>(at);
    return "";
}

// The header fields beside the SN76489's own: no other chip, a sane rate, an extra header
// (1.70) inside the header.
std::string HeaderProblem(const unsigned char* data, uint32_t version, std::size_t dataStart) {
    for (const OtherChip& chip : kOtherChips)
        if (version >= chip.since && chip.at + 4 <= dataStart && Le32(data + chip.at) != 0)
            return std::string("it uses the ") + chip.name;
    const uint32_t rate = Le32(data + 0x24);
    if (rate > kMaxRate) return "frame rate " + std::to_string(rate) + " is out of range";
    const unsigned shiftWidth = data[0x2A];
    if (shiftWidth != 0 && shiftWidth != 15 && shiftWidth != 16)
        return "SN76489 shift register width " + std::to_string(shiftWidth) + " is not 15 or 16";
    if (version >= 0x170 && dataStart >= 0xC0 && Le32(data + 0xBC) != 0) {
        const uint64_t at = uint64_t(Le32(data + 0xBC)) + 0xBC;
        if (at < FieldsEnd(version) || at + 4 > dataStart || at + Le32(data + at) > dataStart)
            return "its extra header at " + Hex(at) + " is not inside its header";
    }
    return "";
}

}  // namespace

std::string VgmProblem(const unsigned char* data, std::size_t size) {
    if (size <= kMinDataStart || std::memcmp(data, "Vgm ", 4) != 0) return "it is not a VGM file";
    const uint32_t endOffset = Le32(data + 0x04);
    const uint32_t version = Le32(data + 0x08);
    const uint32_t clock = Le32(data + 0x0C);
    const uint32_t tagOffset = Le32(data + 0x14);
    const uint32_t totalSamples = Le32(data + 0x18);
    const uint32_t loopOffset = Le32(data + 0x1C);
    const uint32_t loopSamples = Le32(data + 0x20);

    if (uint64_t(endOffset) + 4 != size)
        return "its header gives " + std::to_string(uint64_t(endOffset) + 4) + " bytes, the file has " +
               std::to_string(size);
    if (version < 0x100 || version > 0x171) return "version " + Hex(version) + " is not 1.00 to 1.71";
    if (clock < kMinClock || clock > kMaxClock)
        return "SN76489 clock " + std::to_string(clock) + " Hz is out of range";
    std::size_t dataStart = 0;
    std::string problem = DataStart(data, size, version, dataStart);
    if (problem.empty()) problem = HeaderProblem(data, version, dataStart);
    if (!problem.empty()) return problem;
    if (totalSamples == 0 || totalSamples > kMaxTuneSamples)
        return "its length of " + std::to_string(totalSamples) + " samples is out of range";

    // The commands, each whole inside the file, up to the end command.
    const uint64_t loopAt = loopOffset ? uint64_t(loopOffset) + 0x1C : 0;
    bool loopFound = false;
    uint64_t waited = 0, waitedBeforeLoop = 0;
    std::size_t at = dataStart;
    for (;;) {
        if (at >= size) return "its commands run on past the end of the file";
        const unsigned char command = data[at];
        if (at == loopAt && command != 0x66) {
            loopFound = true;
            waitedBeforeLoop = waited;
        }
        uint64_t length = 1;
        if (command == 0x66) {
            break;
        } else if (command == 0x4F || command == 0x50) {  // Game Gear stereo, PSG write
            length = 2;
        } else if (command == 0x61) {
            length = 3;
            if (size - at >= length) waited += data[at + 1] | data[at + 2] << 8;
        } else if (command == 0x62) {
            waited += 735;
        } else if (command == 0x63) {
            waited += 882;
        } else if (command >= 0x70 && command <= 0x7F) {
            waited += (command & 0x0F) + 1;
        } else if (command == 0x67) {  // data block: 0x67 0x66 type size[4] bytes[size]
            length = 7;
            if (size - at >= length) {
                if (data[at + 1] != 0x66) return "data block at " + Hex(at) + " is malformed";
                length += Le32(data + at + 3);
            }
        } else {
            return "command " + Hex(command) + " at " + Hex(at) + " is not one for an SN76489";
        }
        if (size - at < length) return "command " + Hex(command) + " at " + Hex(at) + " is cut off";
        if (waited > kMaxTuneSamples) return "its waits add up to more than an hour";
        at += static_cast<std::size_t>(length);
    }
    if (waited != totalSamples)
        return "its waits add up to " + std::to_string(waited) + " samples, its header says " +
               std::to_string(totalSamples);

    // After the end command only the tag: "Gd3 ", version, length, then that many bytes.
    const std::size_t afterEnd = at + 1;
    if (!tagOffset) {
        if (afterEnd != size) return "bytes follow its end command";
    } else {
        const uint64_t tagAt = uint64_t(tagOffset) + 0x14;
        if (tagAt != afterEnd) return "its tag at " + Hex(tagAt) + " does not follow its end command";
        if (size - afterEnd < 12 || std::memcmp(data + afterEnd, "Gd3 ", 4) != 0 ||
            uint64_t(Le32(data + afterEnd + 8)) != size - afterEnd - 12)
            return "its tag at " + Hex(tagAt) + " does not fill the rest of the file";
    }

    if (!loopOffset) {
        if (loopSamples != 0) return "it has loop samples but no loop";
        return "";
    }
    if (!loopFound) return "its loop point " + Hex(loopAt) + " is not at a command before the end";
    const uint64_t loopWaits = waited - waitedBeforeLoop;
    if (loopWaits == 0) return "its loop has no waits and would never end";
    if (loopWaits != loopSamples)
        return "its loop waits " + std::to_string(loopWaits) + " samples, its header says " +
               std::to_string(loopSamples);
    return "";
}
