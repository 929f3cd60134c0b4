/*
 * Draws the HUD strip at (0, 400) and scissors the window above it when an opaque strip reaches
 * the bottom.
 */
#include "shell/hud.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>

#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/Sprite.h"

namespace {
const int kHudX = 0, kHudY = 400;
const int kSpaceWidth = 640, kSpaceHeight = 480;
}  // namespace

void DrawHudStrip(Sprite& hud) { hud.Draw(kHudX, kHudY); }

void ClipAboveHudStrip(const Sprite& hud, const Engine& engine) {
    const int left = kHudX - hud.ox, top = std::max(0, kHudY - hud.oy);
    const bool covers = hud.image && hud.image->IsOpaque() && hud.alpha >= 1 && left <= 0 &&
                        left + hud.w >= kSpaceWidth && top + hud.h >= kSpaceHeight;
    if (!covers || top >= kSpaceHeight) return;
    // Only rows whose every pixel the strip covers.
    const int rows = (kSpaceHeight - top) * engine.iheight / kSpaceHeight;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, rows, engine.iwidth, engine.iheight - rows);
}
