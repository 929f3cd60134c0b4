// The seven kinds: their construction, experience, strikes and shots, chase steps and
// poses; the casters' and chasers' own rules, the aberrant's key and the final boss's win;
// the sounds they play.
#include <gtest/gtest.h>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "audio_fixtures.h"
#include "enemy_fixture.h"
#include "engine_ext/AudioDevice.h"
#include "talmoor/engine/Sprite.h"

namespace {

std::string IdentOf(const Sprite* s) {
    for (size_t i = 0; i < Assets::ls_images.size(); ++i)
        if (Assets::ls_images[i] == s->image) return Assets::nt_images[i];
    return "?";
}

TEST_F(EnemyTest, EveryKindIsBuiltWithItsHealthKindNumberAndPoses) {
    for (const KindSpec& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<Enemy> e(k.make(3, -2, 7));
        EXPECT_FLOAT_EQ(e->pos.x, 3);
        EXPECT_FLOAT_EQ(e->pos.y, -2);
        EXPECT_FLOAT_EQ(e->pos.z, 7);
        EXPECT_EQ(e->hp, k.hp);
        EXPECT_EQ(e->type, k.type);
        EXPECT_EQ(e->cooldown, 10);
        EXPECT_GE(e->soundrep, 100);
        EXPECT_LT(e->soundrep, 200);
        EXPECT_EQ(e->spr, e->stand);
        std::vector<Sprite*> poses = {e->stand, e->walk, e->hit, e->dead, e->attack};
        if (auto* boss = dynamic_cast<EnemyDeathKnight*>(e.get())) poses.push_back(boss->attack2);
        ASSERT_EQ(poses.size(), k.poses.size());
        for (size_t i = 0; i < poses.size(); ++i) {
            SCOPED_TRACE(k.poses[i].ident);
            EXPECT_EQ(IdentOf(poses[i]), k.poses[i].ident);
            EXPECT_EQ(poses[i]->Images(), k.poses[i].frames);
            EXPECT_FLOAT_EQ(poses[i]->framespeed, k.poses[i].speed);
            EXPECT_EQ(poses[i]->CurrentIndex(), 0);
            // The death, the attacks play once; stand, walk and hurt loop.
            EXPECT_EQ(poses[i]->loop, i < 3) << "pose " << i;
        }
    }
}

TEST_F(EnemyTest, EveryKindPaysItsExperienceOnceInTheUpdateAfterItsDeath) {
    PlacePlayer(20, 10);
    for (const KindSpec& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<Enemy> e(k.make(18, 0, 10));
        player.xp = 0;
        e->hp = 0;
        EXPECT_EQ(player.xp, 0);
        Frames(*e, 1);
        EXPECT_EQ(player.xp, k.xp);
        EXPECT_TRUE(e->isDead);
        EXPECT_EQ(e->spr, e->dead);
        Frames(*e, 3);
        EXPECT_EQ(player.xp, k.xp);
    }
}

// Strikes in melee range (D = 1), the casters' shots from 4 units; frames counted from 1.
TEST_F(EnemyTest, EveryKindStrikesOrShootsOnItsOwnTimer) {
    struct Case {
        int damage, first, period;
        bool shoots;
    };
    const Case cases[] = {
        {5, 11, 101, false},  {10, 11, 101, false}, {8, 11, 71, true},  {5, 11, 71, true},
        {15, 11, 101, false}, {15, 11, 101, false}, {15, 6, 86, false},  // the boss's cooldown also
                                                                         // runs in its sight step:
                                                                         // 2 a frame
    };
    for (size_t i = 0; i < Kinds().size(); ++i) {
        const KindSpec& k = Kinds()[i];
        const Case& c = cases[i];
        SCOPED_TRACE(k.name);
        ClearBolts();
        std::unique_ptr<Enemy> e(k.make(10, 0, 10));
        PlacePlayer(c.shoots ? 14 : 11, 10);
        player.hp = 1000;
        std::vector<int> frames, want;
        for (int frame = 1; frame <= 250; ++frame) {
            const int hp = player.hp;
            const size_t shots = g_tprojectiles->ls_p.size();
            Frames(*e, 1);
            if (player.hp == hp && g_tprojectiles->ls_p.size() == shots) continue;
            frames.push_back(frame);
            EXPECT_EQ(e->spr, e->attack);
            EXPECT_EQ(e->atk, 14);
            if (c.shoots) {
                const t_projectile* p = g_tprojectiles->ls_p.back();
                EXPECT_EQ(p->owner, 1);
                EXPECT_EQ(p->damage, c.damage);
                EXPECT_EQ(p->lifetime, 60);
                EXPECT_FLOAT_EQ(p->speed, 0.2f);
                EXPECT_NEAR(p->vel.x, 1, 1e-6);  // toward the player's feet
                // Over the caster's centre: world (10.5, -9.5), row space z 9.5.
                EXPECT_FLOAT_EQ(p->pos.x, 10.5f);
                EXPECT_FLOAT_EQ(p->pos.y, 1.5f);
                EXPECT_FLOAT_EQ(p->pos.z, 9.5f);
            } else {
                EXPECT_EQ(hp - player.hp, c.damage);
            }
        }
        for (int f = c.first; f <= 250; f += c.period) want.push_back(f);
        EXPECT_EQ(frames, want);
    }
}

TEST_F(EnemyTest, EveryKindChasesAtItsOwnStep) {
    const float steps[] = {0.05f, 0.05f, 0.025f, 0.025f, 0.025f, 0.015f, 0.025f};
    PlacePlayer(20, 12);  // 10 units along x, 2 along z
    for (size_t i = 0; i < Kinds().size(); ++i) {
        SCOPED_TRACE(Kinds()[i].name);
        std::unique_ptr<Enemy> e(Kinds()[i].make(10, 0, 10));
        Frames(*e, 2);
        EXPECT_NEAR(e->pos.x, 10 + 2 * steps[i], 1e-5);
        EXPECT_NEAR(e->pos.z, 10 + 2 * steps[i], 1e-5);
        EXPECT_FLOAT_EQ(e->pos.y, 0);
        EXPECT_EQ(e->spr, e->walk);
        // Once it has chased, walking is its idle pose: 16 units away, where none moves.
        e->pos = MXVector(10, 0, 10);
        PlacePlayer(26, 10);
        Frames(*e, 1);
        EXPECT_FLOAT_EQ(e->pos.x, 10);
        EXPECT_EQ(e->spr, e->walk);
        PlacePlayer(20, 12);
    }
}

TEST_F(EnemyTest, CastersShootThroughWallsAndCloseInOnlyBetweenSevenAndSixteenUnits) {
    room.at(15, 10).col = 1;
    room.LoadInto(map, dir, "room.map");
    EnemyGarmage walled(10, 0, 10);
    PlacePlayer(20, 10);  // 10 units away behind the wall
    Bolt(10, 11.2f, 10);  // out of sight, but within its reach of 1.5
    walled.Update(player, map);
    EXPECT_EQ(walled.hp, 90);
    ClearBolts();
    std::vector<int> shotFrames;
    for (int frame = 2; frame <= 100; ++frame) {
        const size_t before = g_tprojectiles->ls_p.size();
        walled.Update(player, map);
        if (g_tprojectiles->ls_p.size() > before) shotFrames.push_back(frame);
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{11, 82}));
    EXPECT_FLOAT_EQ(walled.pos.x, 10);

