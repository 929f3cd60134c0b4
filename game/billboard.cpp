#include "game/billboard.h"

#include <SFML/OpenGL.hpp>

#include "talmoor/engine/Sprite.h"

void DrawFacingSquare(Sprite& sprite, const MXVector& centre) {
    sprite.Step();
    sprite.Bind();
    const TexRect t = sprite.Pick();

    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const MXVector right(m[0], m[4], m[8]);
    const MXVector up(m[1], m[5], m[9]);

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

Billboard::Billboard(const MXVector& position) : pos(position), spr(new Sprite("ENM_GRUNT", 1)) {
    spr->SetSpeed(0).SetFrame(0);
}

Billboard::~Billboard() { delete spr; }
