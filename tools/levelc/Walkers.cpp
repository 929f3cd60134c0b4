/*
 * Finds wall cells that a walking monster's corner passes over at a wall's end, and refuses a
 * level where that pass would shift the walker's floor by more than one. WalkerFootholds first
 * floods the ground out from each walker spawn, noting which spawn reached each cell first. It
 * then picks every blocking cell with reached ground on both sides along the row and above or
 * below it. CheckWalkers compares each such cell's e with both row neighbours and throws on the
 * first difference of 2 or more.
 */
#include "tools/levelc/Walkers.h"

#include <cstdlib>
#include <deque>

#include "tools/levelc/Codes.h"

namespace levelc {

namespace {

// The most a walker's feet may jump where it passes over a wall, as on a step.
const int32_t kLargestJump = 1;

// Doors count as ground even where BlocksWalking says they block, so a walker's flood runs through
// door cells.
bool WalkerGround(const Cell& cell) { return cell.col == kDoorKind || !BlocksWalking(cell.col); }

}  // namespace

std::vector<Foothold> WalkerFootholds(const Level& level) {
    // The ground each cell's first walker reaches, -1 where none does.
    std::vector<long> reachedBy(level.cells.size(), -1);
    for (size_t start = 0; start < level.cells.size(); ++start) {
        // Skipping spawns that are already reached floods each connected area once, so every cell
        // in it names the lowest-index spawn there. The spawn cell is marked even if it is not
        // ground.
        if (!IsWalker(level.cells[start].o) || reachedBy[start] >= 0) continue;
        std::deque<size_t> queue{start};
        reachedBy[start] = long(start);
        while (!queue.empty()) {
            const size_t i = queue.front();
            queue.pop_front();
            const int32_t c = int32_t(i % size_t(level.width)),
                          r = int32_t(i / size_t(level.width));
            for (auto [dc, dr] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                if (!level.inside(c + dc, r + dr)) continue;
                const size_t n = size_t(c + dc) + size_t(r + dr) * size_t(level.width);
                if (reachedBy[n] >= 0 || !WalkerGround(level.cells[n])) continue;
                reachedBy[n] = long(start);
                queue.push_back(n);
            }
        }
    }
    auto reached = [&](int32_t c, int32_t r) {
        return level.inside(c, r) && reachedBy[size_t(c) + size_t(r) * size_t(level.width)] >= 0;
    };
    std::vector<Foothold> out;
    for (int32_t r = 0; r < level.height; ++r)
        for (int32_t c = 0; c < level.width; ++c) {
            if (WalkerGround(level.at(c, r))) continue;
            // A cell with blocking cells on either side along the row (a wall two cells thick)
            // never qualifies. The named walker is the one that reached the left neighbour.
            if (reached(c - 1, r) && reached(c + 1, r) && (reached(c, r - 1) || reached(c, r + 1)))
                out.push_back(
                    {c, r, size_t(reachedBy[size_t(c - 1) + size_t(r) * size_t(level.width)])});
        }
    return out;
}

void CheckWalkers(const std::string& file, const Level& level) {
    for (const Foothold& f : WalkerFootholds(level)) {
        const Cell& cell = level.at(f.c, f.r);
        for (int32_t side : {f.c - 1, f.c + 1}) {
            // Example: a foothold with e 5 beside a left floor with e 2 gives jump 3, so the
            // walker floats 3 above. An e of 1 against 2 gives -1 and passes.
            const int32_t jump = cell.e - level.at(side, f.r).e;
            if (std::abs(jump) <= kLargestJump) continue;
            const int32_t walker = int32_t(f.walker);
            const std::string name = NameOf(kEnemies, level.cells[f.walker].o);
            throw CompileError(
                file, level.line(f.c, f.r),
                "cell " + Where(f.c, f.r) + ": the " + name + " from " +
                    Where(walker % level.width, walker / level.width) + " can walk round this " +
                    KindName(cell.col) + ", one cell thick across the row, and would " +
                    (jump > 0 ? "float " : "sink ") + std::to_string(std::abs(jump)) +
                    (jump > 0 ? " above" : " below") + " the floor beside it at " +
                    Where(side, f.r) + " while it passes; make it two cells thick along the row " +
                    "or give it an e within 1 of its neighbours'");
        }
    }
}

}  // namespace levelc
