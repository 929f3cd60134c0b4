#pragma once

class Engine;
class Sprite;
struct ShellState;

// Where the credits stand. Kept for the whole run and never reset: a second win in the
// same run goes straight to the roll, where the first one was left.
struct CreditsState {
    int phase = 0;            // 0 the congratulation page, 1 the credit roll
    int fade = 0;             // 1 while the page fades to black before the roll
    float yoffset = 240.0f;   // scroll position of the roll in the menu space
};

// The roll stops here: "THE END..." then rests in the middle of the menu space.
constexpr float kRollEnd = -266.0f;

// What a credits frame shows.
struct CreditsShown {
    bool page = false;
    bool roll = false;
};

// The frame loop's credits branch, run every frame while the player has won: the rules of
// the frame (CreditsFrame), then the page or the roll drawn and presented.
void CreditsScreen(ShellState& s);

// Queues the texts of what the frame shows, the page's or the roll's, in the two fonts
// (the half-size title font and the display font), which must outlive the frame.
void QueueCreditsTexts(const CreditsShown& shown, float yoffset, Sprite& half, Sprite& display);

// The rules of one credits frame without drawing: on the first credits frame of the run the
// end music and the bonus texts; the fade-in; the shell flags that lead to the title menu
// once the credits end; then the page or the roll (creditsLoop).
CreditsShown CreditsFrame(ShellState& s, bool space);

// The congratulation page and the credit roll: Space on the page fades to black and starts
// the roll; Space during the roll clears icflag, which ends the credits.
CreditsShown creditsLoop(Engine& engine, CreditsState& c, bool space, bool& icflag);
