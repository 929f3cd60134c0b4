// Draws every image of the game. The arguments are the paths of the files to write; each
// file name selects its picture, and every picture the tool knows must be asked for, so the
// build's list of outputs and the drawings cannot drift apart.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "art.h"

std::string fileNameOf(const std::string& ident) {
    std::string file = ident;
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return file + ".png";
}

int main(int argc, char** argv) {
    std::vector<Art> all;
    addFontArt(all);
    addTextureArt(all);
    addItemArt(all);
    addCreatureArt(all);
    addScreenArt(all);
    std::map<std::string, const Art*> byFile;
    for (const Art& a : all) byFile[a.file] = &a;

    std::set<std::string> done;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        auto it = byFile.find(path.filename().string());
        if (it == byFile.end()) {
            std::fprintf(stderr, "artgen: no picture is called %s\n", path.filename().c_str());
            return 1;
        }
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        if (!it->second->make().save(path.string())) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            return 1;
        }
        done.insert(it->first);
    }
    bool missing = false;
    for (const Art& a : all)
        if (!done.count(a.file)) {
            std::fprintf(stderr, "artgen: %s was not asked for\n", a.file.c_str());
            missing = true;
        }
    return missing ? 1 : 0;
}
