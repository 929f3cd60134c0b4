#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The level compiler: turns a level source (a text grid with a legend and placement
// lines, described in "Level Editing Readme.txt") into a map file the game loads.
namespace levelc {

// A map cell in the field order of the map file.
struct Cell {
    int32_t t = -1;
    int32_t l = 5;
    int32_t e = 32;
    int32_t o = -1;
    int32_t hi = 0;
    int32_t lo = 0;
    int32_t col = 0;
};

struct Level {
    std::string label;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> cells;  // row-major
    std::vector<int> lines;   // the source line that last set each cell, for messages

    Cell& at(int32_t col, int32_t row) { return cells[size_t(col) + size_t(row) * width]; }
    const Cell& at(int32_t col, int32_t row) const {
        return cells[size_t(col) + size_t(row) * width];
    }
    bool inside(int32_t col, int32_t row) const {
        return col >= 0 && row >= 0 && col < width && row < height;
    }
    int line(int32_t col, int32_t row) const { return lines[size_t(col) + size_t(row) * width]; }
};

// An error in an input file; what() reads "file:line: message" (or "file: message").
class CompileError : public std::runtime_error {
   public:
    CompileError(const std::string& file, int line, const std::string& message);
};

// Image identifier to image index: 1 + the position among the "texture" and
// "paktexture" lines of an asset-list fragment (index 0 is the engine's font).
struct TextureTable {
    std::map<std::string, int32_t> index;
    int32_t count = 0;
};

// Calls f(line number, words) for every line of an asset-list fragment that is neither
// blank nor a comment, split as the game splits them, the keyword in lower case.
void ForEachAssetLine(std::istream& in,
                      const std::function<void(int, const std::vector<std::string>&)>& f);

// Opens an input file, or raises CompileError naming it as `what` ("the level source").
std::ifstream OpenInput(const std::string& path, const std::string& what);

TextureTable ReadTextures(const std::string& name, std::istream& in);
TextureTable ReadTexturesFile(const std::string& path);

// Compiles a level source and checks that it can be played (Playable.h); `name` is used
// in error messages and as the default label.
Level Compile(const std::string& name, std::istream& source, const TextureTable& textures);

// The map file's bytes: "GRV", label, width, height, value count and the cells.
std::string Encode(const Level& level);

}  // namespace levelc
