#include "tests/pilot/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "game/enemy.h"
#include "game/enemy_casters.h"
#include "game/enemy_chasers.h"
#include "game/enemy_walkers.h"
#include "game/inventory.h"
#include "game/projectiles.h"
#include "game/player.h"
#include "game/render.h"
#include "shell/shell.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "tests/pilot/capture.h"

namespace {

using K = sf::Keyboard;

const int kMaxTurnPixels = 400;    // a brisk flick of the mouse: about 31 degrees a frame
const float kWalkAim = 25;         // walk on when facing the way within this many degrees
const float kMelee = 3.0f;         // the enemies' reach and the swing's, corner to corner
const float kSwingFrom = 3.4f;     // a swing started here lands as the player closes in
const float kKeepOff = 3.5f;       // while the weapon is not ready, keep this far off
// Frames before a caster's or the knight's next bolt when the player stands off, and how far.
const int kCasterWarn = 18;
const float kCasterStandOff = 4.5f;
const int kKnightWarn = 40;
const float kKnightStandOff = 5.5f;
const float kAwake = 12;           // enemies this close that see the player come for it
const long kNoProgress = 300;      // frames without getting nearer before trying a way out
const long kFutileFight = 600;     // frames of a fight without a hit before another way
const long kStuck = 2400;          // frames in which nothing got better: the pilot is stuck
const long kLevelBudget = 60000;   // frames one level may take

const float kBoltRange = 12;       // a bolt flies 20; nearer, it is sure to fly true
const float kBoltReach = 0.8f;     // a bolt hits what it passes within 1 of, a little short
const int kDarkboltCost = 10, kIceboltCost = 5;
const int kMagicToSwitch = 15;     // magic beyond a bolt's that is worth taking up the staff
const int kLowHealth = 50;         // drink a potion at this health or less

const long kLevelShotAt = 30;      // frames into a level for its screenshot
const int kBossShotHp = 200;       // the knight's health once the fight is on, for its shot
const float kBossShotNear = 7;
const float kRollShot = 170;       // the roll has come this far up the screen for its shot
const float kShotReach = 1.3f;     // a shot hits within 1 of the player's corner; a margin
const float kDodgeFrames = 16;     // a step aside this many frames before a shot arrives

bool Alive(const Enemy& e) { return e.hp > 0 && !e.isDead; }

// How near a shot flying on will pass a point (in grid space, as the shot's x and z), and
// in how many frames.
std::pair<float, float> ShotMiss(const t_projectile& shot, Vec2 point) {
    const Vec2 from{shot.pos.x, shot.pos.z};
    const Vec2 v = Vec2{shot.vel.x, shot.vel.z} * shot.speed;
    const float vv = Dot(v, v);
    if (vv < 1e-8f) return {Length(point - from), 0};
    const float t = std::clamp(Dot(point - from, v) / vv, 0.0f, float(shot.lifetime));
    return {Length(point - (from + v * t)), t};
}

}  // namespace

Pilot::Pilot(ShellState& s, std::string shots) : s_(s), shots_(std::move(shots)) {}

void Pilot::Tap(K::Key k) {
    if (!lastKeys_.count(k)) keys_.insert(k);
}

bool Pilot::Shot(const std::string& name) { return SaveScreen(shots_ + "/" + name + ".png"); }

void Pilot::Fail(const std::string& why) {
    const tPlayer& p = *s_.player;
    const Vec2 me = PlayerCentre(p);
    char where[200];
    std::snprintf(where, sizeof where, "level %d (%s), cell (%d, %d), position (%.2f, %.2f), hp %d: ",
                  current_map_index + 1, s_.map->mapName.c_str(), int(me.c), int(me.r), me.c,
                  me.r, p.hp);
    report_ = where + why;
    if (!goal_.what.empty()) report_ += " (heading for " + goal_.what + ")";
    report_ += "; last screen: " + shots_ + "/episode_fail.png";
    Shot("episode_fail");
    verdict_ = Verdict::Failed;
}

