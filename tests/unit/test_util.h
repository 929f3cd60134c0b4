#pragma once
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

// A fresh temporary folder for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardrun-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs the test body with the working directory switched to a folder, restoring it after.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedChdir() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// The names in a folder, sorted.
inline std::vector<std::string> SortedEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Permission bits in octal, as chmod takes them: "600".
inline std::string Octal(std::filesystem::perms perms) {
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(perms));
    return text;
}

// The permission bits of the file at `path` (a link followed), in octal.
inline std::string ModeOf(const std::string& path) {
    return Octal(std::filesystem::status(path).permissions());
}

// Unsets an environment variable for the lifetime of the object (DISPLAY, for example,
// sends the message box to standard error).
class ScopedUnsetEnv {
public:
    explicit ScopedUnsetEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
        unsetenv(name);
    }
    ~ScopedUnsetEnv() {
        if (had_) setenv(name_, saved_.c_str(), 1);
    }
    ScopedUnsetEnv(const ScopedUnsetEnv&) = delete;
    ScopedUnsetEnv& operator=(const ScopedUnsetEnv&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// Ends the test process with a message when the scope has not been left within `seconds`:
// a write that blocks on a pipe fails its test instead of hanging the run. The message goes
// to standard error as it was when the object was made (so make it before capturing it).
// `what` must outlive the object.
class ScopedDeadline {
public:
    ScopedDeadline(unsigned seconds, const char* what) {
        what_ = what;
        fd_ = dup(STDERR_FILENO);
        std::signal(SIGALRM, Expired);
        alarm(seconds);
    }
    ~ScopedDeadline() {
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
        close(fd_);
    }
    ScopedDeadline(const ScopedDeadline&) = delete;
    ScopedDeadline& operator=(const ScopedDeadline&) = delete;

private:
    static inline const char* what_ = "";
    static inline int fd_ = -1;
    static void Expired(int) {
        const char head[] = "\nStill blocked after its deadline: ";
        [[maybe_unused]] ssize_t n = write(fd_, head, sizeof head - 1);
        n = write(fd_, what_, std::strlen(what_));
        n = write(fd_, "\n", 1);
        _exit(1);
    }
};

// Writes to files are cut at `bytes` for the lifetime of the object, as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

// This thread opens files as a user without privileges for the lifetime of the object:
// the super-user, who opens any file whatever its permissions, as the user `User()` (the
// files it makes meanwhile are that user's); anyone else as before. A folder that the test
// gives to `User()` then stands as a player's own folder would.
class ScopedPlainUser {
public:
    ScopedPlainUser() {
        if (root_) setfsuid(kNobody);
    }
    ~ScopedPlainUser() {
        if (root_) setfsuid(0);
    }
    ScopedPlainUser(const ScopedPlainUser&) = delete;
    ScopedPlainUser& operator=(const ScopedPlainUser&) = delete;
    static uid_t User() { return geteuid() == 0 ? kNobody : geteuid(); }

private:
    static constexpr uid_t kNobody = 65534;
    const bool root_ = geteuid() == 0;
};
