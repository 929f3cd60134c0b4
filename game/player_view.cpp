// What the player shows: the camera, the weapon view, the HUD texts and the listener.
#include <GL/glu.h>

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/OpenGL.hpp>
#include <cstdio>
#include <string>

#include "game/grid.h"
#include "game/player.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Sprite.h"

namespace {

std::string StatText(const char* label, int value, int buff, int timer) {
    char text[64];
    if (buff > 0)
        std::snprintf(text, sizeof text, "%s%d+%d(%ds)", label, value, buff, timer / 60);
    else
        std::snprintf(text, sizeof text, "%s%d", label, value);
    return text;
}

// A view offset drifting back to rest.
int TowardRest(int offset) {
    if (offset > 32) return offset - 16;
    if (offset < -32) return offset + 16;
    return 0;
}

// The library keeps its audio device open only while a sound object exists; without one
// there is nothing to place, and a listener call would only report errors.
bool SoundsExist() {
    for (const sf::Sound* sound : Assets::ls_sounds)
        if (sound) return true;
    return false;
}

int BaseDamage(int weapon) {
    switch (weapon) {
    case 0: return 10;  // fists
    case 1: return 20;  // sword
    default: return 0;  // the staff hurts only through its spells
    }
}

}  // namespace

void tPlayer::LookFrom(const MXVector& eye) const {
    gluLookAt(eye.x, eye.y, eye.z, static_cast<double>(eye.x + pvx),
              static_cast<double>(eye.y + pvy), static_cast<double>(eye.z + pvz), 0, 1, 0);
}

void tPlayer::SetViewPoint() {
    glLoadIdentity();
    AimView();
    LookFrom(Eye());
}

void tPlayer::DeathView() const {
    MXVector eye = Eye();
    eye.y -= hurt;  // the view drops with the last hit
    LookFrom(eye);
    Engine::SetFont(font);
    Engine::Print(187, 30, "You were slain...", 1, 1, 1);
    Engine::SetFontDefault();
    Engine::Print(207, 100, "Press the Spacebar to try again", 1, 1, 1);
    Engine::Print(231, 110, "Press Escape to give up", 1, 1, 1);
}

void tPlayer::HudTexts() const {
    Engine::SetFont(font);
    Engine::Print(30, 428, std::to_string(hp), 1, 1, 1);
    Engine::Print(140, 428, std::to_string(mp), 1, 1, 1);
    Engine::SetFontDefault();

    if (SoundsExist()) {
        sf::Listener::setPosition(x, y, z);
        sf::Listener::setDirection(pvx, pvy, pvz);
    }

    Engine::Print(412, 421, StatText("ATK:", st_atk_v, st_atk_b, st_atk_t), 1, 1, 1);
    Engine::Print(412, 431, StatText("DEF:", st_def_v, st_def_b, st_def_t), 1, 1, 1);
    Engine::Print(412, 441, StatText("ATKSPD:", st_atkspeed_v, st_atkspeed_b, st_atkspeed_t), 1,
                  1, 1);
    Engine::Print(412, 451, std::to_string(xp) + "/" + std::to_string(XpForNextLevel()), 1, 1, 1);
}

void tPlayer::StepWeapon() {
    if (attacking > 0) {
        --attacking;
        if (rwep_offset >= -95) rwep_offset -= 16;
        if (lwep_offset <= 31) lwep_offset += 4;
    } else if (!swapWep) {
        rwep_offset = TowardRest(rwep_offset);
        lwep_offset = TowardRest(lwep_offset);
    }

    if (swapWep) {
        // The old weapon sinks out of view, the new one is exchanged there and comes back.
        if (rwep_offset > 255) {
            weapon_current = weapon_next;
            damage = BaseDamage(weapon_current);
            swapWep = false;
        } else {
            rwep_offset += 16;
            lwep_offset += 16;
        }
    }
}

std::vector<tPlayer::WeaponPiece> tPlayer::WeaponPose() const {
    const float b = bob_offset;
    const float r = static_cast<float>(rwep_offset);
    const float l = static_cast<float>(lwep_offset);
    switch (weapon_current) {
    case 0:
        // The punching fist follows rwep_offset, the other one lwep_offset.
        if (alternate == 0)
            return {{spr_wep_fist_left, -32, TruncToInt(l + 242 + 10 * b)},
                    {spr_wep_fist_right, TruncToInt(1.5f * r + 416), TruncToInt(r + 242 + 10 * b)}};
        return {{spr_wep_fist_left, TruncToInt(-32 - 1.5f * r), TruncToInt(r + 242 + 10 * b)},
                {spr_wep_fist_right, 416, TruncToInt(l + 242 + 10 * b)}};
    case 1:
        return {{spr_wep_sword, TruncToInt(416 - 40 * b + 2 * r),
                 TruncToInt(rwep_offset / 2 + 202 + 40 * b)}};
    case 2:
        return {{attacking > 0 ? spr_wep_staff_atk : spr_wep_staff, 192,
                 TruncToInt(rwep_offset / 8 + 192 + 40 * b)}};
    default:
        return {};
    }
}

void tPlayer::RenderWeapon() {
    StepWeapon();
    for (const WeaponPiece& piece : WeaponPose()) piece.sprite->Draw(piece.x, piece.y);
}
