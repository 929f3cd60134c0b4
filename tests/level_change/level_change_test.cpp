// A change of level in the real game: its start-up, frame loop and data, run in a copy of
// the game's data folder under an X server (tests/e2e/test_level_change.sh). From the
// frame that loads another level (an exit, a new game, a restart, the way back from the
// credits) until the builder has made the new level's things, nothing of the old level may
// act: its open doors would open holes in the new cells, its enemies and shots strike from
// where they stood, its pickups be taken at the new start.
#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/door_split.h"
#include "game/enemy.h"
#include "game/grid.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/level_builder.h"
#include "shell/savegame_manager.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

ShellState* g_shell = nullptr;  // the game started once for every test

// A grunt and a split door that count the frames they run.
int g_enemyUpdates = 0;
int g_doorUpdates = 0;

class CountedEnemy : public Enemy {
public:
    using Enemy::Enemy;
    void Update(tPlayer& player, MXLMap& map) override {
        ++g_enemyUpdates;
        Enemy::Update(player, map);
    }
};

class CountedDoor : public Door_Split {
public:
    using Door_Split::Door_Split;
    void Update(MXLMap& map, tPlayer& player) override {
        ++g_doorUpdates;
        Door_Split::Update(map, player);
    }
};

class LevelChangeTest : public ::testing::Test {
public:
    ShellState& s = *g_shell;
    MXLMap& map = *g_shell->map;
    tPlayer& player = *g_shell->player;
    ScriptedInput input;

    // Level `index` as a new game starts it, played until its build has faded in. The
    // player cannot die or dodge meanwhile.
    void PlayLevel(int index) {
        stateMainMenu = false;
        stateGameMenu = false;
        s.gamestarted = true;
        player.hasWon = false;
        player.st_maxhp = player.hp = 1000000;
        player.st_agi_v = player.st_agi_b = 0;
        map.Load(Assets::GetLevel(index));
        current_map_index = index;
        PlaceAtStart(player, map);
        for (int frame = 0; frame < 100 && !map.isLoaded; ++frame) RunFrame(s);
        ASSERT_TRUE(map.isLoaded) << "level " << index << " was not built";
    }

    void StandOn(Cell at) {
        const PlanPoint corner = CellCorner(at);
        player.x = corner.x;
        player.z = corner.z;
        player.y = static_cast<float>(CellAt(map, at)->e - 32);
    }

    std::vector<Cell> CellsOfKind(int col) {
        std::vector<Cell> found;
        for (int row = 0; row < map.height; ++row)
            for (int c = 0; c < map.width; ++c)
                if (CellAt(map, c, row)->col == col) found.push_back({c, row});
        return found;
    }
};

// Every exit of every level, taken with each split door of the level open: the next
// level's cells are those of its map file, but for its own doors' cells, which the builder
// closes.
TEST_F(LevelChangeTest, EveryExitLeavesTheNextLevelAsItsMapFileHasIt) {
    int exitsTaken = 0;
    for (int level = 0; level < static_cast<int>(Assets::nt_levels.size()); ++level) {
        PlayLevel(level);
        if (HasFatalFailure()) return;
        const std::vector<Cell> exits = CellsOfKind(10);
        for (const Cell exit : exits) {
            if (exit.col != exits.front().col || exit.row != exits.front().row) PlayLevel(level);
            const int next = CellAt(map, exit)->lo;
            int opened = 0;
            for (Door_Split* door : list_doors)
                if (door->type == 0) {
                    door->isOpen = true;
                    door->open = 0.9f;
                    ++opened;
                }
            RunFrame(s);  // the open doors open their cells
            StandOn(exit);
            RunFrame(s);  // the exit
            ASSERT_EQ(current_map_index, next);
            ++exitsTaken;

            MXLMap file;
            file.Load(Assets::GetLevel(next));
            ASSERT_EQ(map.width, file.width);
            ASSERT_EQ(map.height, file.height);
            const std::string where = "level " + std::to_string(level) + ", exit (" +
                                      std::to_string(exit.col) + ", " + std::to_string(exit.row) +
                                      ") with " + std::to_string(opened) + " doors open, cell (";
            for (Door_Split* door : list_doors) door->CloseCells(file);
            for (int row = 0; row < map.height; ++row)
                for (int c = 0; c < map.width; ++c) {
                    const _TSTile& now = *CellAt(map, c, row);
                    const _TSTile& want = *CellAt(file, c, row);
                    const std::string at = where + std::to_string(c) + ", " +
                                           std::to_string(row) + ") of level " +
                                           std::to_string(next);
                    EXPECT_EQ(now.col, want.col) << at;
                    EXPECT_EQ(now.t, want.t) << at;
                    EXPECT_EQ(now.e, want.e) << at;
                    EXPECT_EQ(now.o, want.o) << at;
                    EXPECT_EQ(now.hi, want.hi) << at;
                    EXPECT_EQ(now.lo, want.lo) << at;
                    EXPECT_EQ(now.l, want.l) << at;
                }
        }
    }
    EXPECT_GE(exitsTaken, static_cast<int>(Assets::nt_levels.size()) - 1);
}

