// mpkpack OUT.mpk FILE... : packs the files into a pack archive, each entry named
// exactly like its file's base name (spaces included).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/packer/PackWriter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mpkpack OUT.mpk FILE...\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "mpkpack: cannot read %s\n", argv[i]);
            return 1;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entries.emplace_back(std::filesystem::path(argv[i]).filename().string(), std::move(bytes));
    }
    const std::string error = WritePack(argv[1], entries);
    if (!error.empty()) {
        std::fprintf(stderr, "mpkpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
