#pragma once
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Writes a pack archive as the engine's MPK2 reads it: the tag "MPK2", one directory
// record per entry (name length, name, data length; little-endian 32-bit), a zero name
// length, then the entries' data in the same order. Returns an error text, empty on success.
inline std::string WritePack(const std::string& outPath,
                             const std::vector<std::pair<std::string, std::string>>& entries) {
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    for (const auto& [name, bytes] : entries) {
        if (name.empty()) return "an entry name is empty";
        if (name.find('\0') != std::string::npos) return "entry name holds a zero byte: " + name;
        if (name.size() > limit || bytes.size() > limit) return "entry too large: " + name;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + outPath;
    auto u32 = [&out](uint64_t v) {
        const char b[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff),
                           char(v >> 24 & 0xff)};
        out.write(b, 4);
    };
    out.write("MPK2", 4);
    for (const auto& [name, bytes] : entries) {
        u32(name.size());
        out.write(name.data(), static_cast<std::streamsize>(name.size()));
        u32(bytes.size());
    }
    u32(0);
    for (const auto& entry : entries)
        out.write(entry.second.data(), static_cast<std::streamsize>(entry.second.size()));
    out.close();
    return out ? std::string() : "write failed: " + outPath;
}
