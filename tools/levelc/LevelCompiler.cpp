/*
 * Compiles a level's text source into a Level grid and encodes it for the game. Compiler::Run
 * keeps a fixed order: parse splits the source into a name, a legend of one-character cell
 * templates, the grid rows and other statements; buildGrid stamps legend cells into the grid;
 * apply runs each statement in source order; check validates every cell, and then the playability
 * and walker checks run. While statements run, claims record the line that set each guarded field,
 * so two statements cannot silently overwrite one another there. The asset-list helpers read lines
 * the way the message text says the game's reader does, and Encode writes the binary map.
 */
#include "tools/levelc/LevelCompiler.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <functional>

#include "tools/levelc/Codes.h"
#include "tools/levelc/Playable.h"
#include "tools/levelc/Walkers.h"

namespace levelc {

// The message reads "file:line: message"; a line of 0 or less leaves the ":line" out for errors
// about a whole file.
CompileError::CompileError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         message) {}

namespace {

// The largest width or height the game's map loader accepts.
const int32_t kMaxSide = 4096;

// Accepts an optional sign and then only digits, at most 12 characters, so stoll cannot overflow.
// The int32 range check then rejects values such as "2147483648". On failure value is left
// unchanged.
bool parseInt(const std::string& s, int32_t& value) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size() || s.size() > 12) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    long long v = std::stoll(s);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

// Strips spaces, tabs and a CR from a CRLF line; a blank line gives "".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Runs of separators count as one and leading or trailing ones are skipped, so no token is ever
// empty; e.g. "a  b " gives {"a", "b"}.
std::vector<std::string> splitOn(const std::string& s, const char* separators) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t b = s.find_first_not_of(separators, i);
        if (b == std::string::npos) break;
        size_t e = s.find_first_of(separators, b);
        if (e == std::string::npos) e = s.size();
        out.push_back(s.substr(b, e - b));
        i = e;
    }
    return out;
}

std::vector<std::string> words(const std::string& s) { return splitOn(s, " \t\r"); }

// Kinds the game draws only when the cell has an image.
bool needsTexture(int32_t col) { return (col >= 0 && col <= 8) || (col >= 13 && col <= 17); }

// Runs once per source: each phase fills members the next one reads.
class Compiler {
   public:
    Compiler(const std::string& name, const TextureTable& textures)
        : file(name), textures(textures) {}

    Level Run(std::istream& in);

   private:
    // words[0] is the keyword; it is never empty, because parse skips blank lines.
    struct Statement {
        int line;
        std::vector<std::string> words;
    };
    // The line that set a cell's object, trigger/teleporter row, parameter or kind by a
    // placement; 0 while nothing has.
    struct Claims {
        int o = 0, hi = 0, lo = 0, kind = 0;
    };

    // Used in every message and as the level's label when no 'name' line gives one.
    const std::string file;
    // Held by reference, so the table must outlive Run.
    const TextureTable& textures;
    Level level;
    // legend maps a grid character to its template cell; legendLine keeps where each was defined
    // for the duplicate message.
    std::map<char, Cell> legend;
    std::map<char, int> legendLine;
    // Each grid row's source line and trimmed text, in order.
    std::vector<std::pair<int, std::string>> rows;
    std::vector<Statement> statements;
    // claims runs parallel to the cells by index().
    std::vector<Claims> claims;
    // Marks cells a 'door' statement placed, so a door kind set by the legend or by a kind= alone
    // is caught in check.
    std::vector<bool> doorCell;

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw CompileError(file, line, message);
    }

    void parse(std::istream& in);
    void parseLegend(int line, const std::string& text);
    void buildGrid();
    void apply(const Statement& s);
    void check();
    void checkObject(int32_t c, int32_t r) const;
    void checkDoor(int32_t c, int32_t r) const;

    void setField(Cell& c, const std::string& pair, int line, bool kindAllowed) const;
    int32_t number(const std::string& s, int line, const std::string& what) const;
    int32_t column(const std::string& s, int line) const;
    int32_t row(const std::string& s, int line) const;
    void claim(int& slot, int32_t c, int32_t r, const char* field, int line) const;
    void count(const Statement& s, size_t least, size_t most) const;
    // Row-major index; width 10 puts (3, 2) at 23. Valid only after buildGrid has set the width.
    size_t index(int32_t c, int32_t r) const { return size_t(c) + size_t(r) * level.width; }
};