void Pilot::BeforeFrame() {
    lastKeys_ = keys_;
    keys_.clear();
    button_ = false;
    walk_ = {};
    turning_ = false;
    strafe_ = false;
    bossInSight_ = false;
    mouse_ = {320, 240};
    if (verdict_ != Verdict::Going) return;

    if (s_.player->hasWon)
        Credits();
    else if (!s_.gamestarted)
        Hold(K::Space);
    else if (stateMainMenu && !won_)
        TitleMenu();
    else if (stateMainMenu)
        ;  // back on the title after the credits: AfterFrame ends the run
    else if (stateGameMenu)
        Fail("the pause menu opened");
    else
        Play();

    const tPlayer& p = *s_.player;
    if (turning_) mouse_.x += MouseOffsetFor(p, YawError(yaw_, p.ry), kMaxTurnPixels);
    // Keep the view level: pitch 90.
    mouse_.y += MouseOffsetFor(p, 90 - p.rx, kMaxTurnPixels);
    if (walk_.w) Hold(K::W);
    if (walk_.s) Hold(K::S);
    if (walk_.a) Hold(K::A);
    if (walk_.d) Hold(K::D);
}

Pilot::Verdict Pilot::AfterFrame() {
    ++frame_;
    if (verdict_ != Verdict::Going) return verdict_;
    const tPlayer& p = *s_.player;
    const bool inGame = !p.hasWon && s_.gamestarted && !stateMainMenu && !stateGameMenu;
    if (inGame && level_ >= 0) {
        if (p.hp <= 0) {
            Fail("the player died");
            return verdict_;
        }
        if (s_.map->isLoaded && ++sinceProgress_ > kStuck) {
            Fail("stuck: nothing got better in " + std::to_string(kStuck) + " frames");
            return verdict_;
        }
        if (++levelFrames_[size_t(level_)] > kLevelBudget) {
            Fail("the level is taking too long");
            return verdict_;
        }
        if (frame_ % 1200 == 0) {
            const Vec2 me = PlayerCentre(p);
            std::printf("[PILOT] frame %ld: level %d at (%.1f, %.1f), hp %d/%d, lvl %d, xp %d%s%s\n",
                        frame_, level_ + 1, me.c, me.r, p.hp, p.st_maxhp, p.lvl, p.xp,
                        goal_.what.empty() ? "" : ", heading for ", goal_.what.c_str());
            std::fflush(stdout);
        }
        // Once the view has come up from the build's fade.
        if (!levelShot_ && s_.map->isLoaded && levelFrames_[size_t(level_)] >= kLevelShotAt &&
            Engine::GetEngine().ff_alpha <= 0) {
            levelShot_ = true;
            Shot("episode_level" + std::to_string(level_ + 1) + "_start");
        }
    }
    if (bossInSight_ && !bossShot_ && Engine::GetEngine().ff_alpha <= 0) {
        bossShot_ = true;
        Shot("episode_boss_fight");
    }
    if (p.hasWon && s_.credits.phase == 1 && !rollShot_ && s_.credits.yoffset < kRollShot) {
        rollShot_ = true;
        Shot("episode_credits_roll");
    }
    if (won_ && stateMainMenu && !p.hasWon && ++titleFrames_ > 5) {
        Shot("episode_title_after");
        verdict_ = Verdict::Done;
    }
    return verdict_;
}

void Pilot::TitleMenu() {
    if (s_.menuSelect != 0)
        Tap(K::Up);
    else
        Tap(K::Return);  // SINGLE PLAYER
}

void Pilot::Credits() {
    won_ = true;
    // Space on the page once it has come up from black: pressed while the page still
    // fades in, the one press would start the roll and end it as well.
    if (s_.credits.phase == 0 && s_.credits.fade == 0 && s_.engine->ff_phase == 0)
        Tap(K::Space);
    // Let the roll come up the screen before leaving it.
    if (s_.credits.phase == 1 && rollShot_) Tap(K::Space);
}

