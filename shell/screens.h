#pragma once
#include <vector>

#include "game/cell_sight.h"

struct ShellState;

// One frame of each screen; every screen ends its frame with Engine::Render.
void IntroScreen(ShellState& s);
void HelpPages(ShellState& s);
void OptionsScreen(ShellState& s);
void TitleMenu(ShellState& s);
void PauseMenu(ShellState& s);
void InGameView(ShellState& s);

// The sky plane of the in-game view, in the world's camera.
void DrawSky(const ShellState& s);

// The world of the in-game view after the updates, each part in its camera: the sky, the
// cells (in the camera the player's update set), the enemies and the doors (from the
// player's eye). `doorSolids` are what the closed doors fill. Returns what the cells hide
// for what is drawn after them in the player's camera.
CellSight DrawWorld(ShellState& s, const std::vector<CellSpan>& doorSolids);
