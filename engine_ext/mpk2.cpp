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

// Reads the directory from where the file stands, handing each record's name (up to a
// zero byte) and data length to `take`, and checking every length against what is left of
// the file, so that a damaged record never makes us read or allocate past the end. Returns
// whether it ended at its terminator. Names add up to no more than 32-bit offsets reach.
template <typename Take>
bool ReadDirectory(FILE* f, uint64_t& remaining, Take take) {
    std::string name;
    uint64_t nameBytes = 0;
    for (bool first = true;; first = false) {
        uint32_t nameLength = 0;
        // A file that ends right after the tag is an empty archive.
        if (!readU32(f, remaining, nameLength)) return first;
        if (nameLength == 0) return true;
        if (nameLength > remaining) return false;
        name.resize(nameLength);
        if (std::fread(name.data(), 1, nameLength, f) != nameLength) return false;
        remaining -= nameLength;
        uint32_t size = 0;
        if (!readU32(f, remaining, size)) return false;
        name.resize(std::min(name.find('\0'), name.size()));
        nameBytes += name.size();
        if (nameBytes > std::numeric_limits<uint32_t>::max()) return false;
        take(name, size);
    }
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
    names_.clear();
    entries_.clear();
    data.reset();

    char tag[5] = {};
    std::fread(tag, 1, 4, file.get());
    std::printf("Tag read: %s\n", tag);
    uint64_t remaining = fileSize - 4;

    // The directory is read twice, first to count, so that it is held in blocks of just
    // its size: growing them as it comes would take three times as much for a while.
    const long directoryStart = std::ftell(file.get());
    const uint64_t directoryAndData = remaining;
    std::size_t count = 0, nameBytes = 0;
    ReadDirectory(file.get(), remaining, [&](const std::string& name, uint32_t) {
        ++count;
        nameBytes += name.size();
    });
    remaining = directoryAndData;
    std::fseek(file.get(), directoryStart, SEEK_SET);
    entries_.reserve(count);
    names_.reserve(nameBytes);
    const bool terminated =
        ReadDirectory(file.get(), remaining, [this](const std::string& name, uint32_t size) {
            names_ += name;
            entries_.push_back({static_cast<uint32_t>(names_.size()), size, 0});
        });
    const size_t listed = entries_.size();
    if (!terminated) {
        std::printf("Damaged pack: the directory is cut after %zu entries.\n", listed);
        remaining = 0;  // where the data would start is unknown
    }

    // Keep the entries whose data lie wholly inside the file (offsets stay 32-bit).
    const uint64_t available = std::min<uint64_t>(remaining, std::numeric_limits<uint32_t>::max());
    uint64_t total = 0;
    size_t kept = 0;
    while (kept < listed && total + entries_[kept].size <= available) {
        entries_[kept].offset = static_cast<uint32_t>(total);
        total += entries_[kept].size;
        ++kept;
    }
    if (kept < listed) {
        std::printf(
            "Damaged pack: kept %zu of %zu entries, the rest lie past the end of the file.\n", kept,
            listed);
        entries_.resize(kept);
        names_.resize(kept ? entries_.back().nameEnd : 0);
    }

    data.reset(new unsigned char[total]());
    std::fread(data.get(), 1, total, file.get());

    std::printf("Read all data... %zu entries found...\n", kept);
    for (std::size_t i = 0; i < Count(); ++i) {
        const std::string_view name = At(i).name;
        std::printf("Found: %.*s\n", static_cast<int>(name.size()), name.data());
    }
    std::printf("Total of %llu bytes of data...\n", static_cast<unsigned long long>(total));
}

MPK2::Entry MPK2::At(std::size_t index) const {
    const Record& r = entries_[index];
    const uint32_t start = index ? entries_[index - 1].nameEnd : 0;
    return {std::string_view(names_).substr(start, r.nameEnd - start), r.size, r.offset};
}

const MPK2::Record* MPK2::Find(const std::string& name) const {
    for (std::size_t i = 0; i < Count(); ++i)
        if (At(i).name == name) return &entries_[i];
    return nullptr;
}

unsigned char* MPK2::GetDataPtr(const std::string& name) {
    const Record* entry = Find(name);
    if (!entry) {
        std::printf("Couldn't find %s!\n", name.c_str());
        return data.get();
    }
    return data.get() + entry->offset;
}

uint32_t MPK2::GetLength(const std::string& name) {
    const Record* entry = Find(name);
    return entry ? entry->size : 0;
}

void MPK2::Write(const std::string& name, const std::string& folder) {
    if (!Find(name)) {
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
