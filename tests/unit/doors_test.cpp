// Doors: opening and closing frame by frame, reach, view, the golden key, doors on the
// map's edge and doors after a restart.
#include <gtest/gtest.h>

#include <memory>

#include "game/door_hidden.h"
#include "game/door_split.h"
#include "game/player.h"
#include "play_fixture.h"
#include "shell/level_builder.h"
#include "shell/shell.h"

namespace {

using Key = sf::Keyboard::Key;

const float kEast = 174, kWest = 0;

class DoorsTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScopedWorld world;
    ScriptedInput input;
    // A corridor along rows 1 and 2 with a door across it in column 3: first cell (3, 2),
    // second cell (3, 1), lintel cell (3, 3) with image 4.
    GridMap grid{{"#######", "#..D..#", "#..D..#", "#######"}};
    TempDir dir;
    MXLMap map;
    tPlayer player;
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;

    DoorsTest() {
        grid.at(3, 3).t = 4;
        grid.at(3, 2).hi = 5;
    }

    void Load() { grid.LoadInto(map, dir, "corridor.map"); }

    // The player on cell (col, row) looking along `ry`; its view is set by a frame.
    void Stand(float col, float row, float ry) {
        player.x = col;
        player.z = -row;
        player.ry = ry;
        player.Simulate(map);
    }

    // One frame of play for the door: the player, then the door.
    void Frame(Door_Split& door) {
        player.Simulate(map);
        door.Update(map, player);
    }
    void SpaceFrame(Door_Split& door) {
        input.keys.insert(Key::Space);
        Frame(door);
        input.keys.erase(Key::Space);
    }
    int Kind(int col, int row) { return map.mapdata[row * map.width + col].col; }

    // Frames after the Space press until the movement completes; the cells keep `kind`
    // until that frame.
    int FramesToFinish(Door_Split& door, int kind) {
        const bool wasOpen = door.isOpen;
        SpaceFrame(door);
        int frames = 1;
        while (door.isOpen == wasOpen && frames < 200) {
            EXPECT_EQ(Kind(3, 2), kind) << frames;
            EXPECT_EQ(Kind(3, 1), kind) << frames;
            Frame(door);
            ++frames;
        }
        EXPECT_FALSE(door.activated);
        return frames;
    }

    tInventoryItem* Give(e_invItemTypes type) {
        tInventoryItem* item = MakeItem(type);
        g_tinvent->Add(item);
        return item;
    }
};

TEST_F(DoorsTest, SplitDoorSlidesOpenAndClosedInNineteenFrames) {
    Load();
    Door_Split door(3, 3, -2);
    Stand(2, 2, kEast);
    EXPECT_EQ(FramesToFinish(door, 2), 19);
    EXPECT_FLOAT_EQ(door.open, 0.9f);
    EXPECT_EQ(Kind(3, 2), 0);
    EXPECT_EQ(Kind(3, 1), 0);
    EXPECT_EQ(door.t, 4);  // the lintel's image

    // Open, it keeps its cells open every frame (as a door restored from a saved game does).
    map.mapdata[2 * map.width + 3].col = 2;
    Frame(door);
    EXPECT_EQ(Kind(3, 2), 0);

    EXPECT_EQ(FramesToFinish(door, 0), 19);
    EXPECT_FLOAT_EQ(door.open, 0);
    EXPECT_EQ(Kind(3, 2), 2);
    EXPECT_EQ(Kind(3, 1), 2);
}

TEST_F(DoorsTest, HiddenDoorSinksInSixtyTwoFramesAndOpensItsCellsOnlyThen) {
    grid.at(3, 2).hi = 7;
    Load();
    Door_Hidden door(3, 3, -2);
    Stand(2, 2, kEast);
    EXPECT_EQ(FramesToFinish(door, 2), 62);
    EXPECT_FLOAT_EQ(door.open, 3.0f);
    EXPECT_EQ(Kind(3, 2), 0);
    map.mapdata[2 * map.width + 3].col = 2;  // no holding open: the hidden door leaves it
    Frame(door);
    EXPECT_EQ(Kind(3, 2), 2);
    map.mapdata[2 * map.width + 3].col = 0;
    EXPECT_EQ(FramesToFinish(door, 0), 62);
    EXPECT_FLOAT_EQ(door.open, 0);
    EXPECT_EQ(Kind(3, 2), 2);
}

