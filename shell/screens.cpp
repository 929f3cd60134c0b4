#include "shell/screens.h"

#include "shell/shell.h"
#include "talmoor/engine/Engine.h"

void IntroScreen(ShellState& s) {
    s.engine->Fade();
    s.engine->Render();
}

void HelpPages(ShellState& s) { s.engine->Render(); }
void OptionsScreen(ShellState& s) { s.engine->Render(); }
void TitleMenu(ShellState& s) { s.engine->Render(); }
void PauseMenu(ShellState& s) { s.engine->Render(); }
void InGameView(ShellState& s) { s.engine->Render(); }