void Pilot::StartLevel() {
    level_ = current_map_index;
    if (levelFrames_.size() <= size_t(level_)) levelFrames_.resize(size_t(level_) + 1, 0);
    levelShot_ = false;
    goal_ = {};
    foe_ = nullptr;
    bestCost_.clear();
    sinceProgress_ = 0;
    sinceNearer_ = 0;
    givenUp_.clear();
    std::printf("[PILOT] level %d (%s) after %ld frames\n", level_ + 1,
                s_.map->mapName.c_str(), frame_);
    std::fflush(stdout);
}

void Pilot::Play() {
    MXLMap& map = *s_.map;
    if (!map.isLoaded) return;  // the level is being built
    if (current_map_index != level_) StartLevel();
    const tPlayer& p = *s_.player;
    if (p.hp <= 0) return;

    const long state = StateOfPlay();
    if (state != lastState_) sinceProgress_ = 0;
    lastState_ = state;

    doors_ = SeeDoors(map);
    bag_ = SeeBag();
    const BagView& bag = bag_;
    std::vector<DoorSpot> spots;
    for (const DoorView& d : doors_) spots.push_back(d.spot);
    const WalkGrid grid(map, spots, bag.Has(ITEM_GOLDKEY));
    const Routes routes(grid, grid.CellOf(PlayerCentre(p)));

    claimed_ = -1;
    UseItems(bag);
    const Enemy* foe = ChooseFoe(grid, routes);
    if (foe)
        Fight(*foe, grid, routes, bag);
    else
        Travel(grid, routes);
    bossInSight_ = foe && KindOf(*foe) == FoeKind::Knight && foe->hp < kBossShotHp &&
                   Length(EnemyCentre(*foe) - PlayerCentre(p)) < kBossShotNear &&
                   SightClear(map, foe->pos, p.x, p.z);
    Dodge(grid);
    if (std::getenv("PILOT_TRACE")) {
        const Vec2 me = PlayerCentre(p);
        std::printf("[TRACE] %ld hp %d mp %d at %.2f %.2f yaw %.0f->%.0f wep %d sel %d claim %d "
                    "keys %d%d%d%d btn %d goal %s",
                    frame_, p.hp, p.mp, me.c, me.r, p.ry, yaw_, p.weapon_current,
                    bag_.SelectedKind(), claimed_, walk_.w, walk_.s, walk_.a, walk_.d, button_,
                    goal_.what.c_str());
        if (const Enemy* foe = foe_)
            std::printf(" foe %s hp %d cd %d hurt %d at %.2f %.2f dist %.2f", typeid(*foe).name(),
                        foe->hp, foe->cooldown, foe->hurt, EnemyCentre(*foe).c, EnemyCentre(*foe).r,
                        Length(EnemyCentre(*foe) - me));
        std::printf("\n");
    }
}

int Pilot::NearestCellTo(const WalkGrid& g, const Routes& routes, Vec2 at) {
    // An enemy may stand close to a wall, its centre over the wall's cell.
    int cell = -1;
    float cost = Routes::kFar;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int c = g.CellOf(at + Vec2{0.7f * float(dc), 0.7f * float(dr)});
            if (c >= 0 && routes.Reaches(c) && routes.Cost(c) < cost) {
                cost = routes.Cost(c);
                cell = c;
            }
        }
    return cell;
}

long Pilot::StateOfPlay() const {
    long state = s_.player->xp + 100000L * s_.player->lvl;
    for (int i = 0; i < g_ecount; ++i)
        if (g_elist[i]) state += 7L * std::max(g_elist[i]->hp, 0);
    for (const DoorView& d : SeeDoors(*s_.map)) state += d.spot.closed ? 0 : 1000003L;
    state += 1009L * long(SeePickups().size());
    return state;
}

