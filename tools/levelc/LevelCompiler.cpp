#include "tools/levelc/LevelCompiler.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>

namespace levelc {

CompileError::CompileError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         message) {}

namespace {

// The largest width or height the game's map loader accepts.
const int32_t kMaxSide = 4096;

struct Named {
    const char* name;
    int32_t value;
};

const Named kKinds[] = {
    {"floor", 0},        {"wall", 1},       {"door", 2},        {"water", 3},
    {"lava", 4},         {"ceiling", 5},    {"ledge", 6},       {"water-ceiling", 7},
    {"lava-ceiling", 8}, {"exit", 10},      {"teleporter", 11}, {"ceiling+1", 13},
    {"ceiling+2", 14},   {"ceiling+3", 15}, {"ceiling+4", 16},  {"glass", 17},
};

const Named kEnemies[] = {
    {"gargoyle", 1},      {"grunt", 2},         {"garmage", 10},     {"aberrant", 17},
    {"death-knight", 18}, {"hooded-grunt", 19}, {"ninja-grunt", 20},
};

const Named kItems[] = {
    {"health-vial", 3},      {"magic-vial", 4},     {"quicksilver-vial", 5},
    {"strength-vial", 6},    {"endurance-vial", 7}, {"health-flask", 8},
    {"magic-flask", 9},      {"rune-of-ice", 11},   {"rune-of-fire", 12},
    {"rune-of-healing", 13}, {"rune-of-speed", 14}, {"rune-of-defense", 15},
    {"golden-key", 16},
};

const int32_t kStart = 0;
const int32_t kAberrant = 17;
const int32_t kDoorKind = 2;
const int32_t kExitKind = 10;
const int32_t kTeleporterKind = 11;
const int32_t kLedgeKind = 6;
const int32_t kMusicTrigger = 100;
const int32_t kSoundTrigger = 101;

template <size_t N>
bool lookup(const Named (&table)[N], const std::string& name, int32_t& value) {
    for (const Named& n : table) {
        if (name == n.name) {
            value = n.value;
            return true;
        }
    }
    return false;
}

template <size_t N>
std::string nameOf(const Named (&table)[N], int32_t value) {
    for (const Named& n : table)
        if (n.value == value) return n.name;
    return "kind " + std::to_string(value);
}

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

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t b = s.find_first_not_of(" \t\r", i);
        if (b == std::string::npos) break;
        size_t e = s.find_first_of(" \t\r", b);
        if (e == std::string::npos) e = s.size();
        out.push_back(s.substr(b, e - b));
        i = e;
    }
    return out;
}

bool blocksWalking(int32_t col) { return col == 1 || col == 2 || col == 6 || col == 17; }

// Kinds the game draws only when the cell has an image.
bool needsTexture(int32_t col) { return (col >= 0 && col <= 8) || (col >= 13 && col <= 17); }

class Compiler {
   public:
    Compiler(const std::string& name, const TextureTable& textures)
        : file(name), textures(textures) {}

    Level Run(std::istream& in);

   private:
    struct Statement {
        int line;
        std::vector<std::string> words;
    };
    // The line that set a cell's object, trigger/teleporter row, parameter or kind by a
    // placement; 0 while nothing has.
    struct Claims {
        int o = 0, hi = 0, lo = 0, kind = 0;
    };

