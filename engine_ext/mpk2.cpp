#include "engine_ext/mpk2.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "talmoor/FilePtr.h"

namespace {

// Reads one little-endian 32-bit value if at least 4 bytes remain.
bool readU32(FILE* f, uint64_t& remaining, uint32_t& value) {
    unsigned char b[4];
    if (remaining < 4 || std::fread(b, 1, 4, f) != 4) return false;
    remaining -= 4;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

}  // namespace

void MPK2::LoadMPK(const std::string& fname) {
    FilePtr file = OpenRegularFile(fname);
    if (!file) {
        std::printf("Error opening %s for reading!\n", fname.c_str());
        return;
    }
    std::error_code ec;
    const uintmax_t fileSize = std::filesystem::file_size(fname, ec);
    if (ec || fileSize <= 3) {
        std::printf("File too small.\n");
        return;
    }

    // A second load replaces what the first one read.
    nt_names.clear();
    nt_size.clear();
    nt_offset.clear();
    data.reset();

    char tag[5] = {};
    std::fread(tag, 1, 4, file.get());
    std::printf("Tag read: %s\n", tag);
    uint64_t remaining = fileSize - 4;

    // Directory. Every length is checked against what is left of the file, so a damaged
    // record never makes us read or allocate past the end.
    bool terminated = false;
    for (;;) {
        uint32_t nameLength = 0;
        if (!readU32(file.get(), remaining, nameLength)) {
            // A file that ends right after the tag is an empty archive.
            terminated = nt_names.empty();
            break;
        }
        if (nameLength == 0) {
            terminated = true;
            break;
        }
        if (nameLength > remaining) break;
        std::string name(nameLength, '\0');
        if (std::fread(name.data(), 1, nameLength, file.get()) != nameLength) break;
        remaining -= nameLength;
        uint32_t size = 0;
        if (!readU32(file.get(), remaining, size)) break;
        nt_names.push_back(name.c_str());  // a zero byte ends the name
        nt_size.push_back(size);
    }
    const size_t listed = nt_names.size();
    if (!terminated) {
        std::printf("Damaged pack: the directory is cut after %zu entries.\n", listed);
        remaining = 0;  // where the data would start is unknown
    }

    // Keep the entries whose data lie wholly inside the file (offsets stay 32-bit).
    const uint64_t available = std::min<uint64_t>(remaining, std::numeric_limits<uint32_t>::max());
    uint64_t total = 0;
    size_t kept = 0;
    while (kept < listed && total + nt_size[kept] <= available) {
        nt_offset.push_back(static_cast<uint32_t>(total));
        total += nt_size[kept];
        ++kept;
    }
    if (kept < listed) {
        std::printf(
            "Damaged pack: kept %zu of %zu entries, the rest lie past the end of the file.\n", kept,
            listed);
        nt_names.resize(kept);
        nt_size.resize(kept);
    }

    data.reset(new unsigned char[total]());
    std::fread(data.get(), 1, total, file.get());

    std::printf("Read all data... %zu entries found...\n", kept);
    for (const std::string& name : nt_names) std::printf("Found: %s\n", name.c_str());
    std::printf("Total of %llu bytes of data...\n", static_cast<unsigned long long>(total));
}

unsigned char* MPK2::GetDataPtr(const std::string& name) {
    auto it = std::find(nt_names.begin(), nt_names.end(), name);
    if (it == nt_names.end()) {
        std::printf("Couldn't find %s!\n", name.c_str());
        return data.get();
    }
    return data.get() + nt_offset[it - nt_names.begin()];
}

uint32_t MPK2::GetLength(const std::string& name) {
    auto it = std::find(nt_names.begin(), nt_names.end(), name);
    return it == nt_names.end() ? 0 : nt_size[it - nt_names.begin()];
}

void MPK2::Write(const std::string& name, const std::string& folder) {
    if (std::find(nt_names.begin(), nt_names.end(), name) == nt_names.end()) {
        std::printf("%s not found in PAK!\n", name.c_str());
        return;
    }
    const std::string path = folder + "/" + name;
    std::string why;
    FilePtr out = OpenFileForWriting(path, WriteMode::Replace, why);
    if (!out) {
        std::printf("Couldn't write %s! Reason: %s\n", name.c_str(), why.c_str());
        return;
    }
    std::fwrite(GetDataPtr(name), 1, GetLength(name), out.get());
}
