#pragma once
#include <vector>

#include "engine_ext/mxmath.h"
#include "game/grid.h"

class MXLMap;
class Sprite;

// Degrees to radians as the player turns, moves and aims: deliberately not pi / 180, the
// feel of the controls and the strafe angle depend on it.
constexpr double kAngleFactor = 3.24145 / 180.0;

// The one player. World coordinates: x is the column, y is up (the feet), z is minus the
// row; the position is the corner of the player's cell, its centre is at x + 0.5, z + 0.5.
class tPlayer {
public:
    float x = 30, y = 0, z = -17;
    float rx = 90;  // pitch in degrees, 0 (up) to 140 (down); 90 is almost level
    float ry = 0;   // yaw in degrees, unbounded
    float rz = 0;   // roll; never changes, kept for the save file
    // View vector: (-cos(ry), cos(rx), -sin(ry)) in the angle factor's radians.
    float pvx = 0, pvy = 0, pvz = 0;
    int mx = 320, my = 240;  // mouse position in window pixels, read every frame
    int damage = 20;         // base damage of the weapon in hand
    int g_sid = 0;           // never changes, kept for the save file
    float mouse_speed = 25;
    float bob_offset = 0;    // walking bob, sin(bob_count) / 8
    float bob_count = 0;
    int weapon_current = 1;  // 0 fists, 1 sword, 2 staff
    int weapon_next = 1;
    bool swapWep = false;    // a weapon change is under way
    int attacking = 0;       // frames left of the current swing
    int lwep_offset = 0, rwep_offset = 0;  // weapon view offsets in HUD pixels
    float water_offset = 0;  // eye lowering in water and when dying
    float grav = 0;          // falling speed
    bool kpQ = false, kpE = false, kpF = false;  // held flags of the item keys
    int atkcooldown = 0;     // a new swing needs 0
    bool hasWon = false;

    int st_maxhp = 100;
    int st_speed_v = 2, st_speed_b = 0, st_speed_t = 0;
    int st_atkspeed_v = 2, st_atkspeed_b = 0, st_atkspeed_t = 0;
    int st_def_v = 1, st_def_b = 0, st_def_t = 0;
    int st_atk_v = 1, st_atk_b = 0, st_atk_t = 0;
    int st_acc_v = 1, st_acc_b = 0, st_acc_t = 0;
    int st_agi_v = 1, st_agi_b = 0, st_agi_t = 0;
    int st_msp_v = 1, st_msp_b = 0, st_msp_t = 0;
    int mspcounter = 0;
    int alternate = 1;  // which fist punches next

    Sprite* spr_wep_fist_right = nullptr;
    Sprite* spr_wep_fist_left = nullptr;
    Sprite* spr_wep_sword = nullptr;
    Sprite* spr_wep_staff = nullptr;
    Sprite* spr_wep_staff_atk = nullptr;
    Sprite* font = nullptr;  // death screen and the health and magic numbers

    int hp = 100;  // 0 or less is dead
    int mp = 0;    // 0 to 100
    int hurt = 0;  // hurt-flash frames left
    int xp = 0;    // experience towards the next level
    int lvl = 0;   // 0 to 3
    float fx_r = 0, fx_g = 0, fx_b = 0, fx_a = 0;  // screen flash

    // Needs the weapon and font images registered; moves the cursor to the window centre.
    tPlayer();
    ~tPlayer();
    tPlayer(const tPlayer&) = delete;
    tPlayer& operator=(const tPlayer&) = delete;

    // Restart after death: body, view, weapon, health and magic anew; level, experience
    // and stats are kept.
    void reInit();
    void statsInit();
    // One frame of buff timers, magic regeneration and the attack cooldown.
    void statStep();
    // At most one level per call.
    void CheckLevelUp();
    // Experience the next level needs; 0 from level 3 on.
    int XpForNextLevel() const;

    void Hit(int damage);
    int GetDamageNum();
    float DistanceToSQR(float px, float py) const;
    bool PointInView(float px, float py) const;
    // The eye: over the centre, 2 units above the feet, with the bob and the water lowering.
    MXVector Eye() const;
    // The cell the player stands in: the one its centre lies over.
    Cell StandingCell() const;

    // One frame of the player: Simulate, then the camera and the HUD texts (or the death
    // screen's camera and texts). Expects the modelview matrix reset by Engine::go3D.
    void Update(MXLMap& map);
    // The frame's logic without drawing: input, movement, cell effects, the death screen's
    // steps. Returns false while the player is dead (the frame ends there).
    bool Simulate(MXLMap& map);

    void SetViewPoint();
    void RenderWeapon();

    // One frame of the swing, the return to rest and the weapon change.
    void StepWeapon();
    struct WeaponPiece {
        Sprite* sprite;
        int x, y;
    };
    // Where the weapon in hand is drawn in this pose: one piece, or two for the fists.
    std::vector<WeaponPiece> WeaponPose() const;
    // Health and magic numbers, stat and experience texts, and the audio listener.
    void HudTexts() const;

private:
    void ResetBody();
    void AimView();
    void LookFrom(const MXVector& eye) const;

    void DeathStep(MXLMap& map);
    void DeathView() const;
    void MouseLook();
    void CatchShots();
    void SelectItem();
    void UseItem();
    void TouchPickup();
    void Walk(MXLMap& map);
    void TryMove(MXLMap& map, float vx, float vz);
    bool CanEnter(MXLMap& map, float col, float row) const;
    void WeaponKeys();
    void Attack();
    void CastRune();
    float FloorStep(MXLMap& map, Cell at);
    void CellEffects(MXLMap& map, Cell at);
    void LateEasing(float base);
};
