#include "game/projectiles.h"

#include <SFML/OpenGL.hpp>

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

t_projectile::~t_projectile() { delete sprite; }

tProjectiles::~tProjectiles() {
    for (t_projectile* p : ls_p) delete p;
}

void tProjectiles::Add(Projectile* p) { ls_p.push_back(p); }

Projectile* tProjectiles::IsHit(MXVector c, float r) {
    for (t_projectile* p : ls_p) {
        const float dx = c.x - p->pos.x;
        const float dz = c.z - p->pos.z;
        if (dx * dx + dz * dz < r * r) return p;
    }
    return nullptr;
}

void tProjectiles::Update(MXLMap& map, MXVector) {
    std::vector<t_projectile*> flying;
    flying.reserve(ls_p.size());
    for (t_projectile* p : ls_p) {
        if (p->lifetime <= 0) {
            delete p;
            continue;
        }
        flying.push_back(p);
        --p->lifetime;
        p->pos += p->vel * p->speed;
        if (!map.place_free_ni(TruncToInt(p->pos.x * 16.0f), TruncToInt(p->pos.z * 16.0f)))
            p->lifetime = 0;
        // One flight sound follows the last enemy shot moved.
        if (p->owner == 1) Assets::PlaySound3D(8, MXVector(p->pos.x, p->pos.y, -p->pos.z));
    }
    ls_p.swap(flying);
}

void tProjectiles::Render() {
    for (t_projectile* p : ls_p) {
        p->sprite->Step();
        p->sprite->Bind();
        const TexRect t = p->sprite->Pick();

        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const MXVector right(m[0], m[4], m[8]);
        const MXVector up(m[1], m[5], m[9]);
        const MXVector centre(p->pos.x, p->pos.y + 0.5f, -p->pos.z);

        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2d(t.Left, t.Bottom);
        glVertex3dv((centre - (right + up) * 0.5f).v().data());
        glTexCoord2d(t.Right, t.Bottom);
        glVertex3dv((centre + (right - up) * 0.5f).v().data());
        glTexCoord2d(t.Left, t.Top);
        glVertex3dv((centre + (up - right) * 0.5f).v().data());
        glTexCoord2d(t.Right, t.Top);
        glVertex3dv((centre + (right + up) * 0.5f).v().data());
        glEnd();
    }
}
