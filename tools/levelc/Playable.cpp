#include "tools/levelc/Playable.h"

#include <deque>
#include <set>
#include <vector>

#include "tools/levelc/Codes.h"

namespace levelc {

namespace {

// The highest step up the player always manages: it climbs when its feet plus 2 reach the
// new floor, and it can rest a little below its own floor.
const int32_t kStepUp = 1;
// A door opens for a player within 2 units of its first cell; a player in a cell next to
// either door cell, diagonals included, is always that close.
const int32_t kDoorReachSquared = 2;

struct Door {
    DoorCells cells;
    bool locked;
};

class Walker {
   public:
    Walker(const std::string& file, const Level& level) : file_(file), level_(level) {
        doorAt_.assign(level.cells.size(), -1);
        for (int32_t r = 0; r < level.height; ++r)
            for (int32_t c = 0; c < level.width; ++c) {
                const Cell& cell = level.at(c, r);
                if (cell.o == kStart) start_ = index(c, r);
                if (cell.o == kGoldenKey || (cell.o == kAberrant && cell.lo == 1))
                    keys_.push_back(index(c, r));
                if (cell.col == kExitKind || cell.o == kDeathKnight) goals_.push_back(index(c, r));
                if (cell.col != kDoorKind || !IsDoorCode(cell.hi)) continue;
                const DoorCells d = PlaceDoor(c, r, IsHorizontalDoor(cell.hi));
                doorAt_[index(c, r)] = doorAt_[index(d.c2, d.r2)] = int(doors_.size());
                doors_.push_back({d, cell.lo == 1});
            }
    }

    void Check() {
        if (goals_.empty())
            throw CompileError(file_, 0, "no exit and no death knight: the level has no way on");
        for (size_t goal : goals_) {
            tried_.clear();
            keyless_ = -1;
            std::vector<char> unlocked(doors_.size(), 0);
            if (Reaches(goal, unlocked)) continue;
            if (keyless_ >= 0) {
                const DoorCells& d = doors_[size_t(keyless_)].cells;
                fail(size_t(d.c) + size_t(d.r) * level_.width,
                     "the locked door is reached before any golden key that could open it");
            }
            fail(goal, std::string(cellOf(goal).col == kExitKind ? "the exit" : "the death knight") +
                           " cannot be reached from the player start " + where(start_));
        }
        CheckNoDeadEnd();
    }

   private:
    struct Reach {
        std::vector<char> cell, open;
    };

    const std::string& file_;
    const Level& level_;
    size_t start_ = 0;
    std::vector<size_t> keys_, goals_;
    std::vector<Door> doors_;
    std::vector<int> doorAt_;  // the door a door cell belongs to, -1 elsewhere
    std::set<std::vector<char>> tried_;
    int keyless_ = -1;  // a locked door found in reach with no key left for it
    Reach found_;       // the walk that reached the first goal

    size_t index(int32_t c, int32_t r) const { return size_t(c) + size_t(r) * level_.width; }
    int32_t col(size_t i) const { return int32_t(i % size_t(level_.width)); }
    int32_t row(size_t i) const { return int32_t(i / size_t(level_.width)); }
    const Cell& cellOf(size_t i) const { return level_.cells[i]; }
    std::string where(size_t i) const {
        return "(" + std::to_string(col(i)) + ", " + std::to_string(row(i)) + ")";
    }
    [[noreturn]] void fail(size_t i, const std::string& message) const {
        throw CompileError(file_, level_.lines[i], "cell " + where(i) + ": " + message);
    }

    bool passable(size_t i, const std::vector<char>& open) const {
        const Cell& cell = cellOf(i);
        if (doorAt_[i] >= 0) return open[size_t(doorAt_[i])];
        return !BlocksWalking(cell.col) && !IsLava(cell.col);
    }

    // Where the player can go from cell i in one move: a teleporter carries it to its
    // target, an exit ends the level, elsewhere it walks to a side neighbour.
    std::vector<size_t> moves(size_t i, const std::vector<char>& open) const {
        const Cell& cell = cellOf(i);
        if (cell.col == kTeleporterKind) return {index(cell.lo, cell.hi)};
        if (cell.col == kExitKind) return {};
        std::vector<size_t> out;
        const int32_t c = col(i), r = row(i);
        for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            if (!level_.inside(c + dc, r + dr)) continue;
            const size_t n = index(c + dc, r + dr);
            if (passable(n, open) && cellOf(n).e - cell.e <= kStepUp) out.push_back(n);
        }
        return out;
    }

