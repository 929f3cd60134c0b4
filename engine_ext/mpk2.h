#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A pack archive: named entries loaded whole into one block of memory.
// File layout (all integers unsigned 32-bit little-endian, no padding):
//   4-byte tag (printed, never checked),
//   directory of records {name length n > 0, n name bytes, data length},
//   a name length of 0 as terminator,
//   the entries' data concatenated in directory order.
// The directory is held as compactly as the file holds it (the names in one block and 8
// bytes an entry, where the file takes 8 and the name), so that it never takes more memory
// than its bytes in the file.
class MPK2 {
public:
    // One entry of the directory.
    struct Entry {
        std::string_view name;  // up to a zero byte in the file's name
        uint32_t size;
        uint32_t offset;  // inside `data`
    };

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

    // The entries in directory order (two may share a name; lookups find the first).
    std::size_t Count() const { return entries_.size(); }
    Entry At(std::size_t index) const;

private:
    struct Record {
        uint32_t nameEnd;  // in names_; the name starts where the one before ends
        uint32_t offset;   // the data end where the next entry's begin
    };
    // The index of the first entry named `name`, Count() when there is none.
    std::size_t Find(const std::string& name) const;

    std::string names_;
    std::vector<Record> entries_;
    uint32_t dataSize_ = 0;
};