// Each way into another level, with things of the old level placed where the player
// stands in the frame that would run them: a grunt ready to strike, an open door, and,
// where the level changes before that frame begins, an enemy's shot and a rune.
struct Change {
    const char* name;
    bool beforeTheFrame;  // the level changes before the frame that would run the old things
    std::function<Cell(LevelChangeTest&)> where;  // the player's cell in that frame
    std::function<void(LevelChangeTest&)> lead;   // up to that frame
};

TEST_F(LevelChangeTest, NothingOfTheOldLevelActsOnceAnotherIsLoaded) {
    // A save at the start of the second level.
    PlayLevel(1);
    if (HasFatalFailure()) return;
    const Cell saved = player.StandingCell();
    ASSERT_TRUE(SaveGameManager::Game_Save(0, 1, player));

    const auto choose = [](LevelChangeTest& t, bool title, int row) {
        (title ? stateMainMenu : stateGameMenu) = true;
        t.s.menuSelect = row;
        t.s.kbEnter = false;
        t.input.keys = {sf::Keyboard::Return};
        RunFrame(t.s);  // the menu takes the choice
        t.input.keys.clear();
    };
    const auto here = [](LevelChangeTest& t) { return t.player.StandingCell(); };
    const auto atSave = [saved](LevelChangeTest&) { return saved; };
    const Change changes[] = {
        {"a level exit", false, [](LevelChangeTest& t) { return t.CellsOfKind(10).front(); },
         [](LevelChangeTest& t) { t.StandOn(t.CellsOfKind(10).front()); }},
        {"a restart after death", false, here,
         [](LevelChangeTest& t) {
             t.player.hp = 0;
             t.input.keys = {sf::Keyboard::Space};
         }},
        {"a new game", true, here, [&](LevelChangeTest& t) { choose(t, true, 0); }},
        {"a load from the title", true, atSave, [&](LevelChangeTest& t) { choose(t, true, 1); }},
        {"a load from the pause menu", true, atSave,
         [&](LevelChangeTest& t) { choose(t, false, 1); }},
        {"a failed load after the credits", true, here,
         [&](LevelChangeTest& t) {
             t.player.hasWon = true;
             RunFrame(t.s);  // a frame of the credits
             t.player.hasWon = false;
             std::rename("save.dat", "kept.dat");
             choose(t, true, 1);
             std::rename("kept.dat", "save.dat");
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        PlayLevel(0);
        if (HasFatalFailure()) return;
        const Cell at = change.where(*this);
        const PlanPoint corner = CellCorner(at);
        const MXVector rowSpace = WorldToRowSpace(MXVector(corner.x, player.y, corner.z));
        auto* grunt = new CountedEnemy(rowSpace.x, rowSpace.y, rowSpace.z);
        grunt->cooldown = 0;
        addEnemy(grunt);
        auto* door = new CountedDoor(corner.x, player.y + 3, corner.z);
        door->isOpen = true;
        door->open = 0.9f;
        list_doors.push_back(door);
        const PlanPoint centre = CentreFromCorner(corner.x, corner.z);
        const MXVector onPlayer = WorldToRowSpace(MXVector(centre.x, player.y, centre.z));
        if (change.beforeTheFrame) {
            g_tprojectiles->Add(new t_projectile(onPlayer, MXVector(0, 0, 0), 1, 50, 0, 100,
                                                 nullptr));
            g_tpickups->Add(MakePickup(onPlayer, 11));
        }

        change.lead(*this);
        const Cell standing = player.StandingCell();
        EXPECT_EQ(standing.col, at.col);
        EXPECT_EQ(standing.row, at.row);
        const int hp = player.hp;
        const size_t items = g_tinvent->ls_items.size();
        g_enemyUpdates = g_doorUpdates = 0;
        RunFrame(s);  // the frame in which the old things would act
        input.keys.clear();
        EXPECT_EQ(g_enemyUpdates, 0);
        EXPECT_EQ(g_doorUpdates, 0);
        if (hp > 0) {
            EXPECT_EQ(player.hp, hp) << "struck";
            EXPECT_EQ(player.hurt, 0) << "struck";
            EXPECT_EQ(g_tinvent->ls_items.size(), items) << "a rune of the old level was taken";
        }
        // The new level's things are made by the end of that frame.
        EXPECT_FALSE(BuildPending(s));
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ShellState s;
    StartUp(s);
    s.engine->GetRenderContext().setFramerateLimit(0);  // the game counts frames, not time
    g_shell = &s;
    const int result = RUN_ALL_TESTS();
    s.engine->GetRenderContext().close();
    ShutDown(s);
    return result;
}