// The nearest enemy that is coming for the player: close by, or within reach of its
// sight, and one the player can get at.
const Enemy* Pilot::ChooseFoe(const WalkGrid& g, const Routes& routes) {
    const tPlayer& p = *s_.player;
    const Vec2 me = PlayerCentre(p);
    const Enemy* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (int i = 0; i < g_ecount; ++i) {
        const Enemy* e = g_elist[i];
        if (!e || !Alive(*e)) continue;
        const Vec2 at = EnemyCentre(*e);
        const float dist = Length(at - me);
        // The foe of the last frame stays the foe while it is about, so that the pilot does
        // not turn back and forth between a foe and its way.
        if (e == foe_ && dist < kAwake && NearestCellTo(g, routes, at) >= 0) return e;
        const bool near = dist < kMelee + 0.5f;
        if (!near && !(dist < kAwake && SightClear(*s_.map, e->pos, p.x, p.z))) continue;
        if (!near && NearestCellTo(g, routes, at) < 0 && !ClearLine(g, me, at, 0, -1)) continue;
        if (dist < bestDist) {
            bestDist = dist;
            best = e;
        }
    }
    foe_ = best;
    return best;
}

// Hit and back off. Walkers and chasers only count down to their next strike while the
// player is within their reach: the player steps in and swings when its weapon is ready
// and stays just out of reach while it is not. Casters and the death knight count down
// wherever the player is: the player keeps at them, but stands off and steps aside when
// their next bolt is due.
void Pilot::Fight(const Enemy& foe, const WalkGrid& g, const Routes& routes, const BagView& bag) {
    const int rune = SpellFor(foe, bag);
    if (rune >= 0 && Cast(foe, rune, g, routes, bag)) return;
    const tPlayer& p = *s_.player;
    const Vec2 me = PlayerCentre(p);
    const Vec2 at = EnemyCentre(foe);
    const Vec2 d = at - me;
    const float dist = Length(d);
    Face(d);
    Wield(1);
    goal_ = {};
    const bool ready = p.atkcooldown == 0 && p.attacking == 0 && p.rwep_offset == 0 &&
                       !p.swapWep && p.weapon_current == 1;
    const FoeKind kind = KindOf(foe);
    const bool wary = (kind == FoeKind::Caster && foe.cooldown <= kCasterWarn) ||
                      (kind == FoeKind::Knight && foe.cooldown <= kKnightWarn);
    const float standOff = kind == FoeKind::Knight ? kKnightStandOff : kCasterStandOff;
    auto approach = [&] {
        const int cell = NearestCellTo(g, routes, at);
        if (ClearLine(g, me, at, 0.25f, -1) || cell < 0)
            WalkTo(at);
        else
            FollowPath(routes.PathTo(cell), g);
    };
    // A striker that does not see the player neither strikes nor feels the sword: when
    // nothing has come of the fight for a while, round whatever stands between.
    if (kind != FoeKind::Caster && sinceProgress_ > kFutileFight &&
        !SightClear(*s_.map, foe.pos, p.x, p.z)) {
        approach();
        return;
    }
    if (p.attacking > 0 && swingAt_ == &foe && foe.hp == swingHp_) {
        // The swing has not landed yet: close in.
        if (wary)
            StepAway(g, &foe, standOff);
        else if (dist > kMelee - 0.1f)
            WalkTo(at);
    } else if (wary && dist < standOff) {
        StepAway(g, &foe, standOff);
    } else if (ready && (foe.hurt == 0 || !SightClear(*s_.map, foe.pos, p.x, p.z))) {
        // A hurt enemy is guarded against the next swing; one out of sight stays hurt until
        // it sees the player again.
        if (dist > 1.5f) approach();
        if (dist < kSwingFrom && foe.hurt == 0) {
            button_ = true;
            swingAt_ = &foe;
            swingHp_ = foe.hp;
        }
    } else if (NearestStriker(me) < kKeepOff) {
        StepAway(g, nullptr, kKeepOff);
    } else if ((kind == FoeKind::Caster || kind == FoeKind::Knight) && dist > kSwingFrom) {
        approach();
    }
}

int Pilot::SpellFor(const Enemy& foe, const BagView& bag) const {
    // The sword's full damage fells the walkers. Every other foe takes a third of it, and a
    // bolt whole: the chasers, too slow to catch a player who steps back, are shot as well.
    if (KindOf(foe) == FoeKind::Walker) return -1;
    const tPlayer& p = *s_.player;
    // A weapon change takes a while: the staff once there is magic for a few bolts, and
    // it stays in hand while there is magic for one.
    const int spare = p.weapon_current == 2 || p.weapon_next == 2 ? 0 : kMagicToSwitch;
    if (bag.Has(RUNE_DARKBOLT) && p.mp >= kDarkboltCost + spare) return RUNE_DARKBOLT;
    if (bag.Has(RUNE_ICEBOLT) && p.mp >= kIceboltCost + spare) return RUNE_ICEBOLT;
    return -1;
}

