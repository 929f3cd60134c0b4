#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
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

// Opens `path` for reading ("r" or "rb") when it is a regular file; null otherwise, saying
// in `why` why not: no name, a link to nothing, not a regular file, or the system's reason
// ("it cannot be opened: Permission denied"). Never blocks on a pipe.
FilePtr OpenRegularFile(const std::string& path, const char* mode, std::string& why);

// Opens `path` as OpenRegularFile does when it holds at most `maxBytes`, and puts the
// size of the open file in `size`; a larger one is refused with its size in `why`.
FilePtr OpenRegularFileUpTo(const std::string& path, const char* mode, std::uint64_t maxBytes,
                            std::uint64_t& size, std::string& why);

// Reads the whole regular file `path` into `bytes` when it holds at most `maxBytes`.
// Returns an empty text on success, else why the file was not read.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes,
                            std::vector<unsigned char>& bytes);

// The most a text file of keyword lines (the settings, the asset list) may hold: a
// hundred times what the game's own come to.
const std::size_t kMaxTextFileBytes = 1 << 20;

// Reads the lines of the regular text file `path` as Brin::fgetline gives them, up to the
// end or the first line that is exactly "EOF", when it holds at most `maxBytes`. Returns
// an empty text on success, else why the file was not read (and no lines).
std::string ReadTextLines(const std::string& path, std::size_t maxBytes,
                          std::vector<std::string>& lines);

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

// Where the names of new files come from: six letters or digits at each call. The game
// draws them at random; a test may hand its own, to meet what stands under them.
using FreshNames = std::function<std::string()>;
std::string RandomSigns();

// Makes a new file in `folder` for writing, under a name that nothing has: `stem` followed
// by a name from `names`, put in `name`. Whatever stands under any name is left alone (a
// name that is taken is passed over for another).
FilePtr CreateFreshFile(const Folder& folder, const std::string& stem, std::string& name,
                        std::string& why, const FreshNames& names = RandomSigns);

// How ReplaceFile went.
enum class WriteResult {
    Written,
    // The new file is in place, but its folder could not be opened or synced (a folder
    // that may not be read, mode 0300, cannot be synced): the rename may not outlive a
    // crash.
    WrittenUnsynced,
    CannotOpen,
    CannotWrite,
};

// What ReplaceFile may put its new file in place of.
enum class ReplaceWhat {
    // Whatever stands under the name, but a folder: a link or a second name is replaced
    // itself, and the file it leads to stays as it was.
    Anything,
    // Only a regular file with one name that may be written, or nothing: a link, a hard
    // link, a pipe, a device, a folder or a read-only file is left as it is and the write
    // refused, as OpenFileForWriting does.
    PlainFile,
};

// Puts `bytes` in place of the file at `path` without ever leaving a partial file there:
// they go to a new file beside it, named `path`, a dot and a fresh name (no file standing
// under any other name is touched), which is flushed to the disk and renamed over it; the
// folder is then synced, so that the rename outlives a crash too. The new file takes the
// permissions of a regular file it replaces. On failure the old file stays whole, the new
// file is removed, and `why` names the reason: CannotOpen when the new file could not be
// made (or `what` refuses what stands at `path`), CannotWrite when a write, the close or
// the rename failed. WrittenUnsynced says in `why` why the folder was not synced.
WriteResult ReplaceFile(const std::string& path, const std::vector<unsigned char>& bytes,
                        ReplaceWhat what, std::string& why,
                        const FreshNames& names = RandomSigns);

// Flushes and closes a file written with a stream, and says why when any of its writes
// or the close failed (a full disk shows only there).
bool FinishWriting(FilePtr file, std::string& why);
