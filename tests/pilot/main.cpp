// Plays the whole episode in the real game: its start-up, frame loop and shut-down, with
// the pilot at the keys and the mouse and no frame limit. Run in the game's data folder
// under an X server; screenshots go into the folder given as the argument. Exits 0 when
// the pilot has got from the intro through every level and the credits back to the title
// menu, 1 with a report when it died, got stuck or ran out of time. PILOT_TRACE set in the
// environment prints what the pilot saw and did in every frame.
#include <chrono>
#include <cstdio>

#include "game/input.h"
#include "shell/shell.h"
#include "talmoor/engine/Engine.h"
#include "tests/pilot/pilot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SHOTS_FOLDER\n", argv[0]);
        return 2;
    }
    const auto begin = std::chrono::steady_clock::now();
    ShellState s;
    StartUp(s);
    sf::RenderWindow& window = s.engine->GetRenderContext();
    window.setFramerateLimit(0);  // full speed: the game counts frames, not time

    Pilot pilot(s, argv[1]);
    InputSource* previous = SetInputSource(&pilot);
    Pilot::Verdict verdict = Pilot::Verdict::Going;
    long frames = 0;
    while (s.engine->IsRunning() && verdict == Pilot::Verdict::Going) {
        pilot.BeforeFrame();
        RunFrame(s);
        verdict = pilot.AfterFrame();
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("[PILOT] %ld frames in %.1f s (%.0f frames a second); by level:", frames, seconds,
                frames / seconds);
    for (long f : pilot.LevelFrames()) std::printf(" %ld", f);
    std::printf("\n");
    if (verdict != Pilot::Verdict::Done)
        std::fprintf(stderr, "FAIL: %s\n", verdict == Pilot::Verdict::Failed
                                               ? pilot.Report().c_str()
                                               : "the window closed before the end");
    window.close();
    SetInputSource(previous);
    ShutDown(s);
    return verdict == Pilot::Verdict::Done ? 0 : 1;
}
