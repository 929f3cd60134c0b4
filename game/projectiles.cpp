/*
 * Keeps the level's bolts in one owning list. Add appends, Update moves each bolt by vel times
 * speed and ends it at a wall, and IsHit returns the first bolt near a point in plan; the player's
 * shot check reaches it through g_tprojectiles.
 */
#include "game/projectiles.h"

#include "game/billboard.h"
#include "game/grid.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

tProjectiles* g_tprojectiles = nullptr;

t_projectile::t_projectile(MXVector apos, MXVector avel, int aowner, int adamage, float aspeed,
                           int alifetime, Sprite* asprite)
    : pos(apos),
      vel(avel),
      owner(aowner),
      damage(adamage),
      speed(aspeed),
      lifetime(alifetime),
      sprite(asprite) {}

// Copying is deleted, so each sprite is freed only once, here.
t_projectile::~t_projectile() { delete sprite; }

tProjectiles::~tProjectiles() {
    for (t_projectile* p : ls_p) delete p;
}

void tProjectiles::Add(Projectile* p) { ls_p.push_back(p); }

Projectile* tProjectiles::IsHit(MXVector c, float r) {
    for (t_projectile* p : ls_p) {
        const float dx = c.x - p->pos.x;
        const float dz = c.z - p->pos.z;
        // The test is strict: with r 1, dx 0.6 and dz 0.8 the squared distance is 1.0, which is
        // not below 1, so that bolt misses.
        if (dx * dx + dz * dz < r * r) return p;
    }
    return nullptr;
}

void tProjectiles::Update(MXLMap& map, MXVector) {
    std::vector<t_projectile*> flying;
    flying.reserve(ls_p.size());
    for (t_projectile* p : ls_p) {
        // Bolts ended since the last pass, by a wall or a catch, are freed here.
        if (p->lifetime <= 0) {
            delete p;
            continue;
        }
        flying.push_back(p);
        --p->lifetime;
        p->pos += p->vel * p->speed;
        const MXVector world = RowSpaceToWorld(p->pos);
        // The wall test takes the cell the bolt is drawn over.
        const Cell cell = CellUnder(world.x, world.z);
        if (!map.place_free_ni(MapPixel(cell.col), MapPixel(cell.row)))
            p->lifetime = 0;
        // One flight sound follows the last enemy shot moved.
        if (p->owner == 1) Assets::PlaySound3D(8, world);
    }
    // The surviving bolts keep the order in which they were added.
    ls_p.swap(flying);
}

void tProjectiles::Render(const CellSight& sight) {
    for (t_projectile* p : ls_p)
        if (p->sprite)
            DrawFacingSquare(*p->sprite, RowSpaceToWorld(p->pos) + MXVector(0, 0.5f, 0), sight);
}