// The staff: out of the strikers' reach, or standing off from a bolt due, and within range
// and in the clear, a bolt as soon as the staff is ready, the rune chosen and the aim true.
// False, doing nothing, when no place to cast from can be reached: the sword then.
bool Pilot::Cast(const Enemy& foe, int rune, const WalkGrid& g, const Routes& routes,
                 const BagView& bag) {
    const tPlayer& p = *s_.player;
    // A striker out of sight stays where it is, hurt: once nothing has come of the fight
    // for a while, the sword's way goes round to it (the real bolts of the casters make
    // for longer fights that end so).
    if (KindOf(foe) != FoeKind::Caster && sinceProgress_ > kFutileFight &&
        !SightClear(*s_.map, foe.pos, p.x, p.z))
        return false;
    const Vec2 me = PlayerCentre(p);
    const Vec2 at = EnemyCentre(foe);
    const float dist = Length(at - me);
    // A bolt hits what it passes within reach of the enemy's corner.
    const Vec2 aim = at + Vec2{-0.5f, 0.5f} - me;
    // The nearest place to cast from, unless the player stands on one.
    int best = -1;
    if (!FiringPlace(g, me, foe)) {
        for (int cell = 0; cell < g.width * g.height; ++cell)
            if (routes.Reaches(cell) && (best < 0 || routes.Cost(cell) < routes.Cost(best)) &&
                Length(g.Centre(cell) - at) < kBoltRange && FiringPlace(g, g.Centre(cell), foe))
                best = cell;
        if (best < 0) return false;
    }
    Wield(2);
    const bool chosen = Choose(rune, bag);
    goal_ = {};
    const FoeKind kind = KindOf(foe);
    const bool clear = LineOfFire(g, me, foe);
    const bool wary = (kind == FoeKind::Caster && foe.cooldown <= kCasterWarn) ||
                      (kind == FoeKind::Knight && foe.cooldown <= kKnightWarn);
    const float standOff = kind == FoeKind::Knight ? kKnightStandOff : kCasterStandOff;
    // Eyes on the foe, feet on the way.
    strafe_ = true;
    if (NearestStriker(me) < kKeepOff)
        StepAway(g, nullptr, kKeepOff + 1);
    else if (wary && dist < standOff)
        StepAway(g, &foe, standOff);
    else if (best >= 0)
        FollowPath(routes.PathTo(best), g);
    Face(aim);
    const bool ready = p.atkcooldown == 0 && p.attacking == 0 && p.rwep_offset == 0 &&
                       !p.swapWep && p.weapon_current == 2;
    // The bolt flies along the view the last frame left.
    const double tolerance = std::atan(0.6 / std::max(Length(aim), 1.0f)) / kAngleFactor;
    if (ready && chosen && clear && dist < kBoltRange &&
        std::fabs(YawError(YawToward(aim), p.ry)) < tolerance)
        button_ = true;
    return true;
}

bool Pilot::FiringPlace(const WalkGrid& g, Vec2 from, const Enemy& foe) const {
    const float dist = Length(EnemyCentre(foe) - from);
    const FoeKind kind = KindOf(foe);
    const float nearest = kind == FoeKind::Knight   ? kKnightStandOff
                          : kind == FoeKind::Caster ? 2.0f
                                                    : kKeepOff + 1;
    return dist >= nearest && dist < kBoltRange - 2 && NearestStriker(from) >= kKeepOff + 0.5f &&
           LineOfFire(g, from, foe);
}

