// Every door of the episode, as the game builds its levels, opens with a tap of Space from
// each open cell in front of it: where a walk into the door ends, and at the far side of
// that cell, the player facing the door.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "built_level.h"

namespace {

using Key = sf::Keyboard::Key;

const int kTapFrames = 6;  // 0.1 s

class EpisodeDoorsTest : public BuiltLevelTest {
protected:
    bool Open(int col, int row) {
        if (col < 0 || row < 0 || col >= map.width || row >= map.height) return false;
        const int kind = Cell(col, row).col;
        return kind != 1 && kind != 2 && kind != 6 && kind != 17 && kind != 4 && kind != 8;
    }
};

// How far from a door cell the player's middle stands in the cell in front of it.
struct Depth {
    float units;
    const char* where;
};
const Depth kDepths[] = {{0.75f, "where a walk into the door ends"},
                         {0.95f, "at the far side of the cell"}};

// A door's cell as the level builder placed it, with the way the door stands.
struct DoorCell {
    int col, row;
    bool horizontal;
};

}  // namespace

TEST_F(EpisodeDoorsTest, EveryDoorOpensWithATapFromEachCellInFrontOfIt) {
    const std::vector<std::string> maps = EpisodeMapFiles();
    ASSERT_EQ(maps.size(), 5u);
    for (const std::string& file : maps) {
        Build(file);
        std::vector<DoorCell> doors;
        for (const Door_Split* d : list_doors)
            doors.push_back({static_cast<int>(d->x), static_cast<int>(-d->z), d->horizontal});
        ASSERT_FALSE(doors.empty()) << file;

        for (const DoorCell& door : doors) {
            const DoorCell cells[2] = {door, door.horizontal
                                                 ? DoorCell{door.col + 1, door.row, true}
                                                 : DoorCell{door.col, door.row - 1, false}};
            // A step toward the door, in columns and rows: across a vertical door east and
            // west, across a horizontal one south and north.
            const std::pair<int, int> steps[2] = {
                door.horizontal ? std::pair{0, 1} : std::pair{1, 0},
                door.horizontal ? std::pair{0, -1} : std::pair{-1, 0}};
            for (const DoorCell& cell : cells)
                for (const auto& [dcol, drow] : steps)
                    for (const Depth& depth : kDepths) {
                        const int frontCol = cell.col - dcol, frontRow = cell.row - drow;
                        if (!Open(frontCol, frontRow)) continue;
                        SCOPED_TRACE(file + ": door at " + std::to_string(door.col) + " " +
                                     std::to_string(door.row) + " from " +
                                     std::to_string(frontCol) + " " + std::to_string(frontRow) +
                                     ", " + depth.where);
                        Build(file);
                        Door_Split* built = nullptr;
                        for (Door_Split* d : list_doors)
                            if (d->x == door.col && d->z == -door.row) built = d;
                        ASSERT_NE(built, nullptr);
                        // The golden key chosen: a locked door takes it at the tap.
                        g_tinvent->Clear();
                        g_tinvent->Add(MakeItem(ITEM_GOLDKEY));

                        // The player's middle short of the door cell by the depth, in the
                        // middle of the cell in front across the way, looking at the door.
                        const float midCol = cell.col + 0.5f - dcol * (0.5f + depth.units);
                        const float midRow = cell.row + 0.5f - drow * (0.5f + depth.units);
                        player->x = midCol - 0.5f;
                        player->z = 0.5f - midRow;
                        player->y = static_cast<float>(Cell(frontCol, frontRow).e - 32);
                        player->ry = static_cast<float>(std::atan2(drow, -dcol) / kAngleFactor);
                        Frame();

                        input.keys = {Key::Space};
                        for (int f = 0; f < kTapFrames; ++f) Frame();
                        input.keys.clear();
                        for (int f = 0; f < 100 && !built->isOpen; ++f) Frame();
                        EXPECT_TRUE(built->isOpen);
                    }
        }
    }
}
