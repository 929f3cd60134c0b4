/*
 * Holds the player's body, view and stats, and their per-frame rules. The constructor runs
 * statsInit before ResetBody, since ResetBody fills hp from st_maxhp. Each frame statStep ages
 * buffs, regenerates magic and runs down the attack cooldown. CheckLevelUp walks the level table
 * one step at a time, Hit and GetDamageNum turn stats into damage, and AimView derives the view
 * vector that PointInView tests against.
 */
#include "game/player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/input.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Sprite.h"

namespace {

struct LevelStep {
    int xp;
    int maxhp;
    // The stat this step raises, as a pointer to member.
    int tPlayer::*stat;
    const char* message;
};

// Level-ups by the level reached so far; each raises one stat by 1.
const LevelStep kLevels[] = {
    {200, 40, &tPlayer::st_atkspeed_v, "LEVEL UP! ATKSPEED +1, MAX HP +40!"},
    {800, 20, &tPlayer::st_def_v, "LEVEL UP! DEF +1, MAX HP +20!"},
    {1400, 40, &tPlayer::st_atk_v, "LEVEL UP! ATK +1, MAX HP +40!"},
};
const int kLevelCount = sizeof(kLevels) / sizeof(kLevels[0]);

}  // namespace

tPlayer::tPlayer() {
    statsInit();
    ResetBody();
    spr_wep_fist_left = new Sprite("FistL", 1);
    spr_wep_fist_right = new Sprite("FistR", 1);
    spr_wep_sword = new Sprite("Sword", 1);
    spr_wep_staff = new Sprite("Staff", 1);
    spr_wep_staff_atk = new Sprite("StaffFire", 1);
    font = new Sprite("font_sylfaen", 97);
    font->w = 20;  // the glyph advance of Engine::Print
    font->SetSpeed(0);
}

tPlayer::~tPlayer() {
    delete spr_wep_fist_left;
    delete spr_wep_fist_right;
    delete font;
    delete spr_wep_staff;
    delete spr_wep_staff_atk;
    delete spr_wep_sword;
}

void tPlayer::ResetBody() {
    fx_r = fx_g = fx_b = fx_a = 0;
    damage = 20;
    x = 30;
    y = 0;
    z = -17;
    rx = 90;
    ry = 0;
    rz = 0;
    g_sid = 0;
    mx = 320;
    my = 240;
    mouse_speed = 25;
    water_offset = 0;
    // Goes through the input source in use, so scripted input receives it too.
    SetMousePosition(320, 240);
    bob_offset = bob_count = grav = 0;
    weapon_current = weapon_next = 1;
    swapWep = false;
    lwep_offset = rwep_offset = 0;
    attacking = 0;
    alternate = 1;
    kpQ = kpE = kpF = false;
    mp = 0;
    // Uses the current maximum, so a restart keeps the health gained from level-ups.
    hp = st_maxhp;
    hurt = 0;
    hasWon = false;
}

void tPlayer::reInit() { ResetBody(); }

void tPlayer::statsInit() {
    st_maxhp = 100;
    mspcounter = 0;
    st_speed_v = 2;
    st_atkspeed_v = 2;
    st_msp_v = st_agi_v = st_acc_v = st_atk_v = st_def_v = 1;
    for (int* buff : {&st_speed_b, &st_speed_t, &st_atkspeed_b, &st_atkspeed_t, &st_def_b,
                      &st_def_t, &st_atk_b, &st_atk_t, &st_acc_b, &st_acc_t, &st_agi_b,
                      &st_agi_t, &st_msp_b, &st_msp_t})
        *buff = 0;
    atkcooldown = 0;
}

void tPlayer::statStep() {
    struct Buff {
        int* b;
        int* t;
    };
    for (const Buff& buff : {Buff{&st_speed_b, &st_speed_t}, Buff{&st_atkspeed_b, &st_atkspeed_t},
                             Buff{&st_def_b, &st_def_t}, Buff{&st_atk_b, &st_atk_t},
                             Buff{&st_acc_b, &st_acc_t}, Buff{&st_agi_b, &st_agi_t},
                             Buff{&st_msp_b, &st_msp_t}}) {
        // A bonus lasts while its timer counts down and is cleared on the first step that finds
        // the timer at 0: a timer of 600 keeps it for 600 steps and clears it on the 601st.
        if (*buff.t > 0)
            --*buff.t;
        else
            *buff.b = 0;
    }

    // With st_msp_v 1 and no bonus, the counter reaches 100 after 100 frames, and the next frame
    // resets it and adds 1 magic, up to 100.
    if (mspcounter <= 99) {
        mspcounter += st_msp_v + st_msp_b;
    } else {
        mspcounter = 0;
        if (mp <= 99) ++mp;
    }

    // At attack speed 2, the 100 that Attack sets runs out in 50 frames.
    if (atkcooldown > 0)
        atkcooldown -= st_atkspeed_v + st_atkspeed_b;
    else
        atkcooldown = 0;
}

void tPlayer::CheckLevelUp() {
    if (lvl < 0 || lvl >= kLevelCount) return;
    const LevelStep& step = kLevels[lvl];
    if (xp < step.xp) return;
    // Surplus experience carries over: 250 at level 0 leaves 50 at level 1, with max health 140
    // and attack speed 3.
    xp -= step.xp;
    ++lvl;
    Engine::GetEngine().SetSTMessage(step.message, 200, true, false);
    st_maxhp += step.maxhp;
    this->*step.stat += 1;
}

int tPlayer::XpForNextLevel() const {
    return (lvl >= 0 && lvl < kLevelCount) ? kLevels[lvl].xp : 0;
}

void tPlayer::Hit(int dmg) {
    const int dodge = (st_agi_v + st_agi_b) * 10;
    // Agility 1 gives a dodge of 10, and 5 > rand() % 100 holds for 5 of the 100 remainders: a 5
    // percent dodge, 5 more for each agility point.
    if (dodge / 2 > std::rand() % 100) return;
    Assets::PlaySound(5);
    hp += (st_def_v + st_def_b) - dmg;
    // Only a hit the player survives starts the hurt flash; a fatal one ends the swing.
    if (hp > 0)
        hurt = 10;
    else
        attacking = 0;
}

int tPlayer::GetDamageNum() {
    // Truncates: damage 20 at attack 1 gives 6, and at attack 3 gives 20.
    const int dmg = static_cast<int>(damage * ((st_atk_v + st_atk_b) / 3.0));
    std::printf("DMG: %d\n", dmg);
    return dmg;
}

float tPlayer::DistanceToSQR(float px, float py) const {
    const float dx = px - x;
    const float dz = py - z;
    return dx * dx + dz * dz;
}

bool tPlayer::PointInView(float px, float py) const {
    const float nx = px - (x - 0.5f);
    const float nz = py - (z + 0.5f);
    return pvx * nx + pvy * 1.0f + pvz * nz >= 0;
}

MXVector tPlayer::Eye() const {
    const PlanPoint centre = CentreFromCorner(x, z);
    return MXVector(centre.x, y + bob_offset - water_offset + 2, centre.z);
}

Cell tPlayer::StandingCell() const {
    const PlanPoint centre = CentreFromCorner(x, z);
    return CellUnder(centre.x, centre.z);
}

void tPlayer::AimView() {
    // With the angle factor, rx 90 is about 1.62 radians, so pvy comes out near -0.05 rather than
    // 0.
    pvx = static_cast<float>(-std::cos(ry * kAngleFactor));
    pvy = static_cast<float>(std::cos(rx * kAngleFactor));
    pvz = static_cast<float>(-std::sin(ry * kAngleFactor));
}