    const std::string file;
    const TextureTable& textures;
    Level level;
    std::map<char, Cell> legend;
    std::map<char, int> legendLine;
    std::vector<std::pair<int, std::string>> rows;
    std::vector<Statement> statements;
    std::vector<int> cellLine;
    std::vector<Claims> claims;
    std::vector<bool> doorCell;

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw CompileError(file, line, message);
    }

    void parse(std::istream& in);
    void parseLegend(int line, const std::string& text);
    void buildGrid();
    void apply(const Statement& s);
    void check();

    void setField(Cell& c, const std::string& pair, int line, bool kindAllowed) const;
    int32_t number(const std::string& s, int line, const std::string& what) const;
    int32_t column(const std::string& s, int line) const;
    int32_t row(const std::string& s, int line) const;
    std::string where(int32_t c, int32_t r) const {
        return "(" + std::to_string(c) + ", " + std::to_string(r) + ")";
    }
    void claim(int& slot, int32_t c, int32_t r, const char* field, int line) const;
    void count(const Statement& s, size_t least, size_t most) const;
    size_t index(int32_t c, int32_t r) const { return size_t(c) + size_t(r) * level.width; }
};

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
            level.label = trim(text.substr(4));
            if (level.label.empty()) fail(line, "'name' needs the level's name");
        } else if (w[0] == "legend") {
            if (w.size() > 1) fail(line, "'legend' stands alone on its line");
            section = Legend;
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
            statements.push_back({line, w});
        }
    }
    if (section == Legend) fail(opened, "the legend has no 'end'");
    if (section == Grid) fail(opened, "the grid has no 'end'");
    if (!haveGrid) fail(0, "no grid");
    if (rows.empty()) fail(opened, "the grid has no rows");
}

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
    if (!lookup(kKinds, w[1], c.col) && !parseInt(w[1], c.col))
        fail(line, "unknown cell kind '" + w[1] + "'");
    for (size_t i = 2; i < w.size(); ++i) setField(c, w[i], line, false);
    legend[ch] = c;
    legendLine[ch] = line;
}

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
        else if (!lookup(kEnemies, value, c.o) && !lookup(kItems, value, c.o) &&
                 !parseInt(value, c.o))
            fail(line, "unknown object '" + value + "'");
    } else if (key == "kind" && kindAllowed) {
        if (!lookup(kKinds, value, c.col) && !parseInt(value, c.col))
            fail(line, "unknown cell kind '" + value + "'");
    } else {
        fail(line, "unknown key '" + key + "'");
    }
}

int32_t Compiler::number(const std::string& s, int line, const std::string& what) const {
    int32_t v = 0;
    if (!parseInt(s, v)) fail(line, what + " must be a whole number, not '" + s + "'");
    return v;
}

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
    level.width = int32_t(std::min<size_t>(rows[0].second.size(), INT32_MAX));
    if (level.width > kMaxSide || rows.size() > size_t(kMaxSide))
        fail(rows[0].first,
             "the grid is larger than " + std::to_string(kMaxSide) + " cells a side");
    level.height = int32_t(rows.size());
    level.cells.resize(size_t(level.width) * level.height);
    cellLine.resize(level.cells.size());
    claims.resize(level.cells.size());
    doorCell.resize(level.cells.size());
    for (int32_t r = 0; r < level.height; ++r) {
        const auto& [line, text] = rows[r];
        if (int32_t(text.size()) != level.width)
            fail(line, "this row is " + std::to_string(text.size()) + " cells wide, the first is " +
                           std::to_string(level.width));
        for (int32_t c = 0; c < level.width; ++c) {
            auto it = legend.find(text[c]);
            if (it == legend.end())
                fail(line, std::string("cell character '") + text[c] + "' (column " +
                               std::to_string(c) + ") is not in the legend");
            level.at(c, r) = it->second;
            cellLine[index(c, r)] = line;
        }
    }
}

void Compiler::claim(int& slot, int32_t c, int32_t r, const char* field, int line) const {
    if (slot)
        fail(line, "cell " + where(c, r) + " already has its " + field + " set on line " +
                       std::to_string(slot));
    slot = line;
}

void Compiler::count(const Statement& s, size_t least, size_t most) const {
    if (s.words.size() < least || s.words.size() > most)
        fail(s.line, "wrong number of words for '" + s.words[0] + "'");
}