    struct Case {
        float playerCol;
        bool moves, shoots;
    };
    const Case cases[] = {
        {15, false, true}, {18, true, true}, {25, true, false}, {26, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerCol);
        ClearBolts();
        EnemyGruntHoodie hoodie(10, 0, 3);
        hoodie.cooldown = 0;
        PlacePlayer(c.playerCol, 3);
        Frames(hoodie, 1);
        EXPECT_EQ(hoodie.pos.x > 10, c.moves);
        EXPECT_EQ(g_tprojectiles->ls_p.size(), c.shoots ? 1u : 0u);
    }
}

// A caster's shot starts over the cell the caster is drawn over, so a wall beside it, on
// whichever side, lets every shot fly on to the player in its line of fire.
TEST_F(EnemyTest, CastersShotsFlyPastAWallOnAnySideOfThemAndHurtThePlayer) {
    struct Wall {
        const char* side;
        int dc, dr;        // the wall cell, from the caster's
        int alongC, alongR;  // the way to the player along the open line
    };
    const Wall walls[] = {
        {"north", 0, -1, 1, 0}, {"south", 0, 1, -1, 0}, {"east", 1, 0, 0, 1}, {"west", -1, 0, 0, -1},
    };
    const int kCol = 20, kRow = 11;
    for (const char* kind : {"garmage", "hoodie grunt"}) {
        for (const Wall& w : walls) {
            for (int cells : {3, 5, 8}) {
                SCOPED_TRACE(std::string(kind) + ", wall to the " + w.side + ", player " +
                             std::to_string(cells) + " cells away");
                GridMap walled = room;
                walled.at(kCol + w.dc, kRow + w.dr).col = 1;
                walled.LoadInto(map, dir, "walled.map");
                ClearBolts();
                const KindSpec& k =
                    *std::find_if(Kinds().begin(), Kinds().end(),
                                  [&](const KindSpec& spec) { return spec.name == std::string(kind); });
                std::unique_ptr<Enemy> caster(k.make(kCol, 0, kRow));
                PlacePlayer(static_cast<float>(kCol + cells * w.alongC),
                            static_cast<float>(kRow + cells * w.alongR));
                player.hp = 1000;
                // The game's order: the player, the enemies, then the bolts move.
                int shots = 0, hits = 0;
                for (int frame = 0; frame < 400; ++frame) {
                    const int hp = player.hp;
                    player.Simulate(map);
                    hits += player.hp < hp;
                    if (frame < 300) {
                        const size_t before = g_tprojectiles->ls_p.size();
                        caster->Update(player, map);
                        shots += g_tprojectiles->ls_p.size() > before;
                    }
                    g_tprojectiles->Update(map, {});
                }
                // The player does not move, so the caster fires every 71 frames and each
                // shot reaches it.
                EXPECT_EQ(shots, 5);
                EXPECT_EQ(hits, shots);
            }
        }
    }
}

