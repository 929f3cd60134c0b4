#pragma once
#include "engine_ext/mxmath.h"
#include "game/cell_sight.h"
#include "game/grid.h"

class MXLMap;
class Sprite;
class tPlayer;
struct _TSTile;

// hp of an enemy that the save loader found dead in the file: it pays no experience and
// drops no key again, and rests on its last death frame where its kind says so.
constexpr int kLoadedDead = -901;
// hp of a final boss whose death has signalled the win: it steps the fade no more.
constexpr int kWinMarker = -1337;

// One pose strip: image identifier, number of frames, animation speed.
struct PoseStrip {
    const char* ident;
    int frames;
    float speed;
};
// The five poses of a kind.
struct PoseSet {
    PoseStrip stand, walk, hit, dead, attack;
};

// Which row an eased chaser takes its floor from.
enum class FloorRow {
    Behind,  // (int)|0.5 - z|: half a cell toward row 0
    Ahead,   // (int)|-z - 0.5|: half a cell toward the higher rows
};

// Every hostile actor, and itself the grunt. Enemies live in row space: pos.x is the
// column, pos.y the height of the feet, pos.z the row (world z is -pos.z). pos is the
// corner of the spawn cell; the enemy is drawn over that cell's centre.
class Enemy {
   public:
    MXVector pos;
    float rotation = 0;     // nothing turns an enemy
    Sprite* spr = nullptr;  // the pose on show; one of the pose sprites below
    Sprite* stand = nullptr;
    Sprite* walk = nullptr;
    Sprite* attack = nullptr;
    Sprite* hit = nullptr;
    Sprite* dead = nullptr;
    bool isMoving = false;  // set by the first chase and never cleared: then idle is walking
    bool isAttacking = false;
    bool isHit = false;
    bool isDead = false;
    int hp = 0;   // 0 or less: dying or dead; see kLoadedDead and kWinMarker
    int atk = 0;  // frames left in the attack pose
    int atkmode = 0;
    int projtype = 0;
    int cooldown = 10;  // frames until the next strike or shot
    int hurt = 0;       // frames left in the hurt pose; also guards against the next swing
    int frame = 0;
    int type = 0;
    int soundrep = 0;  // frames until the next growl may sound

    // The grunt.
    Enemy(float x, float y, float z);
    virtual ~Enemy();
    Enemy(const Enemy&) = delete;
    Enemy& operator=(const Enemy&) = delete;

    // Where the enemy stands in the world: over the centre of the cell its corner pos keeps.
    PlanPoint Centre() const { return CentreFromCorner(pos.x, -pos.z); }

    // One frame of the enemy's behaviour.
    virtual void Update(tPlayer& player, MXLMap& map);
    // The pose on show as a camera-facing 3 by 3 quad standing on the feet, one animation
    // step; p's camera is placed again afterwards. Not drawn where `sight` (of the cells
    // drawn in that camera) hides it; the animation steps all the same.
    virtual void Render(tPlayer* p, const CellSight& sight);
    // Whether drawing the enemy before the cells' faces gives the same picture, so that
    // their fragments behind it are dropped unshaded: its pose blends to itself or to
    // nothing (every pixel wholly transparent or opaque), and nothing see-through is
    // drawn among the cells (`sight`) that could lie in front of it.
    bool DrawnBeforeCells(const CellSight& sight) const;

   protected:
    // The base part of every other kind; the kind's constructor calls Setup.
    Enemy();
    // The construction every kind shares: position, health, kind number and pose sprites.
    void Setup(float x, float y, float z, int health, int kind, const PoseSet& poses);

    // The steps the kinds' updates are made of.
    // Squared distance in the x/z plane between this enemy's corner and the player's.
    float DistanceSQR(const tPlayer& p) const;
    // Pays `xp` once when hp has run out and shows the death pose; true while dead (the
    // kind's dead action then runs and the update ends).
    bool DeathStep(tPlayer& p, int xp);
    // The first projectile within `radius`, when it is the player's, hurts this enemy.
    void ShotHit(float radius, int sound, int cooldownReset);
    enum class MeleeRule { Raw, Scaled };
    // The player's swing, while it lasts and unless the last one still shows.
    void MeleeHit(tPlayer& p, MeleeRule rule);
    // Once the cooldown has run out the player takes a hit (it may dodge); until then the
    // cooldown runs.
    void Strike(tPlayer& p, int damage, int cooldownValue);
    // The four axis moves toward the player, each only onto ground that can be walked.
    void MoveToward(const tPlayer& p, const MXLMap& map, float probe, float step);
    // Straight at the player by 0.05 along each axis, on the floor of the corner's cell.
    void WalkerChase(const tPlayer& p, MXLMap& map);
    // Toward the player by `step` along each axis, easing onto the floor; no step of 2 or
    // more up or down.
    void EasedChase(const tPlayer& p, MXLMap& map, float step, FloorRow row);
    // The hurt pose before the attack pose before walking or standing.
    void ChoosePose(Sprite* attackPose);
    enum class Growls { Caster, Chaser };
    void Growl(Growls kind);
    // A bolt from over the enemy's centre, 1.5 above its feet, along the line from its feet
    // to the player's.
    void Shoot(const tPlayer& p, const char* ident, int damage, int cooldownValue,
               Sprite* attackPose);
    // Shows the last frame of the death strip while the enemy was loaded dead.
    void RestIfLoadedDead();

    // The updates of the walkers, the casters and the two plain chasers.
    void WalkerUpdate(tPlayer& p, MXLMap& map, int xp, int strikeDamage);
    void CasterUpdate(tPlayer& p, MXLMap& map, int xp, const char* shot, int shotDamage);
    // After the death step: the chase, strike and hits of the gargoyle and the aberrant.
    void ChaserUpdate(tPlayer& p, MXLMap& map, float step, FloorRow row);

    // The quad drawn by Render: half width `size`, and `tall` times as high, facing the
    // camera that `p` places, unless `sight` hides it. `turned` draws it instead in the
    // current modelview, turned by `rotation`, on the camera's axes as they come.
    void DrawQuad(tPlayer* p, float size, float tall, const CellSight& sight,
                  bool turned = false);
};

// Whether an enemy at `from` sees the player whose corner is at world (px, pz): the cells
// one step apart along the line from the enemy's cell centre toward the player, outside the
// grid skipped, must not block walking. Heights play no part. Equal points are in sight.
bool SightClear(const MXLMap& map, const MXVector& from, float px, float pz);

// The enemy of a map cell's object code at (ix, e - 32, iy), or nullptr when the code is
// no enemy's.
Enemy* NewEnemyForCell(const _TSTile& cell, int ix, int iy);
