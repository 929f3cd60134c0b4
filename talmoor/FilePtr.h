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

// Where the game writes, a planted link or a second name could have it write over a file
// elsewhere: every folder on the way is opened without following a symbolic link and the
// file is opened relative to the last of them, and only a regular file with one name is
// written. A folder or file that is refused is left as it is.

// A folder held open, so that what is made or written in it stays in it whatever is put
// in its place afterwards. Closed with the object.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd) : fd_(fd) {}
    Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Folder& operator=(Folder&& other) noexcept;
    ~Folder();
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens the folder that holds `path` (from the working directory, or from the root when
// `path` begins with "/"), no folder on the way through a link, and puts the last part of
// `path` in `name`. Returns a closed folder and says why in `why` when one is refused.
Folder OpenFolderOf(const std::string& path, std::string& name, std::string& why);

// Makes the folder `path` when nothing has its name; its parent is opened as above.
// Quiet: the writes into it say what went wrong.
void MakeFolder(const std::string& path);

// How a writer takes its file.
enum class WriteMode {
    Replace,  // emptied, or made when missing
    Append,   // written on at its end, or made when missing
};

// Opens `name` in `folder` for writing. Never blocks on a pipe, and takes only a regular
// file with one name: a link, a hard link, a folder, a pipe or a device there is left as it
// is. A file to be replaced is emptied only once it has passed. Returns null and says why
// in `why` when the file is not opened.
FilePtr OpenFileForWriting(const Folder& folder, const std::string& name, WriteMode mode,
                           std::string& why);
// The same for `path`, whose folder is opened by OpenFolderOf.
FilePtr OpenFileForWriting(const std::string& path, WriteMode mode, std::string& why);

// Makes a new file in `folder` for writing, under a name that nothing has: `stem` followed
// by six random letters or digits, put in `name`. Whatever stands under any name is left
// alone (a name that is taken is passed over for another).
FilePtr CreateFreshFile(const Folder& folder, const std::string& stem, std::string& name,
                        std::string& why);
