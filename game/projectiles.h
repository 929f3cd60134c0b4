#pragma once
#include <vector>

#include "engine_ext/mxmath.h"
#include "game/cell_sight.h"

class MXLMap;
class Sprite;

// One flying bolt. Positions are in row space: x the column, y the height, z the row
// (world z is -pos.z).
class t_projectile {
public:
    MXVector pos;
    MXVector vel;  // the position advances by vel * speed per frame
    int owner;     // 0 the player, 1 an enemy
    int damage;    // applied by whatever accepts the hit
    float speed;
    int lifetime;  // frames left; 0 or less has ended
    Sprite* sprite;  // owned

    t_projectile(MXVector apos, MXVector avel, int aowner, int adamage, float aspeed,
                 int alifetime, Sprite* asprite);
    ~t_projectile();
    t_projectile(const t_projectile&) = delete;
    t_projectile& operator=(const t_projectile&) = delete;
};
typedef t_projectile Projectile;

// The live projectiles of the level, in the order they were added; owns them.
class tProjectiles {
public:
    std::vector<t_projectile*> ls_p;

    tProjectiles() = default;
    ~tProjectiles();
    tProjectiles(const tProjectiles&) = delete;
    tProjectiles& operator=(const tProjectiles&) = delete;

    void Add(Projectile* p);
    // The first projectile whose distance from c in the x/z plane is below r, or nullptr.
    // Neither owner nor lifetime is looked at: the caller decides whether it counts.
    Projectile* IsHit(MXVector c, float r);
    // Removes the ended projectiles, moves the others and ends those that struck a wall
    // (they are drawn once more there). ppos is not used.
    void Update(MXLMap& map, MXVector ppos);
    // Each projectile that has a sprite as a camera-facing square of side 1, half a unit
    // above its position, unless `sight` (of the cells drawn in the same camera) hides it.
    void Render(const CellSight& sight);
};

extern tProjectiles* g_tprojectiles;