// A state machine over three sections. Grid rows are only trimmed, not cut at ';', so ';' can
// still be a cell character. Other lines lose everything after ';'.
void Compiler::parse(std::istream& in) {
    enum { Top, Legend, Grid } section = Top;
    int opened = 0;
    bool haveGrid = false;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (section == Grid) {
            std::string rowText = trim(raw);
            if (rowText == "end") {
                section = Top;
                continue;
            }
            // A blank line inside the grid is an error rather than being skipped, since it would
            // change the height.
            if (rowText.empty()) fail(line, "empty row inside the grid");
            rows.emplace_back(line, rowText);
            continue;
        }
        std::string text = trim(raw.substr(0, raw.find(';')));
        if (text.empty()) continue;
        if (section == Legend) {
            if (text == "end")
                section = Top;
            else
                parseLegend(line, text);
            continue;
        }
        std::vector<std::string> w = words(text);
        if (w[0] == "name") {
            // Takes the rest of the line after "name", keeping inner spaces.
            level.label = trim(text.substr(4));
            if (level.label.empty()) fail(line, "'name' needs the level's name");
        } else if (w[0] == "legend") {
            if (w.size() > 1) fail(line, "'legend' stands alone on its line");
            section = Legend;
            // opened remembers the section's first line for the "no 'end'" messages.
            opened = line;
        } else if (w[0] == "grid") {
            if (w.size() > 1) fail(line, "'grid' stands alone on its line");
            if (haveGrid) fail(line, "a second grid; a level has one");
            haveGrid = true;
            section = Grid;
            opened = line;
        } else if (w[0] == "end") {
            fail(line, "'end' without a 'legend' or 'grid' before it");
        } else {
            // Statements wait until the grid exists, since their coordinates are checked against
            // its size.
            statements.push_back({line, w});
        }
    }
    if (section == Legend) fail(opened, "the legend has no 'end'");
    if (section == Grid) fail(opened, "the grid has no 'end'");
    if (!haveGrid) fail(0, "no grid");
    if (rows.empty()) fail(opened, "the grid has no rows");
}

// An entry is "CH KIND key=value ..."; kind= is refused here because the kind is the second word.
void Compiler::parseLegend(int line, const std::string& text) {
    std::vector<std::string> w = words(text);
    if (w[0].size() != 1)
        fail(line, "a legend entry begins with one cell character, not '" + w[0] + "'");
    char ch = w[0][0];
    if (legend.count(ch))
        fail(line, std::string("cell character '") + ch + "' is already defined on line " +
                       std::to_string(legendLine[ch]));
    if (w.size() < 2) fail(line, std::string("cell character '") + ch + "' needs a cell kind");
    Cell c;
    // A kind may be given by name or as a raw number.
    if (!Lookup(kKinds, w[1], c.col) && !parseInt(w[1], c.col))
        fail(line, "unknown cell kind '" + w[1] + "'");
    for (size_t i = 2; i < w.size(); ++i) setField(c, w[i], line, false);
    legend[ch] = c;
    legendLine[ch] = line;
}