void Compiler::apply(const Statement& s) {
    const std::vector<std::string>& w = s.words;
    const std::string& what = w[0];
    int line = s.line;
    if (what == "area") {
        count(s, 6, SIZE_MAX);
        int32_t c1 = column(w[1], line), r1 = row(w[2], line);
        int32_t c2 = column(w[3], line), r2 = row(w[4], line);
        for (int32_t r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
            for (int32_t c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
                for (size_t i = 5; i < w.size(); ++i) setField(level.at(c, r), w[i], line, true);
                cellLine[index(c, r)] = line;
            }
        return;
    }
    if (what != "start" && what != "enemy" && what != "item" && what != "exit" &&
        what != "teleport" && what != "music" && what != "sound" && what != "door" && what != "set")
        fail(line, "unknown statement '" + what + "'");
    if (w.size() < 3) fail(line, "'" + what + "' needs a column and a row");
    int32_t c = column(w[1], line), r = row(w[2], line);
    Cell& cell = level.at(c, r);
    Claims& cl = claims[index(c, r)];
    cellLine[index(c, r)] = line;

    if (what == "set") {
        count(s, 4, SIZE_MAX);
        for (size_t i = 3; i < w.size(); ++i) setField(cell, w[i], line, true);
    } else if (what == "start") {
        count(s, 3, 4);
        claim(cl.o, c, r, "object", line);
        claim(cl.lo, c, r, "lo", line);
        cell.o = kStart;
        cell.lo = 0;
        if (w.size() == 4) {
            if (w[3].rfind("heading=", 0) != 0) fail(line, "expected heading=DEGREES");
            cell.lo = number(w[3].substr(8), line, "the heading");
        }
    } else if (what == "enemy") {
        count(s, 4, 5);
        claim(cl.o, c, r, "object", line);
        if (!lookup(kEnemies, w[3], cell.o)) fail(line, "unknown enemy '" + w[3] + "'");
        if (w.size() == 5) {
            if (w[4] != "key" || cell.o != kAberrant)
                fail(line, "only an aberrant can carry the key ('enemy C R aberrant key')");
            claim(cl.lo, c, r, "lo", line);
            cell.lo = 1;
        }
    } else if (what == "item") {
        count(s, 4, 4);
        claim(cl.o, c, r, "object", line);
        if (!lookup(kItems, w[3], cell.o)) fail(line, "unknown item '" + w[3] + "'");
    } else if (what == "exit") {
        count(s, 4, 4);
        claim(cl.kind, c, r, "kind", line);
        claim(cl.lo, c, r, "lo", line);
        cell.col = kExitKind;
        cell.lo = number(w[3], line, "the level number");
        if (cell.lo < 0) fail(line, "the level number cannot be negative");
    } else if (what == "teleport") {
        count(s, 5, 6);
        int32_t tc = column(w[3], line), tr = row(w[4], line);
        claim(cl.kind, c, r, "kind", line);
        claim(cl.hi, c, r, "hi", line);
        claim(cl.lo, c, r, "lo", line);
        cell.col = kTeleporterKind;
        cell.hi = tr;
        cell.lo = tc;
        if (w.size() == 6) {
            if (w[5].rfind("turn=", 0) != 0) fail(line, "expected turn=DEGREES");
            claim(claims[index(tc, tr)].lo, tc, tr, "lo", line);
            level.at(tc, tr).lo = number(w[5].substr(5), line, "the turn");
        }
    } else if (what == "music" || what == "sound") {
        count(s, 4, 4);
        claim(cl.hi, c, r, "hi", line);
        claim(cl.lo, c, r, "lo", line);
        cell.hi = what == "music" ? kMusicTrigger : kSoundTrigger;
        cell.lo = number(w[3], line, "the " + what + " number");
    } else {  // door
        count(s, 5, 6);
        bool hidden = w[3] == "hidden";
        if (!hidden && w[3] != "split") fail(line, "a door is 'split' or 'hidden'");
        bool horizontal = w[4] == "horizontal";
        if (!horizontal && w[4] != "vertical") fail(line, "a door is 'vertical' or 'horizontal'");
        if (w.size() == 6 && w[5] != "locked") fail(line, "expected 'locked' after the door");
        int32_t c2 = horizontal ? c + 1 : c, r2 = horizontal ? r : r - 1;
        int32_t lc = horizontal ? c - 1 : c, lr = horizontal ? r : r + 1;
        if (c2 >= level.width || r2 < 0)
            fail(line, "the door's second cell " + where(c2, r2) + " is outside the grid");
        if (lc < 0 || lr >= level.height)
            fail(line, "the door's lintel cell " + where(lc, lr) + " is outside the grid");
        claim(cl.kind, c, r, "kind", line);
        claim(cl.hi, c, r, "hi", line);
        claim(cl.lo, c, r, "lo", line);
        claim(claims[index(c2, r2)].kind, c2, r2, "kind", line);
        cell.hi = (hidden ? 7 : 5) + (horizontal ? 1 : 0);
        cell.lo = w.size() == 6 ? 1 : 0;
        cell.col = kDoorKind;
        level.at(c2, r2).col = kDoorKind;
        doorCell[index(c, r)] = doorCell[index(c2, r2)] = true;
        cellLine[index(c2, r2)] = line;
        if (level.at(lc, lr).t < 0)
            fail(line, "the door's lintel cell " + where(lc, lr) +
                           " has no texture for the door to take");
    }
}

void Compiler::check() {
    int startLine = 0;
    for (int32_t r = 0; r < level.height; ++r) {
        for (int32_t c = 0; c < level.width; ++c) {
            const Cell& cell = level.at(c, r);
            int line = cellLine[index(c, r)];
            std::string at = "cell " + where(c, r) + ": ";
            std::string kind = nameOf(kKinds, cell.col);
            bool border = c == 0 || r == 0 || c == level.width - 1 || r == level.height - 1;
            if (border && !(cell.col == 1 || cell.col == 6 || cell.col == 17))
                fail(line, at + kind +
                               " on the edge of the level; the edge must be wall, ledge or glass");
            if (needsTexture(cell.col) && cell.t < 0)
                fail(line, at + kind + " without a texture is not drawn");
            if (cell.col == kLedgeKind && cell.t >= textures.count)
                fail(line, at +
                               "a ledge's body takes the image after its own, and the textures "
                               "list has none after image " +
                               std::to_string(cell.t));
            if (cell.col == kDoorKind && !doorCell[index(c, r)])
                fail(line, at + "a door cell needs a 'door' line");
            if (cell.col == kTeleporterKind) {
                if (cell.lo < 0 || cell.lo >= level.width || cell.hi < 0 || cell.hi >= level.height)
                    fail(line, at + "the teleporter's target is outside the grid");
                const Cell& target = level.at(cell.lo, cell.hi);
                if (blocksWalking(target.col) || target.col == kTeleporterKind)
                    fail(line, at + "the teleporter's target " + where(cell.lo, cell.hi) + " is " +
                                   nameOf(kKinds, target.col) + "; it must be open ground");
            }
            if (cell.o == kStart) {
                if (startLine)
                    fail(line, at + "a second player start; the first is on line " +
                                   std::to_string(startLine));
                startLine = line;
                if (blocksWalking(cell.col))
                    fail(line, at + "the player start is inside a " + kind);
            }
        }
    }
    if (!startLine) fail(0, "no player start");
}

Level Compiler::Run(std::istream& in) {
    parse(in);
    if (level.label.empty()) level.label = file.substr(file.find_last_of('/') + 1);
    buildGrid();
    for (const Statement& s : statements) apply(s);
    check();
    return level;
}

void putWord(std::string& out, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) out += char((u >> (8 * k)) & 0xFF);
}

}  // namespace

