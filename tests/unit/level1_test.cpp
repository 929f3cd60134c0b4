// The first level as the game builds it: every door its source places opens from both
// sides and lets the player through, and every item lies on the cell its source names. And
// the level as a newcomer walks it: its fights come one at a time, each foe after what
// helps against it, with health near; the vault's hidden door shows, the key lies on its
// island and the portal waits behind the locked door.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "built_level.h"
#include "game/door_split.h"
#include "game/player.h"
#include "enemy_fixture.h"
#include "shell/level_builder.h"
#include "shell/shell.h"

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

class Level1Test : public BuiltLevelTest {
protected:
    const std::string mapFile = std::string(GAMEDATA_DIR) + "/maps/level1.map";

    void Build() { BuiltLevelTest::Build(mapFile); }
    void Stand(int col, int row, float ry) {
        player->x = static_cast<float>(col);
        player->z = static_cast<float>(-row);
        player->y = static_cast<float>(Cell(col, row).e - 32);
        player->ry = ry;
        player->Simulate(map);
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

// The courtyard's hooded grunt stands with a wall row to its south; its ice bolts reach a
// player in its line of fire along that wall, west or east of it (the fountain's rail
// stands between it and the rest of the courtyard).
TEST_F(Level1Test, TheCourtyardCasterHurtsAPlayerInItsLineOfFire) {
    struct Place {
        int col, row;
    };
    for (const Place& at : {Place{15, 30}, Place{27, 30}}) {
        SCOPED_TRACE("player at " + std::to_string(at.col) + " " + std::to_string(at.row));
        Build();
        Enemy* caster = nullptr;
        for (int i = 0; i < g_ecount; ++i)
            if (g_elist[i]->pos.x == 21 && g_elist[i]->pos.z == 30) caster = g_elist[i];
        ASSERT_NE(caster, nullptr);
        ASSERT_EQ(Cell(21, 31).col, 1);  // the wall to its south
        Stand(at.col, at.row, 0);
        player->hp = 1000;
        player->st_agi_v = 0;  // no dodging
        // The game's order: the player, the enemies, then the bolts move. A bolt the player
        // stops has its lifetime ended within the player's own update.
        int shots = 0, hits = 0;
        for (int frame = 0; frame < 400; ++frame) {
            std::set<const t_projectile*> flying;
            for (const t_projectile* p : g_tprojectiles->ls_p)
                if (p->owner == 1 && p->lifetime > 0) flying.insert(p);
            player->Simulate(map);
            for (const t_projectile* p : g_tprojectiles->ls_p)
                hits += flying.count(p) && p->lifetime == 0;
            const size_t before = g_tprojectiles->ls_p.size();
            UpdateEnemies(*player, map);
            shots += static_cast<int>(g_tprojectiles->ls_p.size() - before);
            g_tprojectiles->Update(map, {});
        }
        EXPECT_GE(shots, 4);
        // All but one still in flight when the count ends reached the player.
        EXPECT_GE(hits, shots - 1);
        EXPECT_LT(player->hp, 1000);
    }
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

// How many steps the player walks from a cell to each cell, through the doors it may open
// and over the teleporters: steps up of at most 1, never into lava; -1 where it never
// comes. Read from the map as loaded, before the doors have changed a cell.
std::vector<int> WalkFrom(const MXLMap& m, int start, bool hiddenDoors, bool lockedDoors) {
    const int n = m.width * m.height;
    std::vector<bool> door(size_t(n), false), allowed(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const _TSTile& t = m.mapdata[i];
        if (t.hi < 5 || t.hi > 8) continue;
        const int second = (t.hi == 6 || t.hi == 8) ? i + 1 : i - m.width;
        const bool open = (t.hi < 7 || hiddenDoors) && (t.lo != 1 || lockedDoors);
        door[size_t(i)] = door[size_t(second)] = true;
        allowed[size_t(i)] = allowed[size_t(second)] = open;
    }
    auto enterable = [&](int i) {
        const int k = m.mapdata[i].col;
        if (door[size_t(i)]) return bool(allowed[size_t(i)]);
        return k != 1 && k != 6 && k != 17 && k != 4 && k != 8;
    };
    std::vector<int> dist(size_t(n), -1);
    std::deque<int> queue{start};
    dist[size_t(start)] = 0;
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const _TSTile& t = m.mapdata[i];
        std::vector<int> next;
        if (t.col == 11) {
            next.push_back(t.lo + t.hi * m.width);
        } else if (t.col != 10) {
            const int c = i % m.width, r = i / m.width;
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                if (c + dc >= 0 && c + dc < m.width && r + dr >= 0 && r + dr < m.height)
                    next.push_back(c + dc + (r + dr) * m.width);
        }
        for (int j : next)
            if (dist[size_t(j)] < 0 && enterable(j) && m.mapdata[j].e - t.e <= 1) {
                dist[size_t(j)] = dist[size_t(i)] + 1;
                queue.push_back(j);
            }
    }
    return dist;
}

class Level1WalkTest : public ::testing::Test {
protected:
    ScopedImages terrain{{"terrain"}};  // the map's tileset
    MXLMap map;
    int start = -1;
    std::vector<int> walk;  // from the start

    void SetUp() override {
        const std::string file = std::string(GAMEDATA_DIR) + "/maps/level1.map";
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "the data folder is not built";
        testing::internal::CaptureStdout();
        map.Load(file);
        testing::internal::GetCapturedStdout();
        for (int i = 0; i < map.numtiles; ++i)
            if (map.mapdata[i].o == 0) start = i;
        walk = WalkFrom(map, start, true, true);
    }
    // The cells holding an object, nearest to the start first.
    std::vector<int> CellsOf(const std::set<int>& objects) const {
        std::vector<int> cells;
        for (int i = 0; i < map.numtiles; ++i)
            if (objects.count(map.mapdata[i].o)) cells.push_back(i);
        std::sort(cells.begin(), cells.end(), [&](int a, int b) { return walk[a] < walk[b]; });
        return cells;
    }
    float Apart(int a, int b) const {
        const float dc = float(a % map.width - b % map.width), dr = float(a / map.width - b / map.width);
        return std::sqrt(dc * dc + dr * dr);
    }
    std::string Where(int i) const {
        return "(" + std::to_string(i % map.width) + ", " + std::to_string(i / map.width) + ")";
    }
};

TEST_F(Level1WalkTest, TeachesItsFightsInTurn) {
    const int kGrunt = 2, kGargoyle = 1, kGarmage = 10, kHooded = 19, kWake = 16;
    const std::vector<int> foes = CellsOf({1, 2, 10, 17, 18, 19, 20});
    ASSERT_GE(foes.size(), 5u);
    for (int f : foes) ASSERT_GE(walk[size_t(f)], 0) << "a foe out of reach at " << Where(f);
    // First one grunt, far from the rest; then two grunts that wake together.
    EXPECT_EQ(map.mapdata[foes[0]].o, kGrunt);
    for (size_t k = 1; k < foes.size(); ++k) EXPECT_GE(Apart(foes[0], foes[k]), kWake) << Where(foes[k]);
    EXPECT_EQ(map.mapdata[foes[1]].o, kGrunt);
    EXPECT_EQ(map.mapdata[foes[2]].o, kGrunt);
    EXPECT_LT(Apart(foes[1], foes[2]), kWake);
    for (size_t k = 3; k < foes.size(); ++k) EXPECT_GE(Apart(foes[1], foes[k]), kWake) << Where(foes[k]);

    // A caster only once the Rune of Ice can be had, a gargoyle only once a strength or
    // endurance vial can, and health near every fight after the first.
    const std::vector<int> rune = CellsOf({11}), vials = CellsOf({6, 7}), health = CellsOf({3, 8});
    ASSERT_FALSE(rune.empty());
    ASSERT_FALSE(vials.empty());
    for (int f : foes) {
        SCOPED_TRACE("the foe at " + Where(f));
        const int o = map.mapdata[f].o;
        if (o == kHooded || o == kGarmage) {
            EXPECT_LT(walk[rune[0]], walk[f]);
        }
        if (o == kGargoyle) {
            EXPECT_LT(walk[vials[0]], walk[f]);
        }
        if (f == foes[0]) continue;
        bool near = false;
        const std::vector<int> fromFoe = WalkFrom(map, f, true, true);
        for (int h : health) near |= fromFoe[size_t(h)] >= 0 && fromFoe[size_t(h)] <= 10;
        EXPECT_TRUE(near) << "no health within 10 steps";
    }
}

TEST_F(Level1WalkTest, KeepsItsVaultItsIslandAndItsLockedChamber) {
    // The Rune of Ice lies behind the hidden door, whose look is not the wall's about it.
    const std::vector<int> rune = CellsOf({11});
    ASSERT_EQ(rune.size(), 1u);
    EXPECT_LT(WalkFrom(map, start, false, true)[size_t(rune[0])], 0);
    int hidden = 0;
    for (int i = 0; i < map.numtiles; ++i) {
        const _TSTile& t = map.mapdata[i];
        if (t.hi != 7 && t.hi != 8) continue;
        ++hidden;
        const int step = t.hi == 8 ? 1 : -map.width;  // toward the second door cell
        const int lintel = map.mapdata[i - step].t;
        EXPECT_NE(lintel, map.mapdata[i + 2 * step].t) << "the hidden door at " << Where(i);
        EXPECT_NE(lintel, map.mapdata[i - 2 * step].t) << "the hidden door at " << Where(i);
    }
    EXPECT_EQ(hidden, 1);

    // The golden key on a dry cell of a pool: water all round but for the island.
    const std::vector<int> key = CellsOf({16});
    ASSERT_EQ(key.size(), 1u);
    const _TSTile& island = map.mapdata[key[0]];
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const _TSTile& t = map.mapdata[key[0] + dc + dr * map.width];
            EXPECT_TRUE(t.col == 7 || t.col == 3 || (t.col == island.col && t.e == island.e))
                << dc << ", " << dr;
        }
    EXPECT_TRUE(island.col != 3 && island.col != 7);

    // The portal behind the one locked door.
    int exits = 0;
    const std::vector<int> unlocked = WalkFrom(map, start, true, false);
    for (int i = 0; i < map.numtiles; ++i)
        if (map.mapdata[i].col == 10) {
            ++exits;
            EXPECT_GE(walk[size_t(i)], 0);
            EXPECT_LT(unlocked[size_t(i)], 0);
        }
    EXPECT_EQ(exits, 1);
}

}  // namespace
