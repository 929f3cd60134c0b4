#include "tests/pilot/steer.h"

#include <algorithm>

#include "game/enemy.h"
#include "game/player.h"

namespace {

const double kPi = 3.14159265358979323846;
// One whole turn of the player's yaw: its degrees are not the usual ones.
const double kTurn = 2 * kPi / kAngleFactor;
const float kMouseFactor = 0.003125f;  // as mouse look scales a pixel

}  // namespace

const WalkKeys kWalkCombos[8] = {
    {true, false, false, false}, {false, true, false, false}, {false, false, true, false},
    {false, false, false, true}, {true, false, true, false},  {true, false, false, true},
    {false, true, true, false},  {false, true, false, true},
};

Vec2 PlayerCentre(const tPlayer& p) { return {p.x + 0.5f, 0.5f - p.z}; }

Vec2 EnemyCentre(const Enemy& e) { return {e.pos.x + 0.5f, e.pos.z + 0.5f}; }

// Walking forward moves the centre by (-cos a, sin a) in grid space, a = yaw x factor.
double YawToward(Vec2 d) { return std::atan2(d.r, -d.c) / kAngleFactor; }

double YawError(double target, double yaw) {
    double e = std::fmod(target - yaw, kTurn);
    if (e > kTurn / 2) e -= kTurn;
    if (e < -kTurn / 2) e += kTurn;
    return e;
}

// Mouse look adds mouse_speed x (mx - 320) x factor to the yaw.
int MouseOffsetFor(const tPlayer& p, double delta, int limit) {
    const double px = delta / (p.mouse_speed * kMouseFactor);
    return static_cast<int>(std::lround(std::clamp(px, -double(limit), double(limit))));
}

// The same sums as the player's walking, without the walls.
Vec2 WalkStep(const tPlayer& p, WalkKeys k) {
    const float s = (p.st_speed_v + p.st_speed_b) / 10.0f * 0.5f;
    const double a = p.ry * kAngleFactor;
    Vec2 step;
    auto add = [&step](double vx, double vz) {
        step.c -= static_cast<float>(vx);
        step.r -= static_cast<float>(vz);
    };
    if (k.w) add(std::cos(a) * s, -std::sin(a) * s);
    if (k.s) add(-std::cos(a) * s, std::sin(a) * s);
    int t = (static_cast<int>(p.ry) % 360 + 90) % 360;
    if (t < 0) t += 360;
    const double b = t * kAngleFactor;
    const float r = (k.w || k.s) ? s / 2 : s;
    if (k.a) add(-std::cos(b) * r, std::sin(b) * r);
    if (k.d) add(std::cos(b) * r, -std::sin(b) * r);
    return step;
}

WalkKeys KeysToward(const tPlayer& p, Vec2 dir) {
    const float len = Length(dir);
    WalkKeys best;
    float bestCos = -2;
    for (const WalkKeys& k : kWalkCombos) {
        const Vec2 step = WalkStep(p, k);
        const float cosine = Dot(step, dir) / (Length(step) * len + 1e-9f);
        if (cosine > bestCos) {
            bestCos = cosine;
            best = k;
        }
    }
    return best;
}
