#include "talmoor/FilePtr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const kNotRegular = "it is not a regular file";

// Opens without blocking and checks the open file, so that a pipe put in the file's place
// between a check and the open cannot stall us either. Returns null, with the reason in
// `why`, unless the file is a regular one.
FilePtr OpenChecked(const std::string& path, int flags, const char* mode, std::string& why) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A pipe that nobody reads refuses a writer that will not wait; a folder refuses
        // any writer; a link refuses O_NOFOLLOW.
        if (errno == ENXIO || errno == EISDIR)
            why = kNotRegular;
        else if (errno == ELOOP && (flags & O_NOFOLLOW))
            why = "it is a symbolic link";
        else
            why = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = kNotRegular;
        close(fd);
        return nullptr;
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        why = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    if (!f) {
        why = std::strerror(errno);
        close(fd);
    }
    return FilePtr(f);
}

}  // namespace

FilePtr OpenRegularFile(const std::string& path, const char* mode) {
    std::string ignored;
    return OpenChecked(path, O_RDONLY, mode, ignored);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes,
                            std::vector<unsigned char>& bytes) {
    bytes.clear();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "it cannot be opened";
    if (!S_ISREG(st.st_mode)) return kNotRegular;
    FilePtr file = OpenRegularFile(path);
    if (!file) return "it cannot be opened";
    // The size is taken from the open file, and the read stops there whatever it says.
    if (fstat(fileno(file.get()), &st) != 0) return "it cannot be read";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return "it holds " + std::to_string(st.st_size) + " bytes, more than " +
               std::to_string(maxBytes);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    return "";
}

FilePtr OpenFileForWriting(const std::string& path, WriteMode mode, std::string& why) {
    // O_TRUNC empties only what the check then finds regular: a pipe or a device ignores it.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW;
    switch (mode) {
        case WriteMode::Replace:
            flags |= O_TRUNC;
            break;
        case WriteMode::Append:
            flags |= O_APPEND;
            break;
        case WriteMode::Create:
            flags |= O_EXCL;
            break;
    }
    return OpenChecked(path, flags, mode == WriteMode::Append ? "a" : "w", why);
}
