#include "engine_ext/mpk2.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// Reads the directory from where the file stands, appending each record's name (up to a
// zero byte) to `names` and handing the name's length in the file and the record's data
// length to `take`, which returns whether to go on (the name of a record it refuses is
// taken off again). Every length is checked against what is left of the file, so that a
// damaged record never makes us read or allocate past the end. Returns whether it ended at
// its terminator. Names add up to no more than 32-bit offsets reach.
template <typename Take>
bool ReadDirectory(FILE* f, uint64_t& remaining, std::string& names, Take take) {
    uint64_t nameBytes = 0;
    for (bool first = true;; first = false) {
        uint32_t nameLength = 0;
        // A file that ends right after the tag is an empty archive.
        if (!readU32(f, remaining, nameLength)) return first;
        if (nameLength == 0) return true;
        nameBytes += nameLength;
        // The name and the data length after it lie inside the file.
        if (nameLength + uint64_t(4) > remaining ||
            nameBytes > std::numeric_limits<uint32_t>::max())
            return false;
        const std::size_t start = names.size();
        names.resize(start + nameLength);
        char* name = names.data() + start;
        if (std::fread(name, 1, nameLength, f) != nameLength) return false;
        remaining -= nameLength;
        names.resize(start + strnlen(name, nameLength));
        uint32_t size = 0;
        if (!readU32(f, remaining, size) || !take(nameLength, size)) {
            names.resize(start);
            return false;
        }
    }
}

}  // namespace

void MPK2::LoadMPK(const std::string& fname) {
    std::string why;
    FilePtr file = OpenRegularFile(fname, "rb", why);
    if (!file) {
        std::printf("Error opening %s for reading!\nReason: %s\n", fname.c_str(), why.c_str());
        return;
    }
    // The size of the file opened, not of whatever has its name by now.
    struct stat st;
    const uint64_t fileSize = fstat(fileno(file.get()), &st) == 0 ? uint64_t(st.st_size) : 0;
    if (fileSize <= 3) {
        std::printf("File too small.\n");
        return;
    }

    // A second load replaces what the first one read.
    names_.clear();
    entries_.clear();
    data.reset();
    dataSize_ = 0;

    char tag[5] = {};
    std::fread(tag, 1, 4, file.get());
    std::printf("Tag read: %s\n", tag);

    // The directory is read twice, first to count, so that it is held in blocks of just
    // its size: growing them as it comes would take three times as much for a while.
    const long directoryStart = std::ftell(file.get());
    uint64_t remaining = fileSize - 4;
    std::size_t listed = 0, nameBytes = 0;
    bool terminated = false;
    {
        std::string name;  // one at a time
        terminated = ReadDirectory(file.get(), remaining, name, [&](uint32_t length, uint32_t) {
            ++listed;
            nameBytes += length;
            name.clear();
            return true;
        });
    }
    if (!terminated) {
        std::printf("Damaged pack: the directory is cut after %zu entries.\n", listed);
        remaining = 0;  // where the data would start is unknown
    }
    const uint64_t dataStart = fileSize - remaining;

    // Keep the entries whose data lie wholly inside the file (offsets stay 32-bit).
    const uint64_t available = std::min<uint64_t>(remaining, std::numeric_limits<uint32_t>::max());
    entries_.reserve(listed);
    names_.reserve(nameBytes);
    uint64_t total = 0;
    remaining = fileSize - 4;
    std::fseek(file.get(), directoryStart, SEEK_SET);
    ReadDirectory(file.get(), remaining, names_, [&](uint32_t, uint32_t size) {
        if (total + size > available) return false;
        entries_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(total)});
        total += size;
        return true;
    });
    if (Count() < listed)
        std::printf(
            "Damaged pack: kept %zu of %zu entries, the rest lie past the end of the file.\n",
            Count(), listed);

    dataSize_ = static_cast<uint32_t>(total);
    data.reset(new unsigned char[total]());
    std::fseek(file.get(), static_cast<long>(dataStart), SEEK_SET);
    std::fread(data.get(), 1, total, file.get());

    std::printf("Read all data... %zu entries found...\n", Count());
    for (std::size_t i = 0; i < Count(); ++i) {
        const std::string_view name = At(i).name;
        std::printf("Found: %.*s\n", static_cast<int>(name.size()), name.data());
    }
    std::printf("Total of %llu bytes of data...\n", static_cast<unsigned long long>(total));
}

MPK2::Entry MPK2::At(std::size_t index) const {
    const Record& r = entries_[index];
    const uint32_t start = index ? entries_[index - 1].nameEnd : 0;
    // An entry's data end where the next entry's begin.
    const uint32_t end = index + 1 < Count() ? entries_[index + 1].offset : dataSize_;
    return {std::string_view(names_).substr(start, r.nameEnd - start), end - r.offset, r.offset};
}

std::size_t MPK2::Find(const std::string& name) const {
    std::size_t i = 0;
    while (i < Count() && At(i).name != name) ++i;
    return i;
}

unsigned char* MPK2::GetDataPtr(const std::string& name) {
    const std::size_t i = Find(name);
    if (i == Count()) {
        std::printf("Couldn't find %s!\n", name.c_str());
        return data.get();
    }
    return data.get() + At(i).offset;
}

uint32_t MPK2::GetLength(const std::string& name) {
    const std::size_t i = Find(name);
    return i < Count() ? At(i).size : 0;
}

void MPK2::Write(const std::string& name, const std::string& folder) {
    if (Find(name) == Count()) {
        std::printf("%s not found in PAK!\n", name.c_str());
        return;
    }
    // Whole or not at all: a full disk leaves no text cut short.
    const unsigned char* bytes = GetDataPtr(name);
    std::string why;
    const WriteResult result =
        ReplaceFile(folder + "/" + name, std::vector<unsigned char>(bytes, bytes + GetLength(name)),
                    ReplaceWhat::PlainFile, why);
    if (result == WriteResult::WrittenUnsynced)
        std::printf("Wrote %s, but it may not outlive a crash! Reason: %s\n", name.c_str(),
                    why.c_str());
    else if (result != WriteResult::Written)
        std::printf("Couldn't write %s! Reason: %s\n", name.c_str(), why.c_str());
}
