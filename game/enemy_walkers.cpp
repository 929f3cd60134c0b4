// The walkers, the grunt and the ninja grunt: they look for the player every frame, walk
// straight at it within 16 units and strike it within 3. They never growl or shoot.
#include "game/enemy_walkers.h"

#include <cmath>

#include "game/grid.h"
#include "game/player.h"
#include "talmoor/engine/MXLMap.h"

namespace {

const PoseSet kNinjaPoses = {
    {"ENM_GRUNT3", 1, 0},         {"ENM_GRUNT3_WALK", 19, 0.25f},  {"ENM_GRUNT3_HURT", 1, 1},
    {"ENM_GRUNT3_DIE", 4, 0.25f}, {"ENM_GRUNT3_ATTACK", 1, 0.25f},
};

}  // namespace

void Enemy::Update(tPlayer& player, MXLMap& map) { WalkerUpdate(player, map, 10, 5); }

void Enemy::WalkerUpdate(tPlayer& p, MXLMap& map, int xp, int strikeDamage) {
    if (DeathStep(p, xp)) return;
    if (!SightClear(map, pos, p.x, p.z)) return;
    ShotHit(1, 4, 20);
    const float d = DistanceSQR(p);
    if (d < 9) {
        Strike(p, strikeDamage, 100);
        MeleeHit(p, MeleeRule::Raw);
    } else if (d < 256) {
        WalkerChase(p, map);
    }
    ChoosePose(attack);
}

void Enemy::WalkerChase(const tPlayer& p, MXLMap& map) {
    isMoving = true;
    // The floor of the corner's cell, however far up or down; off the grid there is none.
    const _TSTile* cell = CellAt(map, TruncToInt(std::fabs(pos.x)), TruncToInt(std::fabs(pos.z)));
    if (cell) pos.y = static_cast<float>(cell->e - 32);
    MoveToward(p, map, 1.05f, 0.05f);
}

EnemyGruntNinja::EnemyGruntNinja(float x, float y, float z) { Setup(x, y, z, 60, 0, kNinjaPoses); }

void EnemyGruntNinja::Update(tPlayer& player, MXLMap& map) { WalkerUpdate(player, map, 30, 10); }

void EnemyGruntNinja::Render() { DrawQuad(nullptr, 1.5f, 1, CellSight(), true); }
