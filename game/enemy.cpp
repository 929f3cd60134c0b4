// The enemy base: construction, the steps every kind's update is made of, the sight scan,
// the quad every kind is drawn as, and the object codes the level builder spawns from.
#include "game/enemy.h"

#include <SFML/OpenGL.hpp>
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/billboard.h"
#include "game/enemy_casters.h"
#include "game/enemy_chasers.h"
#include "game/enemy_walkers.h"
#include "game/gl_matrix.h"
#include "game/grid.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

const PoseSet kGruntPoses = {
    {"ENM_GRUNT", 1, 0},         {"ENM_GRUNT_WALK", 19, 0.25f},  {"ENM_GRUNT_HURT", 1, 1},
    {"ENM_GRUNT_DIE", 4, 0.25f}, {"ENM_GRUNT_ATTACK", 1, 0.25f},
};

Sprite* NewPose(const PoseStrip& strip) {
    Sprite* s = new Sprite(strip.ident, strip.frames);
    s->SetSpeed(strip.speed);
    return s;
}

int FirstGrowl() { return std::rand() % 100 + 100; }

}  // namespace

Enemy::Enemy() : soundrep(FirstGrowl()) {}

Enemy::Enemy(float x, float y, float z) { Setup(x, y, z, 60, 0, kGruntPoses); }

void Enemy::Setup(float x, float y, float z, int health, int kind, const PoseSet& poses) {
    pos = MXVector(x, y, z);
    hp = health;
    type = kind;
    cooldown = 10;
    soundrep = FirstGrowl();
    stand = NewPose(poses.stand);
    walk = NewPose(poses.walk);
    hit = NewPose(poses.hit);
    dead = NewPose(poses.dead);
    dead->SetLoop(false);  // plays once and rests on its last frame
    attack = NewPose(poses.attack);
    attack->SetLoop(false);
    spr = stand;
}

Enemy::~Enemy() {
    spr = nullptr;
    delete stand;
    delete walk;
    delete attack;
    delete hit;
    delete dead;
}

float Enemy::DistanceSQR(const tPlayer& p) const { return p.DistanceToSQR(pos.x, -pos.z); }

bool Enemy::DeathStep(tPlayer& p, int xp) {
    // An enemy saved dead paid when it died before the game was saved.
    if (hp <= 0 && !isDead && hp != kLoadedDead) p.xp += xp;
    if (hp <= 0) isDead = true;
    if (isDead) spr = dead;
    return isDead;
}

void Enemy::ShotHit(float radius, int sound, int cooldownReset) {
    t_projectile* q = g_tprojectiles->IsHit(pos, radius);
    // Only the first projectile within reach counts, so an enemy shot there shields a bolt.
    if (!q || q->owner != 0) return;
    hurt = 20;
    q->lifetime = 0;
    if (q->damage <= 0) return;
    Assets::PlaySound(sound);
    hp -= q->damage;
    if (cooldown <= 0) cooldown = cooldownReset;
}

void Enemy::MeleeHit(tPlayer& p, MeleeRule rule) {
    if (p.attacking <= 0 || p.damage <= 0 || hurt != 0) return;
    Assets::PlaySound(std::rand() % 3 + 4);
    hurt = 20;
    const int damage = rule == MeleeRule::Raw ? p.damage : p.GetDamageNum();
    if (damage <= 0) return;
    hp -= damage;
    if (cooldown <= 0) cooldown = 20;
}

void Enemy::Strike(tPlayer& p, int damage, int cooldownValue) {
    if (cooldown > 0) {
        --cooldown;
        return;
    }
    isAttacking = true;
    p.Hit(damage);
    attack->SetFrame(0);
    atk = 15;
    cooldown = cooldownValue;
}

void Enemy::MoveToward(const tPlayer& p, const MXLMap& map, float probe, float step) {
    const float px = p.x, pz = -p.z;
    // The x probes look `probe` cells ahead of the corner, the z probes `probe` map pixels:
    // those are counted in map pixels here, not cells.
    if (pos.x > px && map.place_free(MapPixel(pos.x - probe), MapPixel(pos.z))) pos.x -= step;
    if (px > pos.x && map.place_free(MapPixel(pos.x + probe), MapPixel(pos.z))) pos.x += step;
    if (pos.z > pz && map.place_free(MapPixel(pos.x), TruncToInt(pos.z * 16 - probe)))
        pos.z -= step;
    if (pz > pos.z && map.place_free(MapPixel(pos.x), TruncToInt(pos.z * 16 + probe)))
        pos.z += step;
}

void Enemy::EasedChase(const tPlayer& p, MXLMap& map, float step, FloorRow row) {
    isMoving = true;
    const int nrx = TruncToInt(std::fabs(pos.x + 0.5f));
    const int nry =
        TruncToInt(row == FloorRow::Behind ? std::fabs(0.5f - pos.z) : std::fabs(-pos.z - 0.5f));
    // Off the grid there is no floor to ease onto: the enemy keeps its height.
    const _TSTile* cell = CellAt(map, nrx, nry);
    const float base = cell ? static_cast<float>(cell->e - 32) : pos.y;
    if (std::fabs(pos.y - base) >= 2) return;

    MoveToward(p, map, 1.025f, step);
    if (pos.y < base) pos.y += 0.2f;
    if (pos.y > base) pos.y -= 0.2f;
}

