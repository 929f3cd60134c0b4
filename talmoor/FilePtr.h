#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A C file handle that closes itself, for readers that can leave early on bad input.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The game reads and writes only regular files: a folder, a device or a pipe named where a
// file belongs would make a reader or a library under it spin, block or read for ever, and a
// writer block for ever.

// Opens `path` for reading ("r" or "rb") when it is a regular file; null otherwise, also
// when it cannot be opened. Never blocks on a pipe.
FilePtr OpenRegularFile(const std::string& path, const char* mode = "rb");

// Whether `path` names a regular file (after following links).
bool IsRegularFile(const std::string& path);

// Reads the whole regular file `path` into `bytes` when it holds at most `maxBytes`.
// Returns an empty text on success, else why the file was not read.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes,
                            std::vector<unsigned char>& bytes);

// How a writer takes its file.
enum class WriteMode {
    Replace,  // emptied, or made when missing
    Append,   // written on at its end, or made when missing
    Create,   // made afresh: refused when anything has the name
};

// Opens `path` for writing. Never blocks on a pipe, and never writes through a symbolic
// link named `path` (a link planted there would have the game write over the file it
// points to): a link, a folder, a pipe or a device there is left as it is. Returns null and
// says why in `why` when the file is not opened.
FilePtr OpenFileForWriting(const std::string& path, WriteMode mode, std::string& why);
