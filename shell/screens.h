#pragma once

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
