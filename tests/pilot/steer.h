#pragma once
// The pilot's geometry: places in grid space (column, row), where a cell's integer part is
// its column and row, and the mouse and walking keys that turn and move the player there.
#include <cmath>

class tPlayer;
class Enemy;

struct Vec2 {
    float c = 0, r = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.c + b.c, a.r + b.r}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.c - b.c, a.r - b.r}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.c * k, a.r * k}; }
inline float Dot(Vec2 a, Vec2 b) { return a.c * b.c + a.r * b.r; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// The centre the game walks and finds cells with: (x + 0.5, 0.5 - z).
Vec2 PlayerCentre(const tPlayer& p);
// An enemy's corner shifted like the player's, so that distances between centres are the
// distances between corners the enemies measure.
Vec2 EnemyCentre(const Enemy& e);

// The yaw that looks along `d`, in the player's degrees.
double YawToward(Vec2 d);
// target - yaw, brought into half a turn either way.
double YawError(double target, double yaw);
// The mouse position, as an offset from the window centre, that turns the player by
// `delta` of its degrees in one frame; at most `limit` pixels, as a hand moves a mouse.
int MouseOffsetFor(const tPlayer& p, double delta, int limit);

// Walking keys held in one frame.
struct WalkKeys {
    bool w = false, s = false, a = false, d = false;
    bool any() const { return w || s || a || d; }
};
// The eight ways the keys walk: W, S, A, D and W or S with A or D.
extern const WalkKeys kWalkCombos[8];

// How far the keys carry the player in one frame, walls aside, with its speed and yaw.
Vec2 WalkStep(const tPlayer& p, WalkKeys k);
// The keys among the eight combinations whose step leads closest along `dir` (any length).
WalkKeys KeysToward(const tPlayer& p, Vec2 dir);
