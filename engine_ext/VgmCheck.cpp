#include "engine_ext/VgmCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const std::size_t kDataStart = 0x40;
const uint32_t kMinClock = 500000;   // the SN76489 ran at 3.58 MHz, 3.55 MHz or 4 MHz
const uint32_t kMaxClock = 8000000;

uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

// Header fields for chips and features the game's tunes do not use: they must be zero.
struct Unused {
    std::size_t at, bytes;
    const char* what;
};
const Unused kUnused[] = {{0x10, 4, "YM2413 clock"}, {0x14, 4, "tag offset"},
                          {0x2B, 1, "SN76489 flags"}, {0x2C, 4, "YM2612 clock"},
                          {0x30, 4, "YM2151 clock"},  {0x38, 8, "reserved bytes"}};

}  // namespace

std::string VgmProblem(const unsigned char* data, std::size_t size) {
    if (size <= kDataStart || std::memcmp(data, "Vgm ", 4) != 0) return "it is not a VGM file";
    const uint32_t endOffset = Le32(data + 0x04);
    const uint32_t version = Le32(data + 0x08);
    const uint32_t clock = Le32(data + 0x0C);
    const uint32_t totalSamples = Le32(data + 0x18);
    const uint32_t loopOffset = Le32(data + 0x1C);
    const uint32_t loopSamples = Le32(data + 0x20);
    const uint32_t rate = Le32(data + 0x24);
    const unsigned feedback = data[0x28] | data[0x29] << 8;
    const unsigned shiftWidth = data[0x2A];
    const uint32_t dataOffset = Le32(data + 0x34);

    if (uint64_t(endOffset) + 4 != size)
        return "its header gives " + std::to_string(uint64_t(endOffset) + 4) + " bytes, the file has " +
               std::to_string(size);
    if (version < 0x100 || version > 0x150) return "version " + Hex(version) + " is not 1.00 to 1.50";
    if (clock < kMinClock || clock > kMaxClock)
        return "SN76489 clock " + std::to_string(clock) + " Hz is out of range";
    for (const Unused& u : kUnused)
        for (std::size_t i = 0; i < u.bytes; ++i)
            if (data[u.at + i] != 0) return std::string("it uses the ") + u.what;
    if (rate != 0 && rate != 50 && rate != 60) return "frame rate " + std::to_string(rate) + " is not 50 or 60";
    if ((feedback != 0 && feedback != 0x0009) || (shiftWidth != 0 && shiftWidth != 16))
        return "the SN76489 noise settings are not the Master System's";
    if (!(dataOffset == kDataStart - 0x34 || (dataOffset == 0 && version < 0x150)))
        return "its data do not start at " + Hex(kDataStart);
    if (totalSamples == 0 || totalSamples > kMaxTuneSamples)
        return "its length of " + std::to_string(totalSamples) + " samples is out of range";

    // The commands, each whole inside the file, up to the end command as the last byte.
    const uint64_t loopAt = loopOffset ? uint64_t(loopOffset) + 0x1C : 0;
    bool loopFound = false;
    uint64_t waited = 0, waitedBeforeLoop = 0;
    std::size_t at = kDataStart;
    for (;;) {
        if (at >= size) return "its commands run on past the end of the file";
        const unsigned char command = data[at];
        if (at == loopAt && command != 0x66) {
            loopFound = true;
            waitedBeforeLoop = waited;
        }
        std::size_t length = 1;
        if (command == 0x66) {
            if (at != size - 1) return "bytes follow its end command";
            break;
        } else if (command == 0x50) {
            length = 2;
        } else if (command == 0x61) {
            length = 3;
            if (size - at >= length) waited += data[at + 1] | data[at + 2] << 8;
        } else if (command == 0x62) {
            waited += 735;
        } else if (command >= 0x70 && command <= 0x7F) {
            waited += (command & 0x0F) + 1;
        } else {
            return "command " + Hex(command) + " at " + Hex(at) + " is not one the game's tunes use";
        }
        if (size - at < length) return "command " + Hex(command) + " at " + Hex(at) + " is cut off";
        if (waited > kMaxTuneSamples) return "its waits add up to more than an hour";
        at += length;
    }
    if (waited != totalSamples)
        return "its waits add up to " + std::to_string(waited) + " samples, its header says " +
               std::to_string(totalSamples);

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