    std::vector<char> flood(const std::vector<char>& open) const {
        std::vector<char> seen(level_.cells.size(), 0);
        std::deque<size_t> queue{start_};
        seen[start_] = 1;
        while (!queue.empty()) {
            const size_t i = queue.front();
            queue.pop_front();
            for (size_t n : moves(i, open))
                if (!seen[n]) {
                    seen[n] = 1;
                    queue.push_back(n);
                }
        }
        return seen;
    }

    // A reached cell the player stands in (portals carry it off at once) near the door.
    bool inReach(const Door& door, const std::vector<char>& seen) const {
        for (size_t i = 0; i < seen.size(); ++i) {
            if (!seen[i] || cellOf(i).col == kTeleporterKind || cellOf(i).col == kExitKind)
                continue;
            const int32_t dc = col(i) - door.cells.c, dr = row(i) - door.cells.r;
            if (dc * dc + dr * dr <= kDoorReachSquared) return true;
        }
        return false;
    }

    // Walks as far as the player gets with the given locked doors unlocked, opening every
    // other door it comes to.
    Reach explore(const std::vector<char>& unlocked) const {
        Reach out{{}, std::vector<char>(doors_.size(), 0)};
        for (bool opened = true; opened;) {
            out.cell = flood(out.open);
            opened = false;
            for (size_t d = 0; d < doors_.size(); ++d)
                if (!out.open[d] && (!doors_[d].locked || unlocked[d]) &&
                    inReach(doors_[d], out.cell))
                    out.open[d] = opened = true;
        }
        return out;
    }

    // Each golden key opens one locked door, so the order in which they are used counts:
    // every locked door in reach is tried while a key is left.
    bool Reaches(size_t goal, std::vector<char>& unlocked) {
        tried_.insert(unlocked);
        Reach reach = explore(unlocked);
        if (reach.cell[goal]) {
            if (found_.cell.empty()) found_ = reach;
            return true;
        }
        int keys = 0;
        for (size_t k : keys_) keys += reach.cell[k];
        for (char u : unlocked) keys -= u;
        for (size_t d = 0; d < doors_.size(); ++d) {
            if (!doors_[d].locked || unlocked[d] || !inReach(doors_[d], reach.cell)) continue;
            if (keys <= 0) {
                if (keyless_ < 0) keyless_ = int(d);
                continue;
            }
            unlocked[d] = 1;
            const bool done = !tried_.count(unlocked) && Reaches(goal, unlocked);
            unlocked[d] = 0;
            if (done) return true;
        }
        return false;
    }

    // From every cell the player can reach, a way must lead on: no pit too deep to climb
    // out of, no teleporter into a closed room.
    void CheckNoDeadEnd() const {
        std::vector<std::vector<size_t>> into(level_.cells.size());
        for (size_t i = 0; i < level_.cells.size(); ++i)
            if (found_.cell[i])
                for (size_t n : moves(i, found_.open)) into[n].push_back(i);
        std::vector<char> back(level_.cells.size(), 0);
        std::deque<size_t> queue;
        for (size_t g : goals_)
            if (found_.cell[g]) {
                back[g] = 1;
                queue.push_back(g);
            }
        while (!queue.empty()) {
            const size_t i = queue.front();
            queue.pop_front();
            for (size_t p : into[i])
                if (!back[p]) {
                    back[p] = 1;
                    queue.push_back(p);
                }
        }
        for (size_t i = 0; i < level_.cells.size(); ++i)
            if (found_.cell[i] && !back[i])
                fail(i, "a player who gets here can never get on to the " +
                            std::string(cellOf(goals_[0]).col == kExitKind ? "exit" : "death knight") +
                            " (a drop too deep to climb or a one-way teleporter)");
    }
};

}  // namespace

void CheckPlayable(const std::string& file, const Level& level) { Walker(file, level).Check(); }

}  // namespace levelc