TEST_F(DoorsTest, HeldSpaceSwingsTheDoorBackAndForth) {
    Load();
    Door_Split door(3, 3, -2);
    Stand(2, 2, kEast);
    input.keys = {Key::Space};
    int frame = 0;
    while (!door.isOpen && frame < 100) {
        Frame(door);
        ++frame;
    }
    EXPECT_EQ(frame, 19);
    Frame(door);
    EXPECT_TRUE(door.activated);  // closing again at once
    EXPECT_LT(door.open, 0.9f);
}

TEST_F(DoorsTest, SpaceActsWithinTwoUnitsAndOnlyOnADoorInView) {
    Load();
    struct Case {
        const char* what;
        float col, row, ry;
        bool moves;
    };
    const Case cases[] = {
        {"beside it, facing it", 2, 2, kEast, true},
        {"squared distance exactly 4", 1, 2, kEast, true},
        {"a little further", 0.99f, 2, kEast, false},
        {"beside it, facing away", 2, 2, kWest, false},
        {"on the far side, facing it", 4, 1, kWest, true},
    };
    for (const Case& c : cases) {
        Door_Split door(3, 3, -2);
        Stand(c.col, c.row, c.ry);
        SpaceFrame(door);
        EXPECT_EQ(door.activated, c.moves) << c.what;
        EXPECT_EQ(door.open > 0, c.moves) << c.what;
    }
}

TEST_F(DoorsTest, ALockedDoorOpensOnlyWithTheGoldenKeySelected) {
    grid.at(3, 2).lo = 1;
    Load();
    Door_Split door(3, 3, -2);
    Stand(2, 2, kEast);

    SpaceFrame(door);
    EXPECT_TRUE(door.lockedGold);
    EXPECT_FALSE(door.activated);
    EXPECT_EQ(engine.st_message, "You need the Golden key to unlock this door...");
    EXPECT_EQ(engine.st_lifetime, 200);
    EXPECT_TRUE(engine.st_swapout);

    // The key in the bag but another item selected: still locked.
    Give(ITEM_GOLDKEY);
    Give(RUNE_ICEBOLT);
    ClearStatusLine(engine);
    SpaceFrame(door);
    EXPECT_TRUE(door.lockedGold);
    EXPECT_EQ(g_tinvent->ls_items.size(), 2u);

    // Selected: one press unlocks, uses the key up and starts opening in the same frame.
    g_tinvent->c_index = 0;
    SpaceFrame(door);
    EXPECT_FALSE(door.lockedGold);
    EXPECT_TRUE(door.activated);
    EXPECT_FLOAT_EQ(door.open, 0.05f);
    EXPECT_EQ(engine.st_message, "You unlocked the door...");
    EXPECT_EQ(engine.st_lifetime, 100);
    ASSERT_EQ(g_tinvent->ls_items.size(), 1u);
    EXPECT_EQ(g_tinvent->ls_items[0]->name, "Rune of Ice");

    // Unlocked for good, though the flag stays on the cell.
    for (int f = 0; f < 30; ++f) Frame(door);
    EXPECT_TRUE(door.isOpen);
    EXPECT_EQ(map.mapdata[2 * map.width + 3].lo, 1);
    EXPECT_FALSE(door.lockedGold);
}

TEST_F(DoorsTest, OutOfViewTheLockStillRefusesAndTheKeyStillUnlocks) {
    grid.at(3, 2).lo = 1;
    Load();
    Door_Split door(3, 3, -2);
    Stand(2, 2, kWest);
    SpaceFrame(door);
    EXPECT_EQ(engine.st_message, "You need the Golden key to unlock this door...");
    Give(ITEM_GOLDKEY);
    SpaceFrame(door);
    EXPECT_FALSE(door.lockedGold);
    EXPECT_FALSE(door.activated);
    EXPECT_TRUE(g_tinvent->ls_items.empty());
}

