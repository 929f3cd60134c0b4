/*
 * Tints or darkens the whole HUD with one flat quad.
 */
#include "shell/overlay.h"

#include <SFML/OpenGL.hpp>

void DrawOverlay(float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Unbinding the texture keeps the quad a plain colour.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(640, 0);
    glVertex2i(640, 480);
    glVertex2i(0, 480);
    glEnd();
    glEnable(GL_DEPTH_TEST);
}
