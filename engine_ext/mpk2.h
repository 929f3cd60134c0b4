#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A pack archive: named entries loaded whole into one block of memory.
// File layout (all integers unsigned 32-bit little-endian, no padding):
//   4-byte tag (printed, never checked),
//   directory of records {name length n > 0, n name bytes, data length},
//   a name length of 0 as terminator,
//   the entries' data concatenated in directory order.
class MPK2 {
public:
    std::vector<std::string> nt_names;
    std::vector<uint32_t> nt_size;
    std::vector<uint32_t> nt_offset;
    std::unique_ptr<unsigned char[]> data;  // null until a load

    MPK2() = default;
    MPK2(const MPK2&) = delete;
    MPK2& operator=(const MPK2&) = delete;

    // Reads the archive, printing progress on standard output. A damaged archive keeps
    // the entries whose data lie wholly inside the file.
    void LoadMPK(const std::string& fname);
    // Start of the entry's data; the start of the block (null before a load) when missing.
    unsigned char* GetDataPtr(const std::string& name);
    // The entry's data length, 0 when missing.
    uint32_t GetLength(const std::string& name);
    // Writes the entry's data to a file of the same name in `folder`.
    void Write(const std::string& name, const std::string& folder = ".");
};