bool Pilot::LineOfFire(const WalkGrid& g, Vec2 from, const Enemy& foe) {
    // Bolts fly in the enemies' row space, a row short of the grid space of the player's
    // centre, from there toward the enemy's corner, and meet walls in the cell they are
    // drawn over. A wall, a ledge or a closed split door ends them; within reach of the
    // corner they hit.
    const float x0 = from.c, z0 = from.r - 1;
    const float dx = foe.pos.x - x0, dz = foe.pos.z - z0;
    const float length = std::sqrt(dx * dx + dz * dz);
    const int steps = int(length / 0.1f) + 1;
    for (int i = 0; i <= steps; ++i) {
        if (length * float(steps - i) / float(steps) < kBoltReach) return true;
        const float x = x0 + dx * float(i) / float(steps), z = z0 + dz * float(i) / float(steps);
        const int c = int(std::floor(x)), r = int(std::ceil(z));
        if (!g.Inside(c, r)) continue;
        const _TSTile& t = g.At(g.Index(c, r));
        if (t.col == 1 || t.col == 6 || (t.col == 2 && (t.hi == 5 || t.hi == 6))) return false;
    }
    return true;
}

Pilot::FoeKind Pilot::KindOf(const Enemy& e) {
    if (dynamic_cast<const EnemyGarmage*>(&e) || dynamic_cast<const EnemyGruntHoodie*>(&e))
        return FoeKind::Caster;
    if (dynamic_cast<const EnemyDeathKnight*>(&e)) return FoeKind::Knight;
    if (dynamic_cast<const EnemyGargoyle*>(&e) || dynamic_cast<const EnemyAberrant*>(&e))
        return FoeKind::Chaser;
    return FoeKind::Walker;
}

float Pilot::NearestStriker(Vec2 from) const {
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < g_ecount; ++i) {
        const Enemy* e = g_elist[i];
        if (e && Alive(*e) && KindOf(*e) != FoeKind::Caster)
            nearest = std::min(nearest, Length(EnemyCentre(*e) - from));
    }
    return nearest;
}

// Away from the enemies that strike (and from `also`) along the way that leads out from
// them, facing the foe all the while; no farther than `enough`. Cornered, along the wall
// rather than standing in reach.
void Pilot::StepAway(const WalkGrid& g, const Enemy* also, float enough) {
    const tPlayer& p = *s_.player;
    const Vec2 me = PlayerCentre(p);
    std::vector<Vec2> near;
    for (int i = 0; i < g_ecount; ++i) {
        const Enemy* e = g_elist[i];
        if (!e || !Alive(*e) || (KindOf(*e) == FoeKind::Caster && e != also)) continue;
        if (Length(EnemyCentre(*e) - me) < kAwake) near.push_back(EnemyCentre(*e));
    }
    auto room = [&near](Vec2 q) {
        float r = std::numeric_limits<float>::max();
        for (Vec2 e : near) r = std::min(r, Length(e - q));
        return r;
    };
    if (room(me) >= enough) return;
    std::vector<int> threats;
    for (Vec2 e : near) threats.push_back(g.CellOf(e));
    const std::vector<float> flee = FleeMap(g, threats);
    // Out of reach soon first; then where the flee map leads.
    auto better = [&](Vec2 a, Vec2 b) {
        const float ra = std::min(room(a), enough), rb = std::min(room(b), enough);
        if (std::fabs(ra - rb) > 0.05f) return ra > rb;
        const int ca = g.CellOf(a), cb = g.CellOf(b);
        return ca >= 0 && cb >= 0 && flee[ca] < flee[cb];
    };
    Vec2 best = me;
    for (const WalkKeys& k : kWalkCombos) {
        const Vec2 ahead = me + WalkStep(p, k) * 12;
        if (!ClearLine(g, me, ahead, 0.2f, -1)) continue;
        if (better(ahead, best)) {
            best = ahead;
            walk_ = k;
        }
    }
}

