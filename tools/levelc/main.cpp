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

int compileLevel(const std::string& source, const std::string& texturesPath,
                 const std::string& out) {
    levelc::TextureTable textures = levelc::ReadTexturesFile(texturesPath);
    std::ifstream in = levelc::OpenInput(source, "the level source");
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
    const levelc::Episode episode =
        levelc::ReadEpisode(texturesPath, mapsPath, musicPath, levelsDir);
    std::cout << levelc::CheckEpisode(episode.levels, episode.musicCount);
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
