// The casters, the garmage and the hoodie grunt: they shoot at the player within 14 units,
// seen or not, never strike, and close in while it is between 7 and 16 units away.
#include "game/enemy_casters.h"

#include "game/player.h"

namespace {

const PoseSet kGarmagePoses = {
    {"ENM_GARMAGE", 6, 0},         {"ENM_GARMAGE_WALK", 8, 0.1f},    {"ENM_GARMAGE_HURT", 1, 1},
    {"ENM_GARMAGE_DIE", 13, 0.1f}, {"ENM_GARMAGE_ATTACK", 5, 0.25f},
};

const PoseSet kHoodiePoses = {
    {"ENM_GRUNT2", 1, 0},        {"ENM_GRUNT2_WALK", 19, 0.1f},   {"ENM_GRUNT2_HURT", 1, 1},
    {"ENM_GRUNT2_DIE", 4, 0.1f}, {"ENM_GRUNT2_ATTACK", 1, 0.25f},
};

}  // namespace

void Enemy::CasterUpdate(tPlayer& p, MXLMap& map, int xp, const char* shot, int shotDamage) {
    if (DeathStep(p, xp)) return;
    // Bolts hurt a caster at any distance, in sight or not.
    ShotHit(1.5f, 5, 20);
    const float d = DistanceSQR(p);
    if (d > 256) return;
    Growl(Growls::Caster);
    if (d < 196) {
        if (cooldown <= 0)
            Shoot(p, shot, shotDamage, 70, attack);
        else
            --cooldown;
        if (d < 9) MeleeHit(p, MeleeRule::Scaled);
    }
    if (!SightClear(map, pos, p.x, p.z)) return;
    if (d > 49 && d < 256) EasedChase(p, map, 0.025f, FloorRow::Behind);
    ChoosePose(attack);
}

EnemyGarmage::EnemyGarmage(float x, float y, float z) { Setup(x, y, z, 100, 2, kGarmagePoses); }

void EnemyGarmage::Update(tPlayer& player, MXLMap& map) {
    CasterUpdate(player, map, 50, "ENM_SHOT_DARKBOLT1", 8);
}

EnemyGruntHoodie::EnemyGruntHoodie(float x, float y, float z) {
    Setup(x, y, z, 50, 2, kHoodiePoses);
}

void EnemyGruntHoodie::Update(tPlayer& player, MXLMap& map) {
    CasterUpdate(player, map, 20, "ENM_SHOT_ICEBOLT1", 5);
}
