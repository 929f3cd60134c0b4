#pragma once

class Engine;
class Sprite;

// The HUD strip across the bottom of the in-game view, in the 640 by 480 space.
void DrawHudStrip(Sprite& hud);

// Keeps the drawing that follows (the 3D view) off the window rows that the HUD strip,
// drawn later in the frame, paints over opaquely: their pixels would never be seen. Clips
// nothing when the strip lets anything show through. The caller switches the scissor test
// off again before the 2D drawing.
void ClipAboveHudStrip(const Sprite& hud, const Engine& engine);