// An enemy shot that would hit the player where it stands: step across its path, to the
// side that takes the player farthest from it in the time it needs to arrive.
void Pilot::Dodge(const WalkGrid& g) {
    if (!g_tprojectiles) return;
    const tPlayer& p = *s_.player;
    const Vec2 corner{p.x, -p.z};  // where the game measures a shot's reach from
    const t_projectile* threat = nullptr;
    float soonest = std::numeric_limits<float>::max();
    for (const t_projectile* shot : g_tprojectiles->ls_p) {
        if (shot->owner == 0 || shot->lifetime <= 0) continue;
        const float t = ShotMiss(*shot, corner).second;
        if (ShotMiss(*shot, corner).first < kShotReach && t < soonest) {
            soonest = t;
            threat = shot;
        }
    }
    // A shot far off is met by a step aside later, so the way on is not lost; stepping
    // back in a narrow way only meets it again.
    if (!threat || soonest > kDodgeFrames) return;
    const Vec2 me = PlayerCentre(p);
    const float frames = std::clamp(soonest, 1.0f, kDodgeFrames);
    float best = ShotMiss(*threat, corner).first;
    WalkKeys choice = walk_;
    for (const WalkKeys& k : kWalkCombos) {
        if (k.s || !(k.a || k.d)) continue;
        const Vec2 step = WalkStep(p, k) * frames;
        if (!ClearLine(g, me, me + step, 0.3f, -1)) continue;
        const float miss = ShotMiss(*threat, corner + step).first;
        if (miss > best + 0.05f) {
            best = miss;
            choice = k;
        }
    }
    walk_ = choice;
}

// Whether taking a pickup would do anything now: the game leaves a vial lying while its
// value is full, and a bag entry that cannot take more.
bool Pilot::Wanted(int type, const BagView& bag) const {
    const tPlayer& p = *s_.player;
    switch (type) {
    case 3: return p.hp < p.st_maxhp;
    case 4: return p.mp < 100;
    case 8: return bag.Count(POTION_BOTTLE) < tInventory::kMaxStack;
    case 9: return bag.Count(MAGIC_BOTTLE) < tInventory::kMaxStack;
    case 11: return !bag.Has(RUNE_ICEBOLT);
    case 12: return !bag.Has(RUNE_DARKBOLT);
    case 13: return !bag.Has(RUNE_HEALING);
    case 14: return !bag.Has(RUNE_QUICKSILVER);
    case 15: return !bag.Has(RUNE_IRONSKIN);
    default: return true;  // the boosts and the key
    }
}

Pilot::Goal Pilot::ChooseGoal(const WalkGrid& g, const Routes& routes, const BagView& bag) const {
    Goal best;
    auto consider = [&](int cell, const std::string& what) {
        if (cell < 0 || givenUp_.count(cell) || !routes.Reaches(cell)) return;
        if (routes.Cost(cell) < best.cost) best = {cell, routes.Cost(cell), what};
    };
    // The pickups it wants, then the way on; the enemies it meets on the way come for it.
    for (const PickupView& pick : SeePickups()) {
        if (!Wanted(pick.type, bag)) continue;
        char what[80];
        std::snprintf(what, sizeof what, "the pickup %d at (%d, %d)", pick.type, int(pick.at.c),
                      int(pick.at.r));
        consider(g.CellOf(pick.at), what);
    }
    if (best.cell >= 0) return best;
    for (int cell = 0; cell < g.width * g.height; ++cell)
        if (g.Exit(cell)) consider(cell, "the exit");
    return best;
}

void Pilot::Travel(const WalkGrid& g, const Routes& routes) {
    goal_ = ChooseGoal(g, routes, bag_);
    // With nothing left to do the final boss lies dead and the win is on its way; anything
    // else ends as stuck.
    if (goal_.cell < 0) return;
    auto best = bestCost_.find(goal_.cell);
    if (best == bestCost_.end() || goal_.cost < best->second - 0.5f) {
        bestCost_[goal_.cell] = goal_.cost;
        sinceProgress_ = 0;
        sinceNearer_ = 0;
    } else if (++sinceNearer_ > kNoProgress && unstick_ == 0) {
        unstick_ = 40;
    }
    if (unstick_ > 0) {
        // Back off and sidestep, then on again, as a player does after running into a corner.
        --unstick_;
        const bool left = (frame_ / 500) % 2 == 0;
        walk_ = unstick_ > 20 ? WalkKeys{false, true, left, !left} : WalkKeys{true, false, false, false};
        if (unstick_ == 0) sinceNearer_ = 0;
        return;
    }
    FollowPath(routes.PathTo(goal_.cell), g);
}