// Applies one key=value to a cell, rejecting a missing '=' or an empty key or value. tex resolves
// through the textures table, and tex=none stores -1. o takes start, none (-1), an enemy or item
// name, or a raw number.
void Compiler::setField(Cell& c, const std::string& pair, int line, bool kindAllowed) const {
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
        fail(line, "expected key=value, not '" + pair + "'");
    std::string key = pair.substr(0, eq);
    std::string value = pair.substr(eq + 1);
    if (key == "tex") {
        if (value == "none") {
            c.t = -1;
            return;
        }
        auto it = textures.index.find(value);
        if (it == textures.index.end())
            fail(line, "unknown texture '" + value + "' (not in the textures list)");
        c.t = it->second;
    } else if (key == "e") {
        c.e = number(value, line, "e");
    } else if (key == "l") {
        c.l = number(value, line, "l");
    } else if (key == "hi") {
        c.hi = number(value, line, "hi");
    } else if (key == "lo") {
        c.lo = number(value, line, "lo");
    } else if (key == "o") {
        if (value == "start")
            c.o = kStart;
        else if (value == "none")
            c.o = -1;
        else if (!Lookup(kEnemies, value, c.o) && !Lookup(kItems, value, c.o) &&
                 !parseInt(value, c.o))
            fail(line, "unknown object '" + value + "'");
    } else if (key == "kind" && kindAllowed) {
        if (!Lookup(kKinds, value, c.col) && !parseInt(value, c.col))
            fail(line, "unknown cell kind '" + value + "'");
    } else {
        fail(line, "unknown key '" + key + "'");
    }
}

// what names the value in the error, e.g. "the heading".
int32_t Compiler::number(const std::string& s, int line, const std::string& what) const {
    int32_t v = 0;
    if (!parseInt(s, v)) fail(line, what + " must be a whole number, not '" + s + "'");
    return v;
}

// Columns run 0 to width - 1; row() does the same for rows.
int32_t Compiler::column(const std::string& s, int line) const {
    int32_t c = number(s, line, "a column");
    if (c < 0 || c >= level.width)
        fail(line,
             "column " + s + " is outside the grid (0 to " + std::to_string(level.width - 1) + ")");
    return c;
}

int32_t Compiler::row(const std::string& s, int line) const {
    int32_t r = number(s, line, "a row");
    if (r < 0 || r >= level.height)
        fail(line,
             "row " + s + " is outside the grid (0 to " + std::to_string(level.height - 1) + ")");
    return r;
}

void Compiler::buildGrid() {
    // Clamped before the cast so an oversized first row fails the size check instead of wrapping
    // to a negative width.
    level.width = int32_t(std::min<size_t>(rows[0].second.size(), INT32_MAX));
    if (level.width > kMaxSide || rows.size() > size_t(kMaxSide))
        fail(rows[0].first,
             "the grid is larger than " + std::to_string(kMaxSide) + " cells a side");
    level.height = int32_t(rows.size());
    // Multiplied as size_t; width and height are at most 4096 each here.
    level.cells.resize(size_t(level.width) * level.height);
    level.lines.resize(level.cells.size());
    claims.resize(level.cells.size());
    doorCell.resize(level.cells.size());
    for (int32_t r = 0; r < level.height; ++r) {
        const auto& [line, text] = rows[r];
        // Every row must match the first row's width exactly.
        if (int32_t(text.size()) != level.width)
            fail(line, "this row is " + std::to_string(text.size()) + " cells wide, the first is " +
                           std::to_string(level.width));
        for (int32_t c = 0; c < level.width; ++c) {
            auto it = legend.find(text[c]);
            if (it == legend.end())
                fail(line, std::string("cell character '") + text[c] + "' (column " +
                               std::to_string(c) + ") is not in the legend");
            // Copies the legend template, so each cell starts with all of its entry's fields.
            level.at(c, r) = it->second;
            // The row's source line, later replaced by the line of any statement that touches the
            // cell.
            level.lines[index(c, r)] = line;
        }
    }
}

// A slot of 0 is free; since source lines start at 1, a claimed slot is never 0. A second claim
// fails with the first claim's line.
void Compiler::claim(int& slot, int32_t c, int32_t r, const char* field, int line) const {
    if (slot)
        fail(line, "cell " + Where(c, r) + " already has its " + field + " set on line " +
                       std::to_string(slot));
    slot = line;
}

// Bounds are inclusive and count the keyword, so count(s, 4, 4) means exactly three arguments.
void Compiler::count(const Statement& s, size_t least, size_t most) const {
    if (s.words.size() < least || s.words.size() > most)
        fail(s.line, "wrong number of words for '" + s.words[0] + "'");
}

