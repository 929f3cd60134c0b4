// The first level as the game builds it: every door its source places opens from both
// sides and lets the player through, and every item lies on the cell its source names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/door_split.h"
#include "game/player.h"
#include "enemy_fixture.h"
#include "shell/level_builder.h"
#include "shell/shell.h"
#include "textutil/Brin.h"

namespace {

using Key = sf::Keyboard::Key;

std::vector<std::vector<std::string>> SourceLines(const std::string& statement) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/../data/levels/level1.txt");
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find(';')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (!w.empty() && w[0] == statement) out.push_back(w);
    }
    return out;
}

// Every picture of the asset list, so that whatever the builder makes finds its image.
std::vector<std::string> AssetListImages() {
    std::ifstream list(std::string(GAMEDATA_DIR) + "/medres.txt");
    std::vector<std::string> idents;
    for (std::string line; std::getline(list, line);) {
        const auto w = Brin::split(line, ' ');
        if (w.size() >= 3 && (w[0] == "texture" || w[0] == "paktexture")) idents.push_back(w[1]);
    }
    return idents;
}

class Level1Test : public ::testing::Test {
protected:
    ScopedImages images{AssetListImages()};
    PlayerImages playerImages;
    ScopedWorld world;
    ScopedEnemyList enemies;
    ScriptedInput input;
    MXLMap map;
    std::unique_ptr<tPlayer> player;
    ShellState s;
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    const std::string mapFile = std::string(GAMEDATA_DIR) + "/maps/level1.map";

    void SetUp() override {
        if (!std::filesystem::exists(mapFile)) GTEST_SKIP() << "the data folder is not built";
        player.reset(new tPlayer);
        s.map = &map;
        s.player = player.get();
    }

    void Build() {
        testing::internal::CaptureStdout();
        map.Load(mapFile);
        while (!map.isLoaded) AdvanceBuild(s);
        testing::internal::GetCapturedStdout();
    }
    _TSTile& Cell(int col, int row) { return map.mapdata[row * map.width + col]; }
    void Stand(int col, int row, float ry) {
        player->x = static_cast<float>(col);
        player->z = static_cast<float>(-row);
        player->y = static_cast<float>(Cell(col, row).e - 32);
        player->ry = ry;
        player->Simulate(map);
    }
    void Frame() {
        player->Simulate(map);
        for (Door_Split* door : list_doors) door->Update(map, *player);
        g_tpickups->Update(map);
    }
    bool On(int col, int row) const {
        return static_cast<int>(player->x + 0.5f) == col &&
               static_cast<int>(0.5f - player->z) == row;
    }
};

TEST_F(Level1Test, EveryItemLiesOnItsCell) {
    Build();
    const auto items = SourceLines("item");
    ASSERT_GE(items.size(), 10u);
    for (const auto& w : items) {
        const int col = std::stoi(w[1]), row = std::stoi(w[2]);
        SCOPED_TRACE(w[3] + " at " + w[1] + " " + w[2]);
        ASSERT_NE(PickupImage(Cell(col, row).o), nullptr);
        // Standing on the cell reaches it first.
        const MXVector centre(col + 0.5f, 0, row - 0.5f);
        const t_pickup* p = g_tpickups->IsHit(centre, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, Cell(col, row).o);
        EXPECT_NEAR(p->pos.y, Cell(col, row).e - (p->type >= 11 ? 31 : 32), 1e-6);
    }
    EXPECT_EQ(g_tpickups->ls_p.size(), items.size());
}

TEST_F(Level1Test, EveryDoorOpensFromBothSidesAndLetsThePlayerThrough) {
    const auto doors = SourceLines("door");
    ASSERT_EQ(doors.size(), 4u);
    for (const auto& w : doors) {
        const int col = std::stoi(w[1]), row = std::stoi(w[2]);
        const bool hidden = w[3] == "hidden", horizontal = w[4] == "horizontal";
        const bool locked = w.size() > 5 && w[5] == "locked";
        struct Side {
            int col, row;
            float ry;
            int toCol, toRow;
        };
        // Across a vertical door westward and eastward, a horizontal one north and south.
        const Side sides[2] = {
            horizontal ? Side{col, row - 1, 87, col, row + 1} : Side{col - 1, row, 174, col + 1, row},
            horizontal ? Side{col, row + 1, 262, col, row - 1} : Side{col + 1, row, 0, col - 1, row},
        };
        for (const Side& side : sides) {
            SCOPED_TRACE("door at " + w[1] + " " + w[2] + " from " + std::to_string(side.col) +
                         " " + std::to_string(side.row));
            Build();
            // Only the doors of the door lines: a teleporter aimed at row 5 to 8 once made
            // a stray door on its cell.
            ASSERT_EQ(list_doors.size(), doors.size());
            Door_Split* door = nullptr;
            for (Door_Split* d : list_doors)
                if (d->x == col && d->z == -row) door = d;
            ASSERT_NE(door, nullptr);
            EXPECT_EQ(door->type, hidden ? 1 : 0);
            EXPECT_EQ(door->horizontal, horizontal);
            if (locked) {
                g_tinvent->Clear();
                g_tinvent->Add(MakeItem(ITEM_GOLDKEY));
            }
            Stand(side.col, side.row, side.ry);
            input.keys = {Key::Space};
            Frame();
            input.keys.clear();
            for (int f = 0; f < 100 && !door->isOpen; ++f) Frame();
            ASSERT_TRUE(door->isOpen);
            EXPECT_EQ(door->lockedGold, false);
            input.keys = {Key::W};
            for (int f = 0; f < 100 && !On(side.toCol, side.toRow); ++f) Frame();
            input.keys.clear();
            EXPECT_TRUE(On(side.toCol, side.toRow));
        }
    }
}

}  // namespace
