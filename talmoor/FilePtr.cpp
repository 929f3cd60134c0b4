#include "talmoor/FilePtr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "textutil/Brin.h"

namespace {

const char* const kNotRegular = "it is not a regular file";
const char* const kSymbolicLink = "it is a symbolic link";
const char* const kHardLink = "it is a hard link";

// Why `name` in the folder `dirfd` did not open for reading or writing with the error
// `error`, which `flags` met.
std::string WhyNotOpened(int dirfd, const std::string& name, int flags, int error) {
    // A pipe that nobody reads refuses a writer that will not wait; a folder refuses any
    // writer; a link refuses O_NOFOLLOW.
    if (error == ENXIO || error == EISDIR) return kNotRegular;
    if (error == ELOOP && (flags & O_NOFOLLOW)) return kSymbolicLink;
    struct stat st;
    if (error == ENOENT && fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
        return "it is a link to a file that is not there";
    return std::string("it cannot be opened: ") + std::strerror(error);
}

// Opens `name` in the folder `dirfd` without blocking and checks the open file, so that a
// pipe put in the file's place between a check and the open cannot stall us either.
// Returns the descriptor, blocking again, with the file's status in `st`; or -1, with the
// reason in `why`, unless the file is a regular one.
int OpenRegular(int dirfd, const std::string& name, int flags, struct stat& st,
                std::string& why) {
    if (name.empty()) {
        why = "no file is named";
        return -1;
    }
    const int fd = openat(dirfd, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = WhyNotOpened(dirfd, name, flags, errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = kNotRegular;
        close(fd);
        return -1;
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

// The open file `fd` as a C file handle of `mode`; closes it when that fails.
FilePtr Stream(int fd, const char* mode, std::string& why) {
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, mode);
    if (!f) {
        why = std::strerror(errno);
        close(fd);
    }
    return FilePtr(f);
}

// Why `name` in the folder `dirfd` did not open as a folder with the error `error`.
std::string WhyNoFolder(int dirfd, const std::string& name, int error) {
    struct stat st;
    if (fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return name + " is a symbolic link";
    return std::strerror(error);
}

}  // namespace

FilePtr OpenRegularFile(const std::string& path, const char* mode, std::string& why) {
    struct stat st;
    return Stream(OpenRegular(AT_FDCWD, path, O_RDONLY, st, why), mode, why);
}

FilePtr OpenRegularFileUpTo(const std::string& path, const char* mode, std::uint64_t maxBytes,
                            std::uint64_t& size, std::string& why) {
    struct stat st;
    FilePtr file = Stream(OpenRegular(AT_FDCWD, path, O_RDONLY, st, why), mode, why);
    if (!file) return nullptr;
    // The size is taken from the open file: what stands under the name later changes nothing.
    size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        why = "it holds " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
        return nullptr;
    }
    return file;
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes,
                            std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::string why;
    std::uint64_t size = 0;
    FilePtr file = OpenRegularFileUpTo(path, "rb", maxBytes, size, why);
    if (!file) return why;
    // The read stops at the size the open file had, whatever it holds by now.
    bytes.resize(static_cast<std::size_t>(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    return "";
}

std::string ReadTextLines(const std::string& path, std::size_t maxBytes,
                          std::vector<std::string>& lines) {
    lines.clear();
    std::vector<unsigned char> bytes;
    const std::string why = ReadRegularFile(path, maxBytes, bytes);
    if (!why.empty() || bytes.empty()) return why;
    // The bytes read, as a file again, so that the lines are cut as from any file.
    FilePtr text(fmemopen(bytes.data(), bytes.size(), "r"));
    if (!text) return std::string("it cannot be read: ") + std::strerror(errno);
    for (std::string line; (line = Brin::fgetline(text.get())) != "EOF";) lines.push_back(line);
    return "";
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Folder::~Folder() {
    if (fd_ >= 0) close(fd_);
}

Folder OpenFolderOf(const std::string& path, std::string& name, std::string& why) {
    // O_PATH: a folder is only passed through, so it need not be readable.
    const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    Folder folder(open(!path.empty() && path[0] == '/' ? "/" : ".", flags));
    if (!folder) {
        why = std::strerror(errno);
        return {};
    }
    std::size_t at = 0;
    for (std::size_t slash; (slash = path.find('/', at)) != std::string::npos; at = slash + 1) {
        const std::string part = path.substr(at, slash - at);
        if (part.empty()) continue;
        Folder next(openat(folder.fd(), part.c_str(), flags | O_NOFOLLOW));
        if (!next) {
            why = WhyNoFolder(folder.fd(), part, errno);
            return {};
        }
        folder = std::move(next);
    }
    name = path.substr(at);
    return folder;
}

void MakeFolder(const std::string& path) {
    std::string name, why;
    const Folder parent = OpenFolderOf(path, name, why);
    // mkdirat makes nothing through a link that has the name.
    if (parent) mkdirat(parent.fd(), name.c_str(), 0777);
}

FilePtr OpenFileForWriting(const Folder& folder, const std::string& name, WriteMode mode,
                           std::string& why) {
    const bool append = mode == WriteMode::Append;
    struct stat st;
    const int fd = OpenRegular(folder.fd(), name,
                               O_WRONLY | O_CREAT | O_NOFOLLOW | (append ? O_APPEND : 0), st, why);
    if (fd < 0) return nullptr;
    // Emptied only now: O_TRUNC would have emptied a file that has another name too.
    if (st.st_nlink != 1) {
        why = kHardLink;
        close(fd);
        return nullptr;
    }
    if (mode == WriteMode::Replace && ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return Stream(fd, append ? "a" : "w", why);
}

FilePtr OpenFileForWriting(const std::string& path, WriteMode mode, std::string& why) {
    std::string name;
    const Folder folder = OpenFolderOf(path, name, why);
    return folder ? OpenFileForWriting(folder, name, mode, why) : nullptr;
}

std::string RandomSigns() {
    static const char kSigns[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kSigns - 2);
    std::string signs;
    for (int k = 0; k < 6; ++k) signs += kSigns[pick(random)];
    return signs;
}

FilePtr CreateFreshFile(const Folder& folder, const std::string& stem, std::string& name,
                        std::string& why, const FreshNames& names) {
    // A hundred taken names in a row would be someone at work against us.
    for (int tries = 0; tries < 100; ++tries) {
        name = stem + names();
        // O_EXCL makes a new regular file with one name, or fails on anything that stands
        // under the name, a link to nowhere too.
        const int fd = openat(folder.fd(), name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FilePtr file = Stream(fd, "w", why);
            if (!file) unlinkat(folder.fd(), name.c_str(), 0);
            return file;
        }
        if (errno != EEXIST) break;
    }
    why = std::strerror(errno);
    return nullptr;
}

namespace {

// Whether `what` lets ReplaceFile put a new file in place of `name` in `folder`; says why
// not in `why`. A regular file that is replaced hands its permissions on in `mode`.
bool MayReplace(const Folder& folder, const std::string& name, ReplaceWhat what,
                std::optional<mode_t>& mode, std::string& why) {
    struct stat st;
    if (fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || what == ReplaceWhat::Anything) return true;
        why = std::strerror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    if (what == ReplaceWhat::Anything) return true;
    if (S_ISLNK(st.st_mode)) {
        why = kSymbolicLink;
    } else if (!S_ISREG(st.st_mode)) {
        why = kNotRegular;
    } else if (st.st_nlink != 1) {
        why = kHardLink;
    } else if (faccessat(folder.fd(), name.c_str(), W_OK, AT_EACCESS) != 0) {
        // A file the player made read-only keeps what it holds, as a write into it would.
        why = std::strerror(errno);
    } else {
        return true;
    }
    return false;
}

// Syncs `folder`, so that a rename in it outlives a crash. Returns an empty text, or why
// not: a folder is synced through a descriptor that reads it.
std::string SyncFolder(const Folder& folder) {
    const int dir = openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return std::string("the folder cannot be opened: ") + std::strerror(errno);
    std::string why;
    if (fsync(dir) != 0) why = std::string("the folder cannot be synced: ") + std::strerror(errno);
    close(dir);
    return why;
}

}  // namespace

WriteResult ReplaceFile(const std::string& path, const std::vector<unsigned char>& bytes,
                        ReplaceWhat what, std::string& why, const FreshNames& names) {
    std::string name, temp;
    std::optional<mode_t> mode;
    const Folder folder = OpenFolderOf(path, name, why);
    if (!folder || !MayReplace(folder, name, what, mode, why)) return WriteResult::CannotOpen;
    // Under a new name each time, so that nothing standing under a name of ours, put there
    // or left behind, can stop a write or be written through.
    FilePtr out = CreateFreshFile(folder, name + ".", temp, why, names);
    if (!out) return WriteResult::CannotOpen;
    // A full disk shows in the write, the flush or the sync; the old file is untouched
    // until the rename.
    const int fd = fileno(out.get());
    bool ok = (!mode || fchmod(fd, *mode) == 0) &&
              (bytes.empty() ||
               std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size()) &&
              std::fflush(out.get()) == 0 && fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    if (std::fclose(out.release()) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && renameat(folder.fd(), temp.c_str(), folder.fd(), name.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        unlinkat(folder.fd(), temp.c_str(), 0);
        return WriteResult::CannotWrite;
    }
    // The rename is done whatever follows.
    why = SyncFolder(folder);
    return why.empty() ? WriteResult::Written : WriteResult::WrittenUnsynced;
}

bool FinishWriting(FilePtr file, std::string& why) {
    errno = 0;
    const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    if (!written) why = errno ? std::strerror(errno) : "a write failed";
    if (std::fclose(file.release()) != 0 && written) {
        why = std::strerror(errno);
        return false;
    }
    return written;
}