void Compiler::apply(const Statement& s) {
    const std::vector<std::string>& w = s.words;
    const std::string& what = w[0];
    int line = s.line;
    // Corners may come in any order and both are included; "area 3 1 1 2 ..." covers columns 1 to
    // 3 of rows 1 to 2. It makes no claims, so statements after it may still claim these cells.
    if (what == "area") {
        count(s, 6, SIZE_MAX);
        int32_t c1 = column(w[1], line), r1 = row(w[2], line);
        int32_t c2 = column(w[3], line), r2 = row(w[4], line);
        for (int32_t r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
            for (int32_t c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
                for (size_t i = 5; i < w.size(); ++i) setField(level.at(c, r), w[i], line, true);
                level.lines[index(c, r)] = line;
            }
        return;
    }
    if (what != "start" && what != "enemy" && what != "item" && what != "exit" &&
        what != "teleport" && what != "music" && what != "sound" && what != "door" && what != "set")
        fail(line, "unknown statement '" + what + "'");
    // Every remaining statement begins with a column and a row.
    if (w.size() < 3) fail(line, "'" + what + "' needs a column and a row");
    int32_t c = column(w[1], line), r = row(w[2], line);
    Cell& cell = level.at(c, r);
    Claims& cl = claims[index(c, r)];
    // The cell's line becomes this statement's, for later messages about the cell.
    level.lines[index(c, r)] = line;

    // Like area on one cell, without claims.
    if (what == "set") {
        count(s, 4, SIZE_MAX);
        for (size_t i = 3; i < w.size(); ++i) setField(cell, w[i], line, true);
    } else if (what == "start") {
        count(s, 3, 4);
        // lo is claimed too, because it holds the heading (0 when none is given).
        claim(cl.o, c, r, "object", line);
        claim(cl.lo, c, r, "lo", line);
        cell.o = kStart;
        cell.lo = 0;
        if (w.size() == 4) {
            // rfind with position 0 tests only for the prefix.
            if (w[3].rfind("heading=", 0) != 0) fail(line, "expected heading=DEGREES");
            cell.lo = number(w[3].substr(8), line, "the heading");
        }
    } else if (what == "enemy") {
        count(s, 4, 5);
        claim(cl.o, c, r, "object", line);
        if (!Lookup(kEnemies, w[3], cell.o)) fail(line, "unknown enemy '" + w[3] + "'");
        // A fifth word is allowed only as 'key' after 'aberrant'.
        if (w.size() == 5 && (w[4] != "key" || cell.o != kAberrant))
            fail(line, "only an aberrant can carry the key ('enemy C R aberrant key')");
        // An aberrant reads its cell's lo as the key flag, so no other line may set it.
        if (cell.o == kAberrant) {
            claim(cl.lo, c, r, "lo", line);
            cell.lo = w.size() == 5 ? 1 : 0;
        }
    } else if (what == "item") {
        count(s, 4, 4);
        claim(cl.o, c, r, "object", line);
        if (!Lookup(kItems, w[3], cell.o)) fail(line, "unknown item '" + w[3] + "'");
    } else if (what == "exit") {
        count(s, 4, 4);
        // lo holds the target level; CheckEpisode checks it against the map list.
        claim(cl.kind, c, r, "kind", line);
        claim(cl.lo, c, r, "lo", line);
        cell.col = kExitKind;
        cell.lo = number(w[3], line, "the level number");
        if (cell.lo < 0) fail(line, "the level number cannot be negative");
    } else if (what == "teleport") {
        count(s, 5, 6);
        // The target is range-checked before anything is claimed.
        int32_t tc = column(w[3], line), tr = row(w[4], line);
        claim(cl.kind, c, r, "kind", line);
        claim(cl.hi, c, r, "hi", line);
        claim(cl.lo, c, r, "lo", line);
        cell.col = kTeleporterKind;
        // The target row goes in hi and its column in lo.
        cell.hi = tr;
        cell.lo = tc;
        if (w.size() == 6) {
            if (w[5].rfind("turn=", 0) != 0) fail(line, "expected turn=DEGREES");
            // The turn is written into the target cell's lo and claimed there, so two teleports
            // with a turn to the same cell fail.
            claim(claims[index(tc, tr)].lo, tc, tr, "lo", line);
            level.at(tc, tr).lo = number(w[5].substr(5), line, "the turn");
        }
    } else if (what == "music" || what == "sound") {
        count(s, 4, 4);
        claim(cl.hi, c, r, "hi", line);
        claim(cl.lo, c, r, "lo", line);
        // Both trigger kinds keep their tune or sound number in lo.
        cell.hi = what == "music" ? kMusicTrigger : kSoundTrigger;
        cell.lo = number(w[3], line, "the " + what + " number");
    } else {  // door
        count(s, 5, 6);
        bool hidden = w[3] == "hidden";
        if (!hidden && w[3] != "split") fail(line, "a door is 'split' or 'hidden'");
        bool horizontal = w[4] == "horizontal";
        if (!horizontal && w[4] != "vertical") fail(line, "a door is 'vertical' or 'horizontal'");
        if (w.size() == 6 && w[5] != "locked") fail(line, "expected 'locked' after the door");
        // The second cell and the lintel both have to be inside the grid before anything is
        // claimed.
        const DoorCells d = PlaceDoor(c, r, horizontal);
        const int32_t c2 = d.c2, r2 = d.r2, lc = d.lc, lr = d.lr;
        if (!level.inside(c2, r2))
            fail(line, "the door's second cell " + Where(c2, r2) + " is outside the grid");
        if (!level.inside(lc, lr))
            fail(line, "the door's lintel cell " + Where(lc, lr) + " is outside the grid");
        claim(cl.kind, c, r, "kind", line);
        claim(cl.hi, c, r, "hi", line);
        claim(cl.lo, c, r, "lo", line);
        // Only the second cell's kind is claimed; its hi and lo stay free.
        claim(claims[index(c2, r2)].kind, c2, r2, "kind", line);
        // A horizontal door adds 1 to the vertical code of its type.
        cell.hi = (hidden ? kHiddenVertical : kSplitVertical) + (horizontal ? 1 : 0);
        // lo is 1 for a locked door and 0 otherwise.
        cell.lo = w.size() == 6 ? 1 : 0;
        cell.col = kDoorKind;
        level.at(c2, r2).col = kDoorKind;
        doorCell[index(c, r)] = doorCell[index(c2, r2)] = true;
        level.lines[index(c2, r2)] = line;
    }
}

// Scans in reading order; startLine is both the flag for a seen start and the line quoted for a
// second one.
void Compiler::check() {
    int startLine = 0;
    for (int32_t r = 0; r < level.height; ++r) {
        for (int32_t c = 0; c < level.width; ++c) {
            const Cell& cell = level.at(c, r);
            int line = level.line(c, r);
            std::string at = "cell " + Where(c, r) + ": ";
            std::string kind = KindName(cell.col);
            bool border = c == 0 || r == 0 || c == level.width - 1 || r == level.height - 1;
            if (border && !(cell.col == 1 || cell.col == 6 || cell.col == 17))
                fail(line, at + kind +
                               " on the edge of the level; the edge must be wall, ledge or glass");
            if (needsTexture(cell.col) && cell.t < 0)
                fail(line, at + kind + " without a texture is not drawn");
            // A ledge uses image t + 1, and the table numbers images 1 to count, so t equal to
            // count has nothing after it.
            if (cell.col == kLedgeKind && cell.t >= textures.count)
                fail(line, at +
                               "a ledge's body takes the image after its own, and the textures "
                               "list has none after image " +
                               std::to_string(cell.t));
            if (cell.col == kDoorKind && !doorCell[index(c, r)])
                fail(line, at + "a door cell needs a 'door' line");
            if (cell.col == kTeleporterKind) {
                // The target is column lo, row hi, as the teleport statement stores them.
                if (!level.inside(cell.lo, cell.hi))
                    fail(line, at + "the teleporter's target is outside the grid");
                // The level builder reads every cell's hi as a door or trigger code.
                if (IsDoorCode(cell.hi) || cell.hi == kMusicTrigger || cell.hi == kSoundTrigger)
                    fail(line, at + "the teleporter's target row " + std::to_string(cell.hi) +
                                   " would also make the game build a door or a trigger here; "
                                   "choose a target in another row");
                // Reached only once the target is known to be inside the grid.
                const Cell& target = level.at(cell.lo, cell.hi);
                if (BlocksWalking(target.col) || IsLava(target.col) ||
                    target.col == kTeleporterKind)
                    fail(line, at + "the teleporter's target " + Where(cell.lo, cell.hi) + " is " +
                                   KindName(target.col) + "; it must be open ground");
            }
            // Any cell with a door code on hi is checked, even one whose kind is not a door.
            if (IsDoorCode(cell.hi)) checkDoor(c, r);
            if (cell.o == kStart) {
                if (startLine)
                    fail(line, at + "a second player start; the first is on line " +
                                   std::to_string(startLine));
                startLine = line;
            }
            // -1 means the cell holds no object.
            if (cell.o != -1) checkObject(c, r);
        }
    }
    if (!startLine) fail(0, "no player start");
}

// The player start, a monster or a pickup stands on ground the player can walk: not in a
// wall, a door or lava, and not on a portal that would carry it off.
void Compiler::checkObject(int32_t c, int32_t r) const {
    // An o found in no table fails here before its ground is checked.
    const Cell& cell = level.at(c, r);
    std::string what;
    if (cell.o == kStart)
        what = "the player start";
    else if (const char* name = NameOf(kEnemies, cell.o))
        what = std::string("the ") + name;
    else if (const char* item = NameOf(kItems, cell.o))
        what = std::string("the ") + item;
    else
        fail(level.line(c, r), "cell " + Where(c, r) + ": object " + std::to_string(cell.o) +
                                   " means nothing to the game");
    if (BlocksWalking(cell.col) || IsLava(cell.col) || cell.col == kExitKind ||
        cell.col == kTeleporterKind)
        fail(level.line(c, r),
             "cell " + Where(c, r) + ": " + what + " stands in " + KindName(cell.col));
}

// A door the player can use: both cells door cells, a wall for its lintel, and on each side
// of the door a cell to come from and go to.
void Compiler::checkDoor(int32_t c, int32_t r) const {
    // Door geometry comes from the same PlaceDoor call the 'door' statement used.
    const Cell& cell = level.at(c, r);
    const int line = level.line(c, r);
    const std::string at = "cell " + Where(c, r) + ": ";
    const bool horizontal = IsHorizontalDoor(cell.hi);
    const DoorCells d = PlaceDoor(c, r, horizontal);
    if (cell.col != kDoorKind) fail(line, at + "a door code on " + KindName(cell.col));
    if (!level.inside(d.c2, d.r2) || level.at(d.c2, d.r2).col != kDoorKind)
        fail(line, at + "the door's second cell " + Where(d.c2, d.r2) + " is no door cell");
    if (!level.inside(d.lc, d.lr) || level.at(d.lc, d.lr).col != kWallKind ||
        level.at(d.lc, d.lr).t < 0)
        fail(line, at + "the door's lintel cell " + Where(d.lc, d.lr) +
                       " must be a wall with a texture for the door to take");
    // The cells beside the door, across its axis: (dc, dr) steps from a door cell to them.
    const int32_t dc = horizontal ? 0 : 1, dr = horizontal ? 1 : 0;
    // On each side, at least one of the two door cells needs a neighbour that is a door or does
    // not block walking; neighbours outside the grid are skipped.
    for (int side : {-1, 1}) {
        bool open = false;
        for (auto [x, y] : {std::pair{c, r}, std::pair{d.c2, d.r2}}) {
            const int32_t sx = x + side * dc, sy = y + side * dr;
            if (!level.inside(sx, sy)) continue;
            const int32_t kind = level.at(sx, sy).col;
            if (kind == kDoorKind || !BlocksWalking(kind)) open = true;
        }
        if (!open)
            fail(line, at + "the door opens onto walls on its " +
                           (horizontal ? (side < 0 ? "upper" : "lower")
                                       : (side < 0 ? "left" : "right")) +
                           " side");
    }
}

// The order matters: the grid needs the parsed rows and legend, statements need the grid's size,
// and check needs every statement applied. The playability and walker checks run on the finished
// level.
Level Compiler::Run(std::istream& in) {
    parse(in);
    // Defaults the label to the source's file name with its folder dropped.
    if (level.label.empty()) level.label = file.substr(file.find_last_of('/') + 1);
    buildGrid();
    for (const Statement& s : statements) apply(s);
    check();
    CheckPlayable(file, level);
    CheckWalkers(file, level);
    return level;
}

// Writes the value as four little-endian bytes through uint32, so 258 gives 02 01 00 00 and -1
// gives FF FF FF FF.
void putWord(std::string& out, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) out += char((u >> (8 * k)) & 0xFF);
}

}  // namespace

