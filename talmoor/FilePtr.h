#pragma once
#include <cstdio>
#include <memory>

// A C file handle that closes itself, for readers that can leave early on bad input.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
