/*
 * Draws sprite frames on quads turned toward the camera. DrawFacingSquare advances and binds the
 * sprite, reads the camera's right and up axes from the modelview matrix, and passes a quad of
 * half-size 0.5 to DrawQuadPart. DrawQuadPart skips the quad when the sight hides its extent in
 * plan. Billboard owns one grunt sprite, held still on frame 0.
 */
#include "game/billboard.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <array>
#include <cmath>

#include "game/gl_matrix.h"
#include "talmoor/engine/Sprite.h"

void DrawFacingSquare(Sprite& sprite, const MXVector& centre, const CellSight& sight) {
    sprite.Step();
    sprite.Bind();
    const TexRect t = sprite.Pick();

    const std::array<GLfloat, 16> m = CurrentMatrix(GL_MODELVIEW_MATRIX);
    // Rows 0 and 1 of the column-major modelview rotation hold the camera's right and up
    // directions in world space.
    const MXVector right(m[0], m[4], m[8]);
    const MXVector up(m[1], m[5], m[9]);

    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    DrawQuadPart(t, Sprite::FramePart(), centre, right, up, 0.5f, sight);
}

void DrawQuadPart(const TexRect& t, const Sprite::FramePart& part, const MXVector& centre,
                  const MXVector& right, const MXVector& up, float size, const CellSight& sight) {
    auto at = [&](float u, float v) {
        // A fraction from 0 to 1 maps to an offset from -size to size. For example, with size 0.5,
        // u = 0.25 gives -0.25 along right.
        return centre + right * (size * (2 * u - 1)) + up * (size * (2 * v - 1));
    };
    const float us[4] = {part.left, part.right, part.left, part.right};
    const float vs[4] = {part.bottom, part.bottom, part.top, part.top};
    MXVector corners[4];
    // The corners' bounding box in plan (x and z only) is what the hide test checks.
    float x0 = HUGE_VALF, z0 = HUGE_VALF, x1 = -HUGE_VALF, z1 = -HUGE_VALF;
    for (int k = 0; k < 4; ++k) {
        corners[k] = at(us[k], vs[k]);
        x0 = std::min(x0, corners[k].x);
        x1 = std::max(x1, corners[k].x);
        z0 = std::min(z0, corners[k].z);
        z1 = std::max(z1, corners[k].z);
    }
    if (sight.Hides(x0, z0, x1, z1)) return;
    // The strip goes bottom-left, bottom-right, top-left, top-right, matching the us and vs
    // entries.
    glBegin(GL_TRIANGLE_STRIP);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2d(t.Left + (t.Right - t.Left) * us[k], t.Bottom + (t.Top - t.Bottom) * vs[k]);
        glVertex3dv(corners[k].v().data());
    }
    glEnd();
}

Billboard::Billboard(const MXVector& position) : pos(position), spr(new Sprite("ENM_GRUNT", 1)) {
    spr->SetSpeed(0).SetFrame(0);
}

Billboard::~Billboard() { delete spr; }