TEST_F(EnemyTest, EasedChasersClimbByAFifthAndRefuseStepsOfTwo) {
    struct Case {
        int e;
        bool moves;
    };
    for (const Case& c : {Case{33, true}, Case{34, false}, Case{30, false}}) {
        SCOPED_TRACE(c.e);
        for (int row = 0; row < room.height; ++row)
            for (int col = 1; col < room.width - 1; ++col) room.at(col, row).e = c.e;
        room.LoadInto(map, dir, "room.map");
        EnemyGargoyle g(10, 0, 10);
        PlacePlayer(20, 10);
        Frames(g, 1);
        EXPECT_EQ(g.pos.x > 10, c.moves);
        EXPECT_FLOAT_EQ(g.pos.y, c.moves ? 0.2f : 0);
        Frames(g, 9);
        if (c.moves) {
            EXPECT_GT(g.pos.y, 0.79f);  // settled on the floor or within 0.2 below it
            EXPECT_LE(g.pos.y, 1.0001f);
        }
        EXPECT_EQ(g.spr, g.walk);  // still chasing on the spot
        // In sight it still takes bolts.
        Bolt(g.pos.x, 10, 10);
        Frames(g, 1);
        EXPECT_EQ(g.hp, 90);
        ClearBolts();
    }
}

TEST_F(EnemyTest, ChasersAreIdleBeyondSixteenUnitsAndGrowlButDoNothingElseOutOfSight) {
    EnemyGargoyle g(10, 0, 10);
    g.cooldown = 5;
    const int growl = g.soundrep;
    PlacePlayer(27, 10);
    Frames(g, 10);
    EXPECT_EQ(g.soundrep, growl);
    EXPECT_EQ(g.cooldown, 5);

    room.at(15, 10).col = 1;
    room.LoadInto(map, dir, "room.map");
    PlacePlayer(20, 10);
    Bolt(10, 10, 10);
    Frames(g, 10);
    EXPECT_EQ(g.soundrep, growl - 10);
    EXPECT_EQ(g.hp, 100);
    EXPECT_FLOAT_EQ(g.pos.x, 10);
}

