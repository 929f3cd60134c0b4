#include "talmoor/FilePtr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FilePtr OpenRegularFile(const std::string& path, const char* mode) {
    // Opened without blocking and checked on the open file, so a pipe put in the file's
    // place between a check and the open cannot stall us either.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    if (!f) close(fd);
    return FilePtr(f);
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
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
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
