// The chasers, the gargoyle, the aberrant and the death knight: they wake within 16 units,
// growl, hunt the player with eased steps and strike hard within 3 units.
#include "game/enemy_chasers.h"

#include <cstdlib>

#include "game/grid.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

// The gargoyle's and the aberrant's attack poses play their stand images.
const PoseSet kGargoylePoses = {
    {"ENM_GARGOYLE", 6, 0},         {"ENM_GARGOYLE_WALK", 8, 0.1f}, {"ENM_GARGOYLE_HURT", 1, 1},
    {"ENM_GARGOYLE_DIE", 13, 0.1f}, {"ENM_GARGOYLE", 6, 0.25f},
};

const PoseSet kAberrantPoses = {
    {"ENM_ABERRANT", 1, 0},         {"ENM_ABERRANT_WALK", 28, 0.8f}, {"ENM_ABERRANT_HURT", 1, 1},
    {"ENM_ABERRANT_DIE", 10, 0.1f}, {"ENM_ABERRANT", 1, 0.25f},
};

const PoseSet kDeathKnightPoses = {
    {"ENM_DEATHK", 1, 0},        {"ENM_DEATHK_WALK", 8, 0.1f},      {"ENM_DEATHK_HURT", 1, 1},
    {"ENM_DEATHK_DIE", 7, 0.1f}, {"ENM_DEATHK_ATK_MELEE", 9, 0.5f},
};

// Adds a golden-key pickup at `at` to the level's pickup list, when there is one.
void DropGoldenKey(const MXVector& at) {
    if (g_tpickups) g_tpickups->Add(MakePickup(at, 16));
}

}  // namespace

void Enemy::ChaserUpdate(tPlayer& p, MXLMap& map, float step, FloorRow row) {
    const float d = DistanceSQR(p);
    if (d > 256) return;
    Growl(Growls::Chaser);
    if (!SightClear(map, pos, p.x, p.z)) return;
    ShotHit(1, 4, 20);
    if (d < 9) {
        Strike(p, 15, 100);
        MeleeHit(p, MeleeRule::Scaled);
    } else if (d < 256 || hurt > 0) {
        EasedChase(p, map, step, row);
    }
    ChoosePose(attack);
}

EnemyGargoyle::EnemyGargoyle(float x, float y, float z) { Setup(x, y, z, 100, 1, kGargoylePoses); }

void EnemyGargoyle::Update(tPlayer& player, MXLMap& map) {
    if (DeathStep(player, 40)) {
        RestIfLoadedDead();
        return;
    }
    ChaserUpdate(player, map, 0.025f, FloorRow::Behind);
}

EnemyAberrant::EnemyAberrant(float x, float y, float z, bool dropsKey) : dropkey(dropsKey) {
    Setup(x, y, z, 200, 3, kAberrantPoses);
}

void EnemyAberrant::Update(tPlayer& player, MXLMap& map) {
    if (DeathStep(player, 200)) {
        if (const std::optional<MXVector> at = KeyDrop(map)) DropGoldenKey(*at);
        return;
    }
    ChaserUpdate(player, map, 0.015f, FloorRow::Ahead);
}

void EnemyAberrant::Render(tPlayer* p, const CellSight& sight) { DrawQuad(p, 1.8f, 2, sight); }

std::optional<MXVector> EnemyAberrant::KeyDrop(MXLMap& map) {
    if (!dropkey) return std::nullopt;
    dropkey = false;
    if (hp == kLoadedDead) return std::nullopt;
    // Over the aberrant's centre, on the floor of the cell there; off the grid on the
    // aberrant's own floor.
    const PlanPoint centre = Centre();
    const _TSTile* cell = CellAt(map, CellUnder(centre.x, centre.z));
    const float floor = cell ? static_cast<float>(cell->e - 32) : pos.y;
    return WorldToRowSpace(MXVector(centre.x, floor + 1, centre.z));
}

EnemyDeathKnight::EnemyDeathKnight(float x, float y, float z) {
    Setup(x, y, z, 240, 1, kDeathKnightPoses);
    attack2 = new Sprite("ENM_DEATHK_ATK_MAGIC", 7);
    attack2->SetSpeed(0.5f);
    attack2->SetLoop(false);
}

EnemyDeathKnight::~EnemyDeathKnight() { delete attack2; }

void EnemyDeathKnight::Update(tPlayer& player, MXLMap& map) {
    if (DeathStep(player, 1000)) {
        WinFade(player);
        return;
    }
    const float d = DistanceSQR(player);
    if (d > 256) return;
    Growl(Growls::Chaser);
    const bool inSight = SightClear(map, pos, player.x, player.z);
    // The cooldown runs within 16 units, in sight or not.
    if (cooldown > 0)
        --cooldown;
    else
        alt = 0;
    if (!inSight) return;
    ShotHit(1, 4, 40);
    if (d < 9) {
        Strike(player, 15, 170);
        MeleeHit(player, MeleeRule::Scaled);
    } else if (d < 256 || hurt > 0) {
        CastChaosBolt(player);
        EasedChase(player, map, 0.025f, FloorRow::Behind);
    }
    ChoosePose(alt == 1 ? attack2 : attack);
}

void EnemyDeathKnight::CastChaosBolt(const tPlayer& p) {
    const int r = std::rand() % 100;  // drawn in every chase frame
    if (r <= 50 || cooldown > 0) return;
    alt = 1;
    Shoot(p, "ENM_SHOT_CHAOSBOLT", 16, 120, attack2);
}

// From the last death frame on, one fade step a frame until the screen is black; then the
// win. A boss loaded dead wins as well.
void EnemyDeathKnight::WinFade(tPlayer& p) {
    if (spr->IsLastFrame() && hp != kWinMarker && Engine::GetEngine().Fade() == 1) {
        hp = kWinMarker;
        p.hasWon = true;
    }
    RestIfLoadedDead();
}