TEST_F(EnemyTest, TheBossCastsAtRangeThenWaitsItsCooldown) {
    std::srand(7);
    EnemyDeathKnight boss(10, 0, 10);
    boss.cooldown = 0;
    PlacePlayer(25, 10);
    auto untilCast = [&](int limit) {
        for (int frame = 0; frame < limit && g_tprojectiles->ls_p.empty(); ++frame)
            boss.Update(player, map);
        return g_tprojectiles->ls_p.size();
    };
    ASSERT_EQ(untilCast(60), 1u) << "no bolt in 60 frames";
    const t_projectile* bolt = g_tprojectiles->ls_p[0];
    EXPECT_EQ(bolt->damage, 16);
    EXPECT_EQ(bolt->owner, 1);
    // From over its centre, as the casters' shots; it stepped on by 0.025 after the cast.
    EXPECT_NEAR(bolt->pos.x, boss.Centre().x, 0.03f);
    EXPECT_NEAR(bolt->pos.z, -boss.Centre().z, 0.03f);
    EXPECT_EQ(boss.alt, 1);
    EXPECT_EQ(boss.cooldown, 120);
    EXPECT_EQ(boss.spr, boss.attack2);
    ClearBolts();

    // No bolt for 120 frames; the next one plays the casting pose from its first frame.
    boss.attack2->SetFrame(5);
    Frames(boss, 119);
    EXPECT_TRUE(g_tprojectiles->ls_p.empty());
    EXPECT_EQ(boss.cooldown, 1);
    ASSERT_EQ(untilCast(100), 1u);
    EXPECT_EQ(boss.attack2->CurrentIndex(), 0);
    ClearBolts();

    // A bolt that finds the cooldown run out delays the next cast by 40 frames.
    boss.cooldown = 0;
    Bolt(boss.pos.x, boss.pos.z, 10);
    Frames(boss, 1);
    EXPECT_EQ(boss.hp, 230);
    EXPECT_EQ(boss.cooldown, 40);
    EXPECT_EQ(boss.alt, 0);
    ClearBolts();

    // Out of sight within 16 units its cooldown still runs and alt falls back.
    room.at(13, 10).col = 1;
    room.LoadInto(map, dir, "room.map");
    EnemyDeathKnight hidden(10, 0, 10);
    PlacePlayer(20, 10);
    hidden.cooldown = 40;
    hidden.alt = 1;
    Frames(hidden, 40);
    EXPECT_EQ(hidden.cooldown, 0);
    EXPECT_EQ(hidden.alt, 1);
    Frames(hidden, 1);
    EXPECT_EQ(hidden.alt, 0);
    EXPECT_TRUE(g_tprojectiles->ls_p.empty());
    EXPECT_FLOAT_EQ(hidden.pos.x, 10);
}

// The fade overlay as the test found it is put back afterwards.
class BossWinTest : public EnemyTest {
   protected:
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    const float alpha = engine.ff_alpha;
    const int phase = engine.ff_phase;
    ~BossWinTest() override {
        engine.ff_alpha = alpha;
        engine.ff_phase = phase;
    }

    // Frames of the boss, its death strip stepped as drawing would; returns the frame in
    // which the win was set, or 0.
    int FramesUntilWon(EnemyDeathKnight& boss, int limit, int* firstFade) {
        for (int frame = 1; frame <= limit; ++frame) {
            const float before = engine.ff_alpha;
            boss.Update(player, map);
            if (engine.ff_alpha != before && *firstFade == 0) *firstFade = frame;
            if (player.hasWon) return frame;
            boss.spr->Step();
        }
        return 0;
    }
};

TEST_F(BossWinTest, ItsDeathPlaysThenTheScreenDarkensThenTheWinIsSet) {
    engine.ff_phase = 0;
    engine.ff_alpha = 0;
    EnemyDeathKnight boss(10, 0, 10);
    PlacePlayer(20, 10);
    boss.hp = 0;
    int firstFade = 0;
    const int won = FramesUntilWon(boss, 200, &firstFade);
    EXPECT_EQ(player.xp, 1000);
    EXPECT_TRUE(boss.dead->IsLastFrame());
    EXPECT_GE(firstFade, 55);        // the 7 death frames at a tenth of a frame each
    EXPECT_EQ(won - firstFade, 20);  // 20 darkening steps, the 21st finds it black
    EXPECT_EQ(boss.hp, kWinMarker);
    EXPECT_EQ(engine.ff_phase, 1);

    // It steps the fade no more and stays on its last frame.
    const float rested = engine.ff_alpha;
    Frames(boss, 30);
    EXPECT_FLOAT_EQ(engine.ff_alpha, rested);
    EXPECT_EQ(player.xp, 1000);
    EXPECT_TRUE(boss.spr->IsLastFrame());
}