// Calls f with each meaningful line's 1-based number and its non-empty tokens. Empty lines and
// lines starting with '#' are skipped, and only the first token is lower-cased.
void ForEachAssetLine(std::istream& in,
                      const std::function<void(int, const std::vector<std::string>&)>& f) {
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // Drops one CR so CRLF files give the same tokens.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        // As the game's asset list reader takes a line: split on spaces only, the keyword
        // case-insensitive.
        std::vector<std::string> tok = splitOn(raw, " ");
        // A line made only of spaces gives no tokens and is skipped.
        if (tok.empty()) continue;
        for (char& ch : tok[0]) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        f(line, tok);
    }
}

// Numbers images from 1 in registration order, counting only 'texture' and 'paktexture' lines with
// at least three tokens.
TextureTable ReadTextures(const std::string& name, std::istream& in) {
    TextureTable table;
    std::map<std::string, int> seen;
    ForEachAssetLine(in, [&](int line, const std::vector<std::string>& tok) {
        if (tok.size() < 3 || (tok[0] != "texture" && tok[0] != "paktexture")) return;
        std::string ident = tok[1];
        // Tabs are removed from the identifier, since the split was on spaces only.
        ident.erase(std::remove(ident.begin(), ident.end(), '\t'), ident.end());
        if (seen.count(ident))
            throw CompileError(name, line,
                               "image '" + ident + "' is already registered on line " +
                                   std::to_string(seen[ident]));
        seen[ident] = line;
        // Pre-increment gives the first image 1, and count ends as the number registered.
        table.index[ident] = ++table.count;
    });
    return table;
}

std::ifstream OpenInput(const std::string& path, const std::string& what) {
    std::ifstream in(path);
    if (!in) throw CompileError(path, 0, "cannot open " + what);
    return in;
}

TextureTable ReadTexturesFile(const std::string& path) {
    std::ifstream in = OpenInput(path, "the textures list");
    return ReadTextures(path, in);
}

// A fresh Compiler for each source, so no state carries between levels.
Level Compile(const std::string& name, std::istream& source, const TextureTable& textures) {
    return Compiler(name, textures).Run(source);
}

// Layout: "GRV", the label length, the label bytes, width, height and the total word count, then
// seven words per cell in the order t, l, e, o, hi, lo, col.
std::string Encode(const Level& level) {
    std::string out = "GRV";
    putWord(out, int32_t(level.label.size()));
    out += level.label;
    putWord(out, level.width);
    putWord(out, level.height);
    // The word count, not the cell count: a 2 x 2 grid gives 28.
    putWord(out, int32_t(7 * level.cells.size()));
    for (const Cell& c : level.cells) {
        for (int32_t v : {c.t, c.l, c.e, c.o, c.hi, c.lo, c.col}) putWord(out, v);
    }
    return out;
}

}  // namespace levelc
