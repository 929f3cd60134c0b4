#pragma once
// The levels of the built data folder as the game builds them, for the tests that play on
// them: what its asset list registers, and a fixture with a player and scripted keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "enemy_fixture.h"
#include "game/door_split.h"
#include "game/player.h"
#include "shell/level_builder.h"
#include "shell/shell.h"
#include "textutil/Brin.h"

// The words of each line of the asset list that begins with `keyword`, in list order.
inline std::vector<std::vector<std::string>> AssetListLines(const std::string& keyword) {
    std::ifstream list(std::string(GAMEDATA_DIR) + "/medres.txt");
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(list, line);) {
        auto w = Brin::split(line, ' ');
        if (w.size() >= 2 && w[0] == keyword) lines.push_back(std::move(w));
    }
    return lines;
}

// Every picture of the asset list, so that whatever the builder makes finds its image.
inline std::vector<std::string> AssetListImages() {
    std::vector<std::string> idents;
    for (const char* keyword : {"texture", "paktexture"})
        for (const auto& w : AssetListLines(keyword)) idents.push_back(w[1]);
    return idents;
}

// The episode's map files in the data folder, by level number.
inline std::vector<std::string> EpisodeMapFiles() {
    std::vector<std::string> files;
    for (const auto& w : AssetListLines("map"))
        files.push_back(std::string(GAMEDATA_DIR) + "/" + w[1]);
    return files;
}

class BuiltLevelTest : public ::testing::Test {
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

    void SetUp() override {
        if (!std::filesystem::exists(std::string(GAMEDATA_DIR) + "/medres.txt"))
            GTEST_SKIP() << "the data folder is not built";
        player.reset(new tPlayer);
        s.map = &map;
        s.player = player.get();
    }

    // Loads the map file and runs the level builder to its end.
    void Build(const std::string& file) {
        testing::internal::CaptureStdout();
        map.Load(file);
        while (!map.isLoaded) AdvanceBuild(s);
        testing::internal::GetCapturedStdout();
    }
    _TSTile& Cell(int col, int row) { return map.mapdata[row * map.width + col]; }
    // One frame of the player, the doors and the pickups.
    void Frame() {
        player->Simulate(map);
        for (Door_Split* door : list_doors) door->Update(map, *player);
        g_tpickups->Update(map);
    }
};