TEST_F(BossWinTest, ABossLoadedDeadPaysNothingButStillWins) {
    engine.ff_phase = 0;
    engine.ff_alpha = 0;
    EnemyDeathKnight boss(10, 0, 10);
    PlacePlayer(20, 10);
    boss.hp = kLoadedDead;
    Frames(boss, 1);
    EXPECT_TRUE(boss.spr->IsLastFrame());  // at once
    EXPECT_EQ(player.xp, 0);
    int firstFade = 0;
    EXPECT_EQ(FramesUntilWon(boss, 30, &firstFade), 21);
    EXPECT_EQ(player.xp, 0);
}

TEST_F(BossWinTest, AFadeStillBrighteningWinsAtOnce) {
    engine.ff_phase = 1;
    engine.ff_alpha = 0.5f;
    EnemyDeathKnight boss(10, 0, 10);
    boss.hp = kLoadedDead;
    Frames(boss, 2);
    EXPECT_TRUE(player.hasWon);
}

TEST_F(EnemyTest, AGargoyleLoadedDeadLiesOnItsLastFrameAndPaysNothing) {
    EnemyGargoyle g(10, 0, 10);
    g.hp = kLoadedDead;
    Frames(g, 1);
    EXPECT_EQ(g.spr, g.dead);
    EXPECT_EQ(g.dead->CurrentIndex(), 12);
    EXPECT_EQ(player.xp, 0);
}

TEST_F(EnemyTest, TheAberrantDropsOneKeyWhereItDiesOnlyFromTheKeyCell) {
    room.at(4, 5).e = 34;  // the cell it stands in, a step up
    room.at(4, 6).col = 1;  // and a wall to its south
    room.LoadInto(map, dir, "room.map");
    PlacePlayer(30, 20);
    EnemyAberrant keeper(4, 2, 5, true);
    keeper.hp = 0;
    std::optional<MXVector> at = keeper.KeyDrop(map);
    ASSERT_TRUE(at);
    // Over its centre, world (4.5, -4.5), which is row space z 4.5.
    EXPECT_FLOAT_EQ(at->x, 4.5f);
    EXPECT_FLOAT_EQ(at->y, 3);  // one above that cell's floor
    EXPECT_FLOAT_EQ(at->z, 4.5f);
    EXPECT_FALSE(keeper.KeyDrop(map));  // once

    struct Case {
        const char* what;
        bool flag;
        int hp;
        MXVector pos;
    };
    const Case none[] = {
        {"no key flag", false, 0, {4, 0, 5}},
        {"loaded dead: its key was dropped before the save", true, kLoadedDead, {4, 0, 5}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        EnemyAberrant a(c.pos.x, c.pos.y, c.pos.z, c.flag);
        a.hp = c.hp;
        EXPECT_FALSE(a.KeyDrop(map));
        EXPECT_FALSE(a.dropkey);
    }
    // Off the grid the key lies on its own floor.
    EnemyAberrant lost(50, 2, 60, true);
    at = lost.KeyDrop(map);
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->y, 3);

    // Its death drops the key into the level's pickups in the first dead frame.
    ScopedWorld world;
    EnemyAberrant dying(4, 2, 5, true);
    dying.hp = 0;
    Frames(dying, 1);
    EXPECT_FALSE(dying.dropkey);
    EXPECT_EQ(player.xp, 200);
    ASSERT_EQ(g_tpickups->ls_p.size(), 1u);
    const t_pickup& key = *g_tpickups->ls_p[0];
    EXPECT_EQ(key.type, 16);
    EXPECT_FLOAT_EQ(key.pos.x, 4.5f);
    EXPECT_FLOAT_EQ(key.pos.z, 4.5f);
    EXPECT_EQ(key.sprite->image, Assets::GetImage("SPR_GOLDKEY"));
    Frames(dying, 5);
    EXPECT_EQ(g_tpickups->ls_p.size(), 1u);
    // It lies over the cell the aberrant fell in, where the player standing there takes it,
    // the wall beyond notwithstanding.
    ScopedEngine engine;  // the pickup's message
    PlacePlayer(4, 5);
    player.y = 2;
    player.Simulate(map);
    EXPECT_GT(key.dead, 0);
    ASSERT_NE(g_tinvent->Selected(), nullptr);
    EXPECT_EQ(g_tinvent->Selected()->type, ITEM_GOLDKEY);
}