// Towards the farthest cell of the way that can be walked to in a straight line; a closed
// door on the way is opened first.
void Pilot::FollowPath(const std::vector<int>& path, const WalkGrid& g) {
    const Vec2 me = PlayerCentre(*s_.player);
    if (path.size() < 2) {
        if (!path.empty()) WalkTo(g.Centre(path[0]));
        return;
    }
    size_t limit = path.size() - 1;
    const DoorView* door = nullptr;
    for (size_t i = 1; i < path.size(); ++i) {
        const int d = g.DoorAt(path[i]);
        if (d >= 0 && g.doors[size_t(d)].closed) {
            limit = i - 1;
            door = &doors_[size_t(d)];
            break;
        }
        if (g.Teleporter(path[i]) || g.Exit(path[i])) {
            limit = i;
            break;
        }
    }
    if (door && limit == 0) {
        OpenDoor(*door);
        return;
    }
    size_t k = 1;
    for (size_t i = std::min<size_t>(limit, 14); i >= 1; --i) {
        const int special = g.Teleporter(path[i]) || g.Exit(path[i]) ? path[i] : -1;
        if (ClearLine(g, me, g.Centre(path[i]), 0.3f, special)) {
            k = i;
            break;
        }
    }
    if (door && k == limit) {
        // The last cell before the door: from there it is in reach.
        const tPlayer& p = *s_.player;
        const float dx = door->x - p.x, dz = door->z - p.z;
        if (dx * dx + dz * dz <= 3.5f) {
            OpenDoor(*door);
            return;
        }
    }
    WalkTo(g.Centre(path[k]));
}

// Stand, look at the door and press Space once, the key chosen for a locked one; then wait
// for it to open.
void Pilot::OpenDoor(const DoorView& door) {
    const tPlayer& p = *s_.player;
    const Vec2 me = PlayerCentre(p);
    Face(Vec2{door.x + 0.5f, -door.z + 0.5f} - me);
    if (door.moving || !door.spot.closed) return;
    if (door.spot.locked && !Choose(ITEM_GOLDKEY, bag_)) return;
    if (std::fabs(YawError(yaw_, p.ry)) < 10) Tap(K::Space);
}

void Pilot::UseItems(const BagView& bag) {
    const tPlayer& p = *s_.player;
    auto drink = [&](int kind) {
        if (Choose(kind, bag)) Tap(K::F);
    };
    if (bag.Has(POTION_BOTTLE) && p.hp <= std::max(kLowHealth, p.st_maxhp / 2))
        drink(POTION_BOTTLE);
    else if (bag.Has(MAGIC_BOTTLE) && p.mp <= 70 &&
             (bag.Has(RUNE_DARKBOLT) || bag.Has(RUNE_ICEBOLT)))
        drink(MAGIC_BOTTLE);
}

bool Pilot::Choose(int kind, const BagView& bag) {
    if (claimed_ >= 0 && claimed_ != kind) return false;
    claimed_ = kind;
    if (bag.SelectedKind() == kind) return true;
    if (bag.Has(kind)) Tap(K::E);
    return false;
}

void Pilot::Wield(int weapon) {
    const tPlayer& p = *s_.player;
    if (p.weapon_current == weapon || p.weapon_next == weapon || p.swapWep || p.attacking > 0)
        return;
    static const K::Key keys[] = {K::Num1, K::Num2, K::Num3};
    Hold(keys[weapon]);
}

void Pilot::Face(Vec2 dir) {
    if (Length(dir) < 1e-4f) return;
    yaw_ = YawToward(dir);
    turning_ = true;
}

void Pilot::WalkTo(Vec2 point) {
    const tPlayer& p = *s_.player;
    const Vec2 d = point - PlayerCentre(p);
    if (Length(d) < 0.05f) return;
    if (strafe_) {
        walk_ = KeysToward(p, d);
        return;
    }
    Face(d);
    if (std::fabs(YawError(yaw_, p.ry)) < kWalkAim) walk_ = {true, false, false, false};
}
