// The player's frame: input, turning, walking with collision, the floor, cell effects and
// the death screen.
#include <cmath>
#include <cstdlib>

#include "game/grid.h"
#include "game/input.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "shell/shell.h"  // current_map_index, which a level exit sets
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"

namespace {

const float kMouseFactor = 0.003125f;  // 1/320 per pixel
const float kMaxPitch = 140;
const float kMaxFall = 0.35f;
const float kFloorReach = 2;  // highest floor a move may step up to, above the feet

const char* const kLavaMessages[10] = {
    "Hot stuff, lava.",
    "Verified. Lava is hot.",
    "You did something completely idiotic, and enjoyed it.",
    "No, there are no secrets hidden here...",
    "Fun fact: This stuff kills you. Instantly.",
    "Apply molten rock to face for instant HP reduction!",
    "I can't believe you just did that...",
    "You just -waltzed- right into that, didn't you?",
    "Next time, take the stairs.",
    "A hero doesn't afraid of deadly traps.",
};

// Outside the grid a lookup yields a plain floor at height 0 that does nothing.
_TSTile ReadCell(MXLMap& map, Cell at) {
    const _TSTile* cell = CellAt(map, at);
    return cell ? *cell : _TSTile{};
}

}  // namespace

void tPlayer::Update(MXLMap& map) {
    if (!Simulate(map)) {
        DeathView();
        return;
    }
    LookFrom(Eye());
    HudTexts();
}

bool tPlayer::Simulate(MXLMap& map) {
    statStep();
    CheckLevelUp();
    const sf::Vector2i mouse = MousePosition();
    mx = mouse.x;
    my = mouse.y;
    if (hp <= 0) {
        DeathStep(map);
        return false;
    }
    MouseLook();
    CatchShots();
    SelectItem();
    UseItem();
    TouchPickup();
    Walk(map);
    WeaponKeys();
    Attack();
    // The cell effects and the late easing work on the cell the moves ended in, even after
    // a teleport or a level change.
    const Cell at = StandingCell();
    const float base = FloorStep(map, at);
    CellEffects(map, at);
    LateEasing(base);
    AimView();
    SetMousePosition(320, 240);  // the next frame's mouse look measures from the centre
    return true;
}

void tPlayer::DeathStep(MXLMap& map) {
    if (water_offset < 1.0f) water_offset += 0.1f;
    AimView();
    SetMousePosition(320, 240);
    if (KeyDown(sf::Keyboard::Space)) {
        // The level builder revives the player and builds the same cells again.
        map.isLoaded = false;
        ++map.buildRequest;
    }
}

void tPlayer::MouseLook() {
    const float dx = (320 - mx) * kMouseFactor;
    const float dy = (240 - my) * kMouseFactor;
    if (dx != 0) ry -= mouse_speed * dx;
    if (dy != 0) rx -= mouse_speed * dy;
    if (rx < 0) rx = 0;
    if (rx > kMaxPitch) rx = kMaxPitch;
}

void tPlayer::CatchShots() {
    if (!g_tprojectiles) return;
    // Within reach of the player's corner; only the first shot there counts, even when it
    // is one of the player's own.
    t_projectile* shot = g_tprojectiles->IsHit(WorldToRowSpace(MXVector(x, y, z)), 1.0f);
    if (!shot || shot->owner == 0) return;
    Hit(shot->damage);
    shot->lifetime = 0;
}

void tPlayer::Walk(MXLMap& map) {
    const float s = (st_speed_v + st_speed_b) / 10.0f * 0.5f;
    const double a = ry * kAngleFactor;
    if (KeyDown(sf::Keyboard::W)) {
        bob_count += 0.175f;
        TryMove(map, static_cast<float>(std::cos(a) * s), static_cast<float>(-std::sin(a) * s));
    }
    if (KeyDown(sf::Keyboard::S)) {
        bob_count += 0.175f;
        TryMove(map, static_cast<float>(-std::cos(a) * s), static_cast<float>(std::sin(a) * s));
    }
    // The strafe angle is taken in whole degrees, so it is not quite square to the view.
    int t = (TruncToInt(ry) % 360 + 90) % 360;
    if (t < 0) t += 360;
    const double b = t * kAngleFactor;
    if (KeyDown(sf::Keyboard::A)) {
        bob_count += 0.1f;
        const bool running = KeyDown(sf::Keyboard::W) || KeyDown(sf::Keyboard::S);
        const float r = running ? s / 2 : s;
        TryMove(map, static_cast<float>(-std::cos(b) * r), static_cast<float>(std::sin(b) * r));
    }
    if (KeyDown(sf::Keyboard::D)) {
        bob_count += 0.1f;
        const bool running = KeyDown(sf::Keyboard::W) || KeyDown(sf::Keyboard::S);
        const float r = running ? s / 2 : s;
        TryMove(map, static_cast<float>(std::cos(b) * r), static_cast<float>(-std::sin(b) * r));
    }
}