// Sounds through the registry, made by the test and removed afterwards.
class EnemySoundTest : public EnemyTest {
   protected:
    bool audio = AudioDeviceAvailable() && Assets::ls_sounds.empty();
    const bool wasOn = Assets::sound;

    void SetUp() override {
        if (!audio) GTEST_SKIP() << "no audio device, or the registry already holds sounds";
        audio_fixtures::WriteWav(dir.file("tone.wav"), 22050);
        for (int i = 0; i < 9; ++i) Assets::AddSound(dir.file("tone.wav"));
        Assets::sound = true;
    }
    ~EnemySoundTest() override {
        Assets::sound = wasOn;
        if (!audio) return;
        for (sf::Sound* s : Assets::ls_sounds) delete s;
        for (sf::SoundBuffer* b : Assets::ls_sbuffers) {
            Assets::decodedBytes -= Assets::DecodedBytes(*b);
            delete b;
        }
        Assets::ls_sounds.clear();
        Assets::ls_sbuffers.clear();
    }

    // The sounds that the action starts.
    std::set<int> Played(const std::function<void()>& action) {
        for (sf::Sound* s : Assets::ls_sounds) s->stop();
        action();
        std::set<int> playing;
        for (size_t i = 0; i < Assets::ls_sounds.size(); ++i)
            if (Assets::ls_sounds[i]->getStatus() == sf::Sound::Playing)
                playing.insert(static_cast<int>(i));
        return playing;
    }
};

TEST_F(EnemySoundTest, HitsGrowlsAndShotsPlayTheirSounds) {
    PlacePlayer(20, 10);
    Enemy grunt(18, 0, 10);
    EnemyGarmage garmage(10, 0, 4);
    EXPECT_EQ(Played([&] {
                  Bolt(18, 10, 10);
                  grunt.Update(player, map);
              }),
              std::set<int>{4});
    ClearBolts();
    EXPECT_EQ(Played([&] {
                  Bolt(10, 4, 10);
                  garmage.Update(player, map);
              }),
              std::set<int>{5});
    ClearBolts();

    std::set<int> swings, casterGrowls, chaserGrowls;
    for (int i = 0; i < 40; ++i) {
        Enemy g(19, 0, 10);
        player.attacking = 5;
        for (int s : Played([&] { g.Update(player, map); })) swings.insert(s);
        player.attacking = 0;
        EnemyGruntHoodie hoodie(15, 0, 10);
        hoodie.soundrep = 0;
        hoodie.cooldown = 100;
        for (int s : Played([&] { hoodie.Update(player, map); })) casterGrowls.insert(s);
        EnemyGargoyle gargoyle(15, 0, 10);
        gargoyle.soundrep = 0;
        for (int s : Played([&] { gargoyle.Update(player, map); })) chaserGrowls.insert(s);
        EXPECT_GE(hoodie.soundrep, 150);
        EXPECT_LT(hoodie.soundrep, 250);
    }
    EXPECT_EQ(swings, (std::set<int>{4, 5, 6}));
    EXPECT_EQ(casterGrowls, std::set<int>{3});
    EXPECT_EQ(chaserGrowls, (std::set<int>{3, 7}));

    // A caster's shot sounds in flight.
    EnemyGruntHoodie caster(15, 0, 10);
    caster.cooldown = 0;
    caster.soundrep = 100;
    caster.Update(player, map);
    ASSERT_EQ(g_tprojectiles->ls_p.size(), 1u);
    EXPECT_EQ(Played([&] { g_tprojectiles->Update(map, MXVector()); }), std::set<int>{8});
}

}  // namespace