// A hidden door used to take the lock flag off its cell, so the door built again after a
// restart was open to anyone. Both kinds now read the flag and leave it.
TEST_F(DoorsTest, BothKindsKeepTheirLockForTheNextDoorOnTheCell) {
    for (int hi : {5, 7}) {
        grid.at(3, 2).hi = hi;
        grid.at(3, 2).lo = 1;
        Load();
        std::unique_ptr<Door_Split> first(hi == 5 ? new Door_Split(3, 3, -2)
                                                  : new Door_Hidden(3, 3, -2));
        Stand(2, 2, kEast);
        Frame(*first);
        EXPECT_TRUE(first->lockedGold) << hi;
        EXPECT_EQ(map.mapdata[2 * map.width + 3].lo, 1) << hi;
        map.mapdata[2 * map.width + 3].lo = 0;  // the decision is taken once
        Frame(*first);
        EXPECT_TRUE(first->lockedGold) << hi;
        map.mapdata[2 * map.width + 3].lo = 1;
        std::unique_ptr<Door_Split> again(hi == 5 ? new Door_Split(3, 3, -2)
                                                  : new Door_Hidden(3, 3, -2));
        Frame(*again);
        EXPECT_TRUE(again->lockedGold) << hi;
    }
}

// Doors whose second cell or lintel cell lies off the grid switch the cells they have and
// read or write nothing else.
TEST_F(DoorsTest, DoorsOnTheMapsEdgeStayInsideTheGrid) {
    struct Case {
        const char* what;
        int col, row;
        bool horizontal;
        float standCol, standRow, ry;
    };
    const Case cases[] = {
        {"vertical in the first row", 1, 0, false, 1, 1, 262},
        {"vertical in the last row", 1, 2, false, 1, 1, 87},
        {"horizontal in the first column", 0, 1, true, 1, 1, kWest},
        {"horizontal in the last column", 2, 1, true, 1, 1, kEast},
    };
    for (const Case& c : cases) {
        GridMap tiny({"...", "...", "..."});
        tiny.at(c.col, c.row).col = 2;
        tiny.LoadInto(map, dir, "tiny.map");
        const std::vector<_TSTile> before(map.mapdata, map.mapdata + 9);
        Door_Split door(static_cast<float>(c.col), 3, static_cast<float>(-c.row));
        door.horizontal = c.horizontal;
        Stand(c.standCol, c.standRow, c.ry);
        input.keys = {Key::Space};
        for (int f = 0; f < 19; ++f) Frame(door);
        input.keys.clear();
        EXPECT_TRUE(door.isOpen) << c.what;
        for (int i = 0; i < 9; ++i) {
            const bool doorCell = i == c.row * 3 + c.col ||
                                  (c.horizontal && i == c.row * 3 + c.col + 1 && c.col < 2) ||
                                  (!c.horizontal && i == (c.row - 1) * 3 + c.col && c.row > 0);
            EXPECT_EQ(map.mapdata[i].col, doorCell ? 0 : before[i].col) << c.what << " " << i;
        }
        door.CloseCells(map);
        EXPECT_EQ(map.mapdata[c.row * 3 + c.col].col, 2) << c.what;
    }
}

// The level builder used to build doors closed over cells a door had left open, so after
// a restart the player walked through a closed-looking door.
TEST_F(DoorsTest, ARestartBuildsDoorsClosedOverClosedCells) {
    grid.at(2, 2).o = 0;
    grid.at(2, 2).lo = static_cast<int>(kEast);
    grid.at(3, 2).lo = 1;
    Load();
    ShellState s;
    s.map = &map;
    s.player = &player;
    testing::internal::CaptureStdout();
    while (!map.isLoaded) AdvanceBuild(s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Player Start: 2 2 0\nVertDoor added at (3,0,-2)\n");
    ASSERT_EQ(list_doors.size(), 1u);
    Door_Split& door = *list_doors[0];
    EXPECT_FLOAT_EQ(door.y, 3);
    EXPECT_FLOAT_EQ(door.lighting, 0.5f);
    Give(ITEM_GOLDKEY);
    Stand(2, 2, kEast);
    FramesToFinish(door, 2);
    ASSERT_EQ(Kind(3, 2), 0);

    player.hp = 0;
    input.keys = {Key::Space};
    player.Simulate(map);
    input.keys.clear();
    testing::internal::CaptureStdout();
    while (!map.isLoaded) AdvanceBuild(s);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(list_doors.size(), 1u);
    EXPECT_FALSE(list_doors[0]->isOpen);
    EXPECT_EQ(Kind(3, 2), 2);
    EXPECT_EQ(Kind(3, 1), 2);
    EXPECT_TRUE(g_tinvent->ls_items.empty());  // the key is gone with the old life...
    Stand(2, 2, kEast);
    Frame(*list_doors[0]);
    EXPECT_TRUE(list_doors[0]->lockedGold);  // ...and the door is locked again
}

}  // namespace
