/*
 * Reads an episode's levels and checks the rules that only show across all of them. ReadEpisode
 * loads the texture table, compiles one level source per "map" line of the map list in that order,
 * and counts the "music" lines of the music list. CheckEpisode makes a first pass over every cell
 * of every level to check music triggers, the single death knight and exits, and it collects an
 * exit graph and a report row per level. It then walks that graph from level 0 to find levels the
 * player never reaches. A second cell pass records which levels place each required kind, monster,
 * pickup and door.
 */
#include "tools/levelc/Episode.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include "tools/levelc/Codes.h"

namespace levelc {

namespace {

// When the path has no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path
// comes back.
std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Uses the source line the level recorded for the cell, so the message points at the line that
// last set it rather than only at its grid row.
[[noreturn]] void fail(const EpisodeLevel& l, int32_t c, int32_t r, const std::string& message) {
    throw CompileError(l.source, l.level.line(c, r), "cell " + Where(c, r) + ": " + message);
}

// Calls f(column, row, cell) for every cell of a level.
void forEachCell(const Level& level, const std::function<void(int32_t, int32_t, const Cell&)>& f) {
    // Rows outer and columns inner, so cells come in reading order and the first fault found is
    // the top-left one.
    for (int32_t r = 0; r < level.height; ++r)
        for (int32_t c = 0; c < level.width; ++c) f(c, r, level.at(c, r));
}

// One thing the episode must hold, and the levels that hold it.
struct Need {
    // A need starts with no levels; CheckEpisode fills in levels during its second pass.
    Need(std::string g, std::string n, std::function<bool(const Cell&)> test)
        : group(std::move(g)), name(std::move(n)), in(std::move(test)) {}
    // group is the report's first column; name appears in the report and in the list of missing
    // things.
    std::string group, name;
    // The test that decides whether one cell fulfils this need.
    std::function<bool(const Cell&)> in;
    // Indexes of levels with at least one matching cell; a set keeps them sorted and free of
    // duplicates for the report.
    std::set<size_t> levels;
};

// Builds the needs in report order: one per entry of kKinds (matched on col), kEnemies and kItems
// (matched on o), then four door needs.
std::vector<Need> episodeNeeds() {
    std::vector<Need> needs;
    for (const Named& k : kKinds)
        needs.push_back({"cell kind", k.name, [v = k.value](const Cell& c) { return c.col == v; }});
    for (const Named& e : kEnemies)
        needs.push_back({"monster", e.name, [v = e.value](const Cell& c) { return c.o == v; }});
    for (const Named& i : kItems)
        needs.push_back({"pickup", i.name, [v = i.value](const Cell& c) { return c.o == v; }});
    needs.push_back({"door", "split door", [](const Cell& c) {
                         return c.hi == kSplitVertical || c.hi == kSplitHorizontal;
                     }});
    needs.push_back({"door", "hidden door", [](const Cell& c) {
                         return c.hi == kHiddenVertical || c.hi == kHiddenHorizontal;
                     }});
    needs.push_back(
        {"door", "locked door", [](const Cell& c) { return IsDoorCode(c.hi) && c.lo == 1; }});
    needs.push_back({"door", "aberrant with the key",
                     [](const Cell& c) { return c.o == kAberrant && c.lo == 1; }});
    return needs;
}

// Longer strings are kept whole, so a long name pushes the later columns right instead of being
// cut; e.g. padded("7", 3) gives "7  ".
std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

}  // namespace

// The keyword is already lower-cased by ForEachAssetLine, so "MAP" lines count too; tok is never
// empty there.
std::vector<std::string> ReadMapNames(const std::string& name, std::istream& in) {
    std::vector<std::string> names;
    ForEachAssetLine(in, [&](int line, const std::vector<std::string>& tok) {
        if (tok[0] != "map") return;
        if (tok.size() < 2) throw CompileError(name, line, "a 'map' line without a file");
        std::string file = fileName(tok[1]);
        // Cuts at the last '.', so "a.b.map" gives "a.b"; with no '.', rfind gives npos and the
        // name is kept whole.
        names.push_back(file.substr(0, file.rfind('.')));
    });
    return names;
}

int CountMusic(std::istream& in) {
    int count = 0;
    // The bool adds 1 for each "music" line.
    ForEachAssetLine(in, [&](int, const std::vector<std::string>& tok) { count += tok[0] == "music"; });
    return count;
}

Episode ReadEpisode(const std::string& texturesPath, const std::string& mapsPath,
                    const std::string& musicPath, const std::string& levelsDir) {
    // Read first because every level compile resolves its tex= names against this table.
    const TextureTable textures = ReadTexturesFile(texturesPath);
    std::ifstream maps = OpenInput(mapsPath, "the map list");
    // Both lists are opened before any level compiles, so a missing list fails at once.
    std::ifstream music = OpenInput(musicPath, "the music list");
    Episode episode;
    // Levels keep the map list's order; exit numbers and the death knight's level refer to
    // positions in it.
    for (const std::string& name : ReadMapNames(mapsPath, maps)) {
        const std::string source = levelsDir + "/" + name + ".txt";
        std::ifstream in = OpenInput(source, "the level source");
        episode.levels.push_back({source, Compile(source, in, textures)});
    }
    episode.musicCount = CountMusic(music);
    return episode;
}

// Checks in a fixed order: the cell pass with per-level music, then the death knight's presence,
// then reachability, then the needs. The first violation throws; otherwise the report is returned.
std::string CheckEpisode(const std::vector<EpisodeLevel>& levels, int musicCount) {
    if (levels.empty()) throw CompileError("episode", 0, "no levels in the map list");
    // Kept as int32_t because cell values such as exit targets are compared against it.
    const int32_t count = int32_t(levels.size());
    std::string report = "Episode of " + std::to_string(count) + " levels:\n";
    // leadsTo[n] holds the distinct level numbers that exits of level n lead to.
    std::vector<std::set<int32_t>> leadsTo(levels.size());
    // Empty means no knight seen yet; once set, it is both the "seen" flag and the location quoted
    // for a second one.
    std::string knight;  // where the first death knight stands
    auto levelName = [&](int32_t n) {
        return fileName(levels[size_t(n)].source) + " (level " + std::to_string(n) + ")";
    };

    for (size_t n = 0; n < levels.size(); ++n) {
        const EpisodeLevel& l = levels[n];
        // -1 means no trigger yet; with several triggers, the last one in reading order goes into
        // the report.
        int music = -1;
        forEachCell(l.level, [&](int32_t c, int32_t r, const Cell& cell) {
            if (cell.hi == kMusicTrigger) {
                // With 3 tunes, lo 0 to 2 is accepted and 3 fails.
                if (cell.lo < 0 || cell.lo >= musicCount)
                    fail(l, c, r,
                         "music " + std::to_string(cell.lo) + " is not in the music list (" +
                             std::to_string(musicCount) + " tunes)");
                music = cell.lo;
            }
            if (cell.o == kDeathKnight) {
                if (!knight.empty())
                    fail(l, c, r, "a second death knight; the episode has one, " + knight);
                knight = "in " + fileName(l.source) + " at " + Where(c, r);
                // Checked after recording, so a knight in the last level passes and one elsewhere
                // fails even if it is the first.
                if (int32_t(n) != count - 1)
                    fail(l, c, r,
                         "the death knight must stand in the last level of the map list, which "
                         "is now " + levelName(count - 1) + ", not in " + levelName(int32_t(n)));
            }
            // Everything below concerns exit cells only.
            if (cell.col != kExitKind) return;
            // With 4 levels, an exit lo of 0 to 3 passes.
            if (cell.lo < 0 || cell.lo >= count)
                fail(l, c, r,
                     "the exit leads to level " + std::to_string(cell.lo) +
                         "; the map list has levels 0 to " + std::to_string(count - 1));
            // The player stands on the same cell of the new level until the frame ends.
            const EpisodeLevel& next = levels[size_t(cell.lo)];
            // The next level may be smaller; a cell outside its grid is not checked for lava.
            if (next.level.inside(c, r) && IsLava(next.level.at(c, r).col))
                fail(l, c, r,
                     "the exit sets the player down in the lava of " + fileName(next.source) +
                         " at the same cell");
            // Recorded only after both checks pass.
            leadsTo[n].insert(cell.lo);
        });
        // Checked after the whole level is walked, since the trigger may stand on any cell.
        if (music < 0)
            throw CompileError(l.source, 0, "no music trigger: the level starts no tune");

        std::string exits;
        // The set gives ascending order, e.g. "1, 3".
        for (int32_t to : leadsTo[n]) exits += (exits.empty() ? "" : ", ") + std::to_string(to);
        // One report row: number, file name and quoted label in padded columns, then size, music
        // and exits.
        report += "  " + padded(std::to_string(n), 3) + padded(fileName(l.source), 14) +
                  padded("\"" + l.level.label + "\"", 26) + std::to_string(l.level.width) + " x " +
                  std::to_string(l.level.height) + ", music " + std::to_string(music) +
                  (exits.empty() ? ", no exit" : ", exit to " + exits) + "\n";
    }
    if (knight.empty())
        throw CompileError(levels.back().source, 0,
                           "the episode has no death knight: it must stand in the last level "
                           "of the map list, " + levelName(count - 1));

    // reached marks each level found from level 0; it uses char rather than bool.
    std::vector<char> reached(levels.size(), 0);
    // A depth-first stack seeded with level 0, where the game starts.
    std::vector<size_t> todo{0};
    reached[0] = 1;
    while (!todo.empty()) {
        size_t n = todo.back();
        todo.pop_back();
        for (int32_t to : leadsTo[n])
            if (!reached[size_t(to)]) {
                // Marked when pushed, so each level enters the stack at most once.
                reached[size_t(to)] = 1;
                todo.push_back(size_t(to));
            }
    }
    // The first unreached level in map list order is the one reported.
    for (size_t n = 0; n < levels.size(); ++n)
        if (!reached[n])
            throw CompileError(levels[n].source, 0,
                               "the player never gets here: the game starts in " +
                                   levelName(0) + ", and no exit on the way from there "
                                   "leads to level " + std::to_string(n) + ", this one");

    std::vector<Need> needs = episodeNeeds();
    // Every cell is tested against every need; a level is added once per need however many cells
    // match.
    for (size_t n = 0; n < levels.size(); ++n)
        forEachCell(levels[n].level, [&](int32_t, int32_t, const Cell& cell) {
            for (Need& need : needs)
                if (need.in(cell)) need.levels.insert(n);
        });
    std::string missing;
    report += "Used in levels:\n";
    for (const Need& need : needs) {
        std::string where;
        for (size_t n : need.levels) where += " " + std::to_string(n);
        // A need no level places shows as MISSING and joins the error's list.
        if (need.levels.empty()) {
            where = " MISSING";
            missing += (missing.empty() ? "" : ", ") + need.name;
        }
        report += "  " + padded(need.group, 11) + padded(need.name, 24) + where + "\n";
    }
    if (!missing.empty())
        throw CompileError("episode", 0, "no level places " + missing + "\n" + report);
    return report;
}

}  // namespace levelc
