#pragma once
// Shared pieces of the enemy tests: the seven kinds as the game's data must have them, a
// player in an open room, and the projectile and enemy lists swapped in for one test.
#include <functional>
#include <string>
#include <vector>

#include "game/enemy.h"
#include "game/enemy_casters.h"
#include "game/enemy_chasers.h"
#include "game/enemy_walkers.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "play_fixture.h"

// One kind: how the level builder makes it, its construction values and its five poses.
struct KindSpec {
    const char* name;
    int code;  // the map's object code
    std::function<Enemy*(float x, float y, float z)> make;
    int hp, type, xp;
    std::vector<PoseStrip> poses;  // stand, walk, hit, dead, attack (, the boss's attack2)
};

// clang-format off
inline const std::vector<KindSpec>& Kinds() {
    static const std::vector<KindSpec> kinds = {
        {"grunt", 2, [](float x, float y, float z) { return new Enemy(x, y, z); }, 60, 0, 10,
         {{"ENM_GRUNT", 1, 0}, {"ENM_GRUNT_WALK", 19, 0.25f}, {"ENM_GRUNT_HURT", 1, 1},
          {"ENM_GRUNT_DIE", 4, 0.25f}, {"ENM_GRUNT_ATTACK", 1, 0.25f}}},
        {"ninja grunt", 20, [](float x, float y, float z) { return new EnemyGruntNinja(x, y, z); },
         60, 0, 30,
         {{"ENM_GRUNT3", 1, 0}, {"ENM_GRUNT3_WALK", 19, 0.25f}, {"ENM_GRUNT3_HURT", 1, 1},
          {"ENM_GRUNT3_DIE", 4, 0.25f}, {"ENM_GRUNT3_ATTACK", 1, 0.25f}}},
        {"garmage", 10, [](float x, float y, float z) { return new EnemyGarmage(x, y, z); }, 100,
         2, 50,
         {{"ENM_GARMAGE", 6, 0}, {"ENM_GARMAGE_WALK", 8, 0.1f}, {"ENM_GARMAGE_HURT", 1, 1},
          {"ENM_GARMAGE_DIE", 13, 0.1f}, {"ENM_GARMAGE_ATTACK", 5, 0.25f}}},
        {"hoodie grunt", 19,
         [](float x, float y, float z) { return new EnemyGruntHoodie(x, y, z); }, 50, 2, 20,
         {{"ENM_GRUNT2", 1, 0}, {"ENM_GRUNT2_WALK", 19, 0.1f}, {"ENM_GRUNT2_HURT", 1, 1},
          {"ENM_GRUNT2_DIE", 4, 0.1f}, {"ENM_GRUNT2_ATTACK", 1, 0.25f}}},
        {"gargoyle", 1, [](float x, float y, float z) { return new EnemyGargoyle(x, y, z); }, 100,
         1, 40,
         {{"ENM_GARGOYLE", 6, 0}, {"ENM_GARGOYLE_WALK", 8, 0.1f}, {"ENM_GARGOYLE_HURT", 1, 1},
          {"ENM_GARGOYLE_DIE", 13, 0.1f}, {"ENM_GARGOYLE", 6, 0.25f}}},
        {"aberrant", 17,
         [](float x, float y, float z) { return new EnemyAberrant(x, y, z, false); }, 200, 3, 200,
         {{"ENM_ABERRANT", 1, 0}, {"ENM_ABERRANT_WALK", 28, 0.8f}, {"ENM_ABERRANT_HURT", 1, 1},
          {"ENM_ABERRANT_DIE", 10, 0.1f}, {"ENM_ABERRANT", 1, 0.25f}}},
        {"death knight", 18,
         [](float x, float y, float z) { return new EnemyDeathKnight(x, y, z); }, 240, 1, 1000,
         {{"ENM_DEATHK", 1, 0}, {"ENM_DEATHK_WALK", 8, 0.1f}, {"ENM_DEATHK_HURT", 1, 1},
          {"ENM_DEATHK_DIE", 7, 0.1f}, {"ENM_DEATHK_ATK_MELEE", 9, 0.5f},
          {"ENM_DEATHK_ATK_MAGIC", 7, 0.5f}}},
    };
    return kinds;
}
// clang-format on

// Every image an enemy asks for: the kinds' poses and the casters' and the boss's bolts.
inline std::vector<std::string> EnemyImageIdents() {
    std::vector<std::string> idents = {"ENM_SHOT_DARKBOLT1", "ENM_SHOT_ICEBOLT1",
                                       "ENM_SHOT_CHAOSBOLT", "SPR_GOLDKEY"};
    for (const KindSpec& k : Kinds())
        for (const PoseStrip& p : k.poses) idents.push_back(p.ident);
    return idents;
}

struct EnemyImages {
    PlayerImages player;
    ScopedImages enemies{EnemyImageIdents()};
};

// A fresh projectile list for one test, the old one put back afterwards.
class ScopedProjectiles {
   public:
    ScopedProjectiles() : old_(g_tprojectiles) { g_tprojectiles = new tProjectiles; }
    ~ScopedProjectiles() {
        delete g_tprojectiles;
        g_tprojectiles = old_;
    }

   private:
    tProjectiles* old_;
};

// A fresh enemy list for one test, the old one put back afterwards.
class ScopedEnemyList {
   public:
    ScopedEnemyList() : list_(g_elist), count_(g_ecount) { initEnemyList(); }
    ~ScopedEnemyList() {
        destroyEnemyList();
        g_elist = list_;
        g_ecount = count_;
    }

   private:
    Enemy** list_;
    int count_;
};

// A player who neither dodges nor defends, with health to spare, in an open room of 40 by
// 24 cells walled all round; enemies and the player are placed by column and row.
class EnemyTest : public ::testing::Test {
   protected:
    EnemyImages images;
    ScriptedInput input;
    tPlayer player;
    TempDir dir;
    MXLMap map;
    ScopedProjectiles shots;
    GridMap room{Room(40, 24)};

    EnemyTest() {
        room.LoadInto(map, dir, "room.map");
        player.st_agi_v = 0;
        player.st_def_v = 0;
        player.hp = 1000;
    }

    static std::vector<std::string> Room(int width, int height) {
        std::vector<std::string> rows(height, "#" + std::string(width - 2, '.') + "#");
        rows.front() = rows.back() = std::string(width, '#');
        return rows;
    }

    void PlacePlayer(float col, float row) {
        player.x = col;
        player.z = -row;
    }

    void Frames(Enemy& e, int n) {
        for (int i = 0; i < n; ++i) e.Update(player, map);
    }

    static void ClearBolts() {
        for (t_projectile* p : g_tprojectiles->ls_p) delete p;
        g_tprojectiles->ls_p.clear();
    }

    // A bolt lying at a column and row (row space).
    t_projectile* Bolt(float col, float row, int damage, int owner = 0) {
        auto* p =
            new t_projectile(MXVector(col, 1, row), MXVector(), owner, damage, 0.2f, 100, nullptr);
        g_tprojectiles->Add(p);
        return p;
    }
};