TextureTable ReadTextures(const std::string& name, std::istream& in) {
    TextureTable table;
    std::map<std::string, int> seen;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        // Tokens as the game's asset list reader takes them: split on spaces only, the
        // keyword case-insensitive, tabs removed from the arguments.
        std::vector<std::string> tok;
        size_t i = 0;
        while (i < raw.size()) {
            size_t b = raw.find_first_not_of(' ', i);
            if (b == std::string::npos) break;
            size_t e = raw.find(' ', b);
            if (e == std::string::npos) e = raw.size();
            tok.push_back(raw.substr(b, e - b));
            i = e;
        }
        if (tok.size() < 3) continue;
        std::string keyword = tok[0];
        for (char& ch : keyword) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (keyword != "texture" && keyword != "paktexture") continue;
        std::string ident = tok[1];
        ident.erase(std::remove(ident.begin(), ident.end(), '\t'), ident.end());
        if (seen.count(ident))
            throw CompileError(name, line,
                               "image '" + ident + "' is already registered on line " +
                                   std::to_string(seen[ident]));
        seen[ident] = line;
        table.index[ident] = ++table.count;
    }
    return table;
}

TextureTable ReadTexturesFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw CompileError(path, 0, "cannot open the textures list");
    return ReadTextures(path, in);
}

Level Compile(const std::string& name, std::istream& source, const TextureTable& textures) {
    return Compiler(name, textures).Run(source);
}

std::string Encode(const Level& level) {
    std::string out = "GRV";
    putWord(out, int32_t(level.label.size()));
    out += level.label;
    putWord(out, level.width);
    putWord(out, level.height);
    putWord(out, int32_t(7 * level.cells.size()));
    for (const Cell& c : level.cells) {
        for (int32_t v : {c.t, c.l, c.e, c.o, c.hi, c.lo, c.col}) putWord(out, v);
    }
    return out;
}

}  // namespace levelc
