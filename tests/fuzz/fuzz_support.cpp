#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

void FuzzSetUp(bool display) {
    static bool done = false;
    if (done) return;
    done = true;
    // Every input is written to a file: in memory where the system has a folder for it.
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string dir = (base / "vardrun-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    fs::current_path(dir);
    static const fs::path folder = dir;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    if (!display) unsetenv("DISPLAY");
    setenv("ALSOFT_DRIVERS", "null", 1);
}

std::string FuzzInputFile(const uint8_t* data, std::size_t size, const char* name) {
    // The logs of the last input go, so that millions of inputs cannot fill a disk.
    for (const char* log : {"Exception.log", "game.log"}) std::remove(log);
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return name;
}