void Enemy::ChoosePose(Sprite* attackPose) {
    if (hurt > 0) {
        spr = hit;
        --hurt;
    } else if (atk > 0) {
        spr = attackPose;
        --atk;
    } else {
        spr = isMoving ? walk : stand;
    }
}

void Enemy::Growl(Growls kind) {
    if (soundrep > 0) {
        --soundrep;
        return;
    }
    const int r = std::rand() % 2;
    if (r == 0)
        Assets::PlaySound(3);
    else if (kind == Growls::Chaser)
        Assets::PlaySound(7);
    soundrep = std::rand() % 100 + 150;
}

void Enemy::Shoot(const tPlayer& p, const char* ident, int damage, int cooldownValue,
                  Sprite* attackPose) {
    isAttacking = true;
    // From over the caster's centre: a bolt meets walls in the cell it is drawn over, so
    // one started a row on would end at once in a wall south of the caster. Toward the
    // player corner to corner, which is centre to centre.
    const PlanPoint centre = Centre();
    const MXVector from = WorldToRowSpace(MXVector(centre.x, pos.y + 1.5f, centre.z));
    const MXVector toward = MXVector(p.x - pos.x, p.y - pos.y, -p.z - pos.z).GetNormal();
    g_tprojectiles->Add(new t_projectile(from, toward, 1, damage, 0.2f, 60, new Sprite(ident, 3)));
    attackPose->SetFrame(0);
    atk = 15;
    cooldown = cooldownValue;
}

void Enemy::RestIfLoadedDead() {
    if (hp == kLoadedDead) spr->SetFrame(dead->Images() - 1);
}

void Enemy::Render(tPlayer* p, const CellSight& sight) { DrawQuad(p, 1.5f, 1, sight); }

bool Enemy::DrawnBeforeCells(const CellSight& sight) const {
    return !sight.see_through && spr && (!spr->image || !spr->image->HasPartialAlpha());
}

void Enemy::DrawQuad(tPlayer* p, float size, float tall, const CellSight& sight, bool turned) {
    spr->Step();
    spr->Bind();
    const TexRect t = spr->Pick();

    const std::array<GLfloat, 16> m = CurrentMatrix(GL_MODELVIEW_MATRIX);
    MXVector up(m[1], m[5], m[9]);
    MXVector right(m[0], m[4], m[8]);
    const PlanPoint centre = Centre();
    const MXVector point(centre.x, pos.y + size * tall, centre.z);
    if (!turned) {
        up.Normalize();
        right.Normalize();
    }
    up.y *= tall;

    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    if (turned) {
        glRotatef(rotation, 0, 1, 0);
    } else {
        glLoadIdentity();
        if (p) p->SetViewPoint();
    }

    // Only the part of the frame that is not wholly transparent: the alpha test drops the
    // rest anyway, after the rasteriser has shaded it.
    DrawQuadPart(t, spr->VisibleFramePart(), point, right, up, size, sight);
}

bool SightClear(const MXLMap& map, const MXVector& from, float px, float pz) {
    // In the world, from the enemy's centre toward the player's: the corners of both are
    // as far apart.
    const float dx = px - from.x, dz = pz + from.z;
    const float hl = std::fabs(dx), vl = std::fabs(dz);
    const float length = hl > vl ? hl : vl;
    // Closer than one step (also on the very same spot) no point lies between.
    if (!(length >= 1)) return true;
    const float stepX = dx / length, stepZ = dz / length;
    const int w = map.GetWidth(), h = map.GetHeight();
    PlanPoint at = CentreFromCorner(from.x, -from.z);
    for (int step = 1; step <= length; ++step) {
        at.x += stepX;
        at.z += stepZ;
        // Off the grid and moving away from it no later point can lie on it: a player
        // however far away costs no more than the size of the map. The rows span world z
        // from 1 - h to 1.
        if ((stepX >= 0 ? at.x >= w : at.x < 0) || (stepZ >= 0 ? at.z >= 1 : at.z < 1 - h))
            break;
        const Cell cell = CellUnder(at.x, at.z);
        if (cell.col < 0 || cell.row < 0 || cell.col >= w || cell.row >= h) continue;
        if (!map.place_free(MapPixel(cell.col), MapPixel(cell.row))) return false;
    }
    return true;
}

Enemy* NewEnemyForCell(const _TSTile& cell, int ix, int iy) {
    // On the cell's south-west corner, in row space.
    const PlanPoint corner = CellCorner({ix, iy});
    const MXVector at =
        WorldToRowSpace(MXVector(corner.x, static_cast<float>(cell.e - 32), corner.z));
    const float x = at.x, y = at.y, z = at.z;
    switch (cell.o) {
        case 1:
            return new EnemyGargoyle(x, y, z);
        case 2:
            return new Enemy(x, y, z);
        case 10:
            return new EnemyGarmage(x, y, z);
        case 17:
            return new EnemyAberrant(x, y, z, cell.lo == 1);
        case 18:
            return new EnemyDeathKnight(x, y, z);
        case 19:
            return new EnemyGruntHoodie(x, y, z);
        case 20:
            return new EnemyGruntNinja(x, y, z);
        default:
            return nullptr;
    }
}
