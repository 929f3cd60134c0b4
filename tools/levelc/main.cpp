// levelc LEVEL.txt TEXTURES.txt OUT.map
//   Compiles a level source into a map file, refusing a level that cannot be played. Image
//   identifiers are resolved to image indices through the asset-list fragment that
//   registers the textures.
// levelc --episode TEXTURES.txt MAPS.txt MUSIC.txt LEVELS_DIR
//   Checks the episode: the levels of the maps fragment's "map" lines, compiled from
//   LEVELS_DIR/<name>.txt, with the tunes of the music fragment; prints what each level
//   uses and fails when the episode misses something.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/levelc/Episode.h"
#include "tools/levelc/LevelCompiler.h"

namespace {

std::ifstream open(const std::string& path, const char* what) {
    std::ifstream in(path);
    if (!in) throw levelc::CompileError(path, 0, std::string("cannot open the ") + what);
    return in;
}

int compileLevel(const std::string& source, const std::string& texturesPath,
                 const std::string& out) {
    levelc::TextureTable textures = levelc::ReadTexturesFile(texturesPath);
    std::ifstream in = open(source, "level source");
    std::string bytes = levelc::Encode(levelc::Compile(source, in, textures));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::remove(out.c_str());
        throw levelc::CompileError(out, 0, "cannot write the map file");
    }
    return 0;
}

int checkEpisode(const std::string& texturesPath, const std::string& mapsPath,
                 const std::string& musicPath, const std::string& levelsDir) {
    levelc::TextureTable textures = levelc::ReadTexturesFile(texturesPath);
    std::ifstream maps = open(mapsPath, "map list");
    std::ifstream music = open(musicPath, "music list");
    std::vector<levelc::EpisodeLevel> levels;
    for (const std::string& name : levelc::ReadMapNames(mapsPath, maps)) {
        const std::string source = levelsDir + "/" + name + ".txt";
        std::ifstream in = open(source, "level source");
        levels.push_back({source, levelc::Compile(source, in, textures)});
    }
    std::cout << levelc::CheckEpisode(levels, levelc::CountMusic(music));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool episode = argc == 6 && std::strcmp(argv[1], "--episode") == 0;
    if (argc != 4 && !episode) {
        std::cerr << "usage: levelc LEVEL.txt TEXTURES.txt OUT.map\n"
                     "       levelc --episode TEXTURES.txt MAPS.txt MUSIC.txt LEVELS_DIR\n";
        return 2;
    }
    try {
        if (episode) return checkEpisode(argv[2], argv[3], argv[4], argv[5]);
        return compileLevel(argv[1], argv[2], argv[3]);
    } catch (const levelc::CompileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
