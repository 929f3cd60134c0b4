#pragma once
#include <istream>
#include <string>
#include <vector>

#include "tools/levelc/LevelCompiler.h"

// The episode: the levels in the order the asset list registers their maps, checked
// together.
namespace levelc {

struct EpisodeLevel {
    std::string source;  // the level source, for messages
    Level level;
};

// The level names of the "map" lines of an asset-list fragment, in order: the file name of
// each map without its folder and extension ("./maps/level1.map" gives "level1").
std::vector<std::string> ReadMapNames(const std::string& name, std::istream& in);

// The number of "music" lines of an asset-list fragment.
int CountMusic(std::istream& in);

// The episode as the build checks it: the levels of the maps fragment's "map" lines, each
// compiled from levelsDir/<name>.txt, and the number of tunes of the music fragment.
// Raises CompileError for a file that cannot be read or a level that does not compile.
struct Episode {
    std::vector<EpisodeLevel> levels;
    int musicCount = 0;
};
Episode ReadEpisode(const std::string& texturesPath, const std::string& mapsPath,
                    const std::string& musicPath, const std::string& levelsDir);

// Checks what only the whole episode shows: every exit leads to a level of the episode
// without setting the player down in lava there, every level is reached from the first,
// the one death knight waits in the last, each level starts a tune of the music list, and
// every cell kind, monster, pickup, both kinds of door, a locked door and an aberrant
// carrying the key are placed somewhere. Returns the report of what each level uses;
// raises CompileError naming the level and the cell, or listing what is missing.
std::string CheckEpisode(const std::vector<EpisodeLevel>& levels, int musicCount);

}  // namespace levelc