// The candidate position is (x - vx, z + vz). Each axis is tested on its own from the
// position before the move, so the player slides along walls.
void tPlayer::TryMove(MXLMap& map, float vx, float vz) {
    const float ox = x;
    const float oz = z;
    if (vz < 0) {
        if (CanEnter(map, ox + 0.5f, 1.25f - oz + vz)) z += vz;
    } else if (vz > 0) {
        if (CanEnter(map, ox + 0.5f, -oz - 0.25f + vz)) z += vz;
    }
    if (vx < 0) {
        if (CanEnter(map, ox - vx + 1.25f, 0.5f - oz)) x -= vx;
    } else if (vx > 0) {
        if (CanEnter(map, ox - vx - 0.25f, 0.5f - oz)) x -= vx;
    }
}

bool tPlayer::CanEnter(MXLMap& map, float col, float row) const {
    if (!map.place_free(MapPixel(col), MapPixel(row))) return false;
    return y + kFloorReach >= ReadCell(map, {TruncToInt(col), TruncToInt(row)}).e - 32;
}

float tPlayer::FloorStep(MXLMap& map, Cell at) {
    const int e = ReadCell(map, at).e;
    const float base = static_cast<float>(FloorBase(e));
    if (y > e - 32) {
        if (grav < kMaxFall)
            grav += 0.01f;
        else
            grav = kMaxFall;
        y -= grav;
    } else if (std::fabs(y - base) < 2) {
        // Eases onto the floor; grav keeps its value until a hard landing below.
        if (y < base) y += 0.05f;
        if (y > base) y -= 0.05f;
    } else {
        y = static_cast<float>(e - 32);
        grav = 0;
    }
    bob_offset = std::sin(bob_count) / 8;
    return base;
}

void tPlayer::CellEffects(MXLMap& map, Cell at) {
    // Each test reads the cell anew: a level exit replaces the whole grid.
    _TSTile cell = ReadCell(map, at);
    if (cell.col == 11) {
        const PlanPoint target = CellCorner({cell.lo, cell.hi});
        x = target.x;
        z = target.z;
        const _TSTile arrival = ReadCell(map, StandingCell());
        y = static_cast<float>(arrival.e - 32);
        ry += arrival.lo;
    }

    cell = ReadCell(map, at);
    if (cell.col == 10) {
        map.Load(Assets::GetLevel(cell.lo));
        current_map_index = cell.lo;
    }

    cell = ReadCell(map, at);
    if (cell.col == 4 || cell.col == 8) {
        fx_r = 0.8f;
        fx_g = 0;
        fx_b = 0;
        fx_a = 0.8f;
        hp = 0;
        Engine::GetEngine().SetSTMessage(kLavaMessages[std::rand() % 10], 200, false, false);
    }

    cell = ReadCell(map, at);
    if (cell.col == 3 || cell.col == 7) {
        if (water_offset < 1.5f) water_offset += 0.25f;
    } else {
        if (water_offset > 0) water_offset -= 0.25f;
    }

    _TSTile* trigger = CellAt(map, at);
    if (trigger && trigger->hi == 101) {
        Assets::PlaySound(trigger->lo);
        trigger->hi = 0;  // once per load of the map
    }
}

void tPlayer::LateEasing(float base) {
    if (std::fabs(y - base) < 2) {
        if (y < base) y += 0.2f;
        if (y > base) y -= 0.2f;
    }
}
