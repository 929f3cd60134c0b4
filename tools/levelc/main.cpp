// levelc LEVEL.txt TEXTURES.txt OUT.map
// Compiles a level source into a map file. Image identifiers are resolved to image
// indices through the asset-list fragment that registers the textures.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/levelc/LevelCompiler.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: levelc LEVEL.txt TEXTURES.txt OUT.map\n";
        return 2;
    }
    const std::string source = argv[1], texturesPath = argv[2], out = argv[3];
    try {
        levelc::TextureTable textures = levelc::ReadTexturesFile(texturesPath);
        std::ifstream in(source);
        if (!in) throw levelc::CompileError(source, 0, "cannot open the level source");
        std::string bytes = levelc::Encode(levelc::Compile(source, in, textures));
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.close();
        if (!file) {
            std::remove(out.c_str());
            throw levelc::CompileError(out, 0, "cannot write the map file");
        }
    } catch (const levelc::CompileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
