// The enemy base and the enemy list: the list's slots, the sight scan, bolts and swings,
// death, the walker's chase, the spawn from the map's codes and the quad on screen.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "draw_fixture.h"
#include "enemy_fixture.h"
#include "shell/level_builder.h"
#include "shell/shell.h"
#include "talmoor/engine/Sprite.h"

namespace {

// An enemy without sprites that notes its updates, draws and its end.
struct Dummy : Enemy {
    std::vector<int>* log;
    int tag;
    Dummy(std::vector<int>* alog, int atag) : log(alog), tag(atag) {}
    ~Dummy() override { log->push_back(-tag); }
    void Update(tPlayer&, MXLMap&) override { log->push_back(tag); }
    void Render(tPlayer*, const CellSight&) override { log->push_back(100 + tag); }
};

TEST(EnemyListTest, HoldsAThousandDeletesTheRestAndUpdatesAndDrawsInSlotOrder) {
    std::vector<int> log;  // outlives the list, whose enemies note their end in it
    ScopedEnemyList list;
    for (int i = 1; i <= kEnemySlots; ++i) addEnemy(new Dummy(&log, i));
    EXPECT_EQ(g_ecount, kEnemySlots);
    addEnemy(new Dummy(&log, 1001));  // the list is full: it is deleted at once
    EXPECT_EQ(g_ecount, kEnemySlots);
    EXPECT_EQ(log, std::vector<int>{-1001});

    log.clear();
    clearEnemyList();
    EXPECT_EQ(g_ecount, 0);
    EXPECT_EQ(log.size(), static_cast<size_t>(kEnemySlots));

    addEnemy(new Dummy(&log, 1));
    addEnemy(new Dummy(&log, 2));
    addEnemy(new Dummy(&log, 3));
    delete g_elist[1];
    g_elist[1] = nullptr;  // an empty slot is passed over
    log.clear();
    MXLMap map;
    ScriptedInput input;
    PlayerImages images;
    tPlayer player;
    UpdateEnemies(player, map);
    RenderEnemies(&player, CellSight());
    EXPECT_EQ(log, (std::vector<int>{1, 3, 101, 103}));
}

TEST(EnemyListTest, DestroyingDeletesTheEnemiesAndResetsTheGlobals) {
    std::vector<int> log;  // outlives the list, whose enemies note their end in it
    ScopedEnemyList list;
    addEnemy(new Dummy(&log, 1));
    addEnemy(new Dummy(&log, 2));
    destroyEnemyList();
    EXPECT_EQ(log, (std::vector<int>{-1, -2}));
    EXPECT_EQ(g_elist, nullptr);
    EXPECT_EQ(g_ecount, 0);
    destroyEnemyList();  // a second time does nothing
    initEnemyList();     // and the list can be made again
    EXPECT_NE(g_elist, nullptr);
}

// A corridor with one cell between the enemy at column 1 and the player at column 5, of
// each kind in turn: the cells that block walking block sight, whatever their height.
TEST(SightTest, CellsThatBlockWalkingBlockSight) {
    PlayerImages images;
    TempDir dir;
    struct Case {
        char cell;
        bool clear;
    };
    const Case cases[] = {{'.', true},  {'~', true},  {'^', true},  {'X', true}, {'T', true},
                          {'#', false}, {'D', false}, {'L', false}, {'|', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cell));
        GridMap grid({"#######", "#..?..#", "#######"});
        grid.at(3, 1) = GridMap({std::string(1, c.cell)}).at(0, 0);
        grid.at(3, 1).e = 10;  // a sunken cell blocks as much as any
        MXLMap map;
        grid.LoadInto(map, dir, "line.map");
        EXPECT_EQ(SightClear(map, MXVector(1, 0, 1), 5, -1), c.clear);
        EXPECT_EQ(SightClear(map, MXVector(5, 0, 1), 1, -1), c.clear);  // both ways
        EXPECT_TRUE(SightClear(map, MXVector(1, 0, 1), 2, -1));         // one step: short of it
    }
}

TEST(SightTest, NearOrEqualPointsAreClearAndPointsOffTheGridAreSkipped) {
    PlayerImages images;
    TempDir dir;
    MXLMap map;
    GridMap({"#####", "#....", "#####"}).LoadInto(map, dir, "edge.map");
    // The same spot, and less than a step away: nothing lies between, not even the wall
    // the enemy stands in.
    EXPECT_TRUE(SightClear(map, MXVector(0, 0, 1), 0, -1));
    EXPECT_TRUE(SightClear(map, MXVector(0, 0, 1), 0.9f, -1.5f));
    // From column 3 to column 8 the points beyond column 4 lie off the grid. Read as map
    // pixels they would fall into the wall of the next row.
    EXPECT_TRUE(SightClear(map, MXVector(3, 0, 1), 8, -1));
    EXPECT_FALSE(SightClear(map, MXVector(3, 0, 1), 3, -4));  // across the wall of row 2
    // A player however far away: the scan ends where the line leaves the grid for good.
    EXPECT_TRUE(SightClear(map, MXVector(3, 0, 1), 3e38f, -1));
    EXPECT_FALSE(SightClear(map, MXVector(3, 0, 1), 3, 3e38f));
    EXPECT_FALSE(SightClear(map, MXVector(3, 0, 1), -3e38f, -1.5f));  // the west wall
}

TEST_F(EnemyTest, OutOfSightAWalkerDoesNothingAndBoltsAndSwingsPassIt) {
    room.at(10, 5).col = 17;  // a glass pane between the grunt and the player
    room.LoadInto(map, dir, "room.map");
    Enemy grunt(8, 0, 5);
    PlacePlayer(12, 5);
    t_projectile* bolt = Bolt(8, 5, 10);
    player.attacking = 10;
    Frames(grunt, 30);
    EXPECT_EQ(grunt.hp, 60);
    EXPECT_EQ(grunt.hurt, 0);
    EXPECT_EQ(bolt->lifetime, 100);
    EXPECT_EQ(grunt.cooldown, 10);
    EXPECT_FLOAT_EQ(grunt.pos.x, 8);
    EXPECT_EQ(grunt.spr, grunt.stand);

    room.at(10, 5).col = 0;  // the pane is gone: it takes the bolt at once
    room.LoadInto(map, dir, "room.map");
    Frames(grunt, 1);
    EXPECT_EQ(bolt->lifetime, 0);
    EXPECT_EQ(grunt.hp, 50);
}

TEST_F(EnemyTest, BoltsHurtWhomeverTheyReachTheFirstProjectileDecides) {
    Enemy a(5, 0, 5), b(5, 0, 6), c(15, 0, 15);
    PlacePlayer(20, 15);  // far from a and b, in sight of all
    // One bolt between a and b hurts both in the same frame: the list drops it later.
    t_projectile* both = Bolt(5, 5.5f, 10);
    for (Enemy* e : {&a, &b}) e->Update(player, map);
    EXPECT_EQ(both->lifetime, 0);
    EXPECT_EQ(a.hp, 50);
    EXPECT_EQ(b.hp, 50);
    EXPECT_EQ(a.hurt, 19);  // 20, and the pose choice counted one frame
    EXPECT_EQ(a.spr, a.hit);
    EXPECT_EQ(a.cooldown, 10);  // a cooldown still running is not reset
    ClearBolts();

    // During the hurt frames a bolt still hurts.
    Bolt(5, 5, 10);
    a.Update(player, map);
    EXPECT_EQ(a.hp, 40);
    ClearBolts();

    // A bolt without damage ends and shows the hurt pose, and that is all.
    c.cooldown = 0;
    t_projectile* harmless = Bolt(15, 15, 0);
    c.Update(player, map);
    EXPECT_EQ(harmless->lifetime, 0);
    EXPECT_EQ(c.hp, 60);
    EXPECT_EQ(c.hurt, 19);
    EXPECT_EQ(c.cooldown, 0);
    ClearBolts();

    // An enemy's shot in front of a player's bolt in the list shields the enemy from it.
    t_projectile* shield = Bolt(15, 15.2f, 8, 1);
    t_projectile* hidden = Bolt(15, 15, 10);
    c.Update(player, map);
    EXPECT_EQ(c.hp, 60);
    EXPECT_EQ(shield->lifetime, 100);
    EXPECT_EQ(hidden->lifetime, 100);
    ClearBolts();

    // A bolt that finds the cooldown run out sets it to 20.
    Bolt(15, 15, 10);
    c.Update(player, map);
    EXPECT_EQ(c.hp, 50);
    EXPECT_EQ(c.cooldown, 20);
}

TEST_F(EnemyTest, ASwingHitsEveryEnemyInReachOncePerSwing) {
    PlacePlayer(10, 10);
    player.atkcooldown = 1000;  // no second swing in this test
    Enemy front(8, 0, 10), behind(12, 0, 10), far(10, 0, 14);
    EnemyGarmage garmage(10, 0, 8);
    std::vector<Enemy*> all = {&front, &behind, &far, &garmage};
    player.attacking = 10;
    player.damage = 20;
    for (int frame = 0; frame < 10; ++frame) {
        for (Enemy* e : all) e->Update(player, map);
        --player.attacking;
    }
    EXPECT_EQ(front.hp, 40);    // the sword's damage as it is
    EXPECT_EQ(behind.hp, 40);   // behind the player too: there is no facing test
    EXPECT_EQ(far.hp, 60);      // 4 units away
    EXPECT_EQ(garmage.hp, 94);  // the scaled damage, 20 x ATK 1 / 3
    EXPECT_EQ(front.hurt, 10);

    // Fists hit too; the staff's damage of 0 never does.
    for (int damage : {10, 0}) {
        Enemy grunt(9, 0, 10);
        player.damage = damage;
        player.attacking = 5;
        grunt.Update(player, map);
        EXPECT_EQ(grunt.hp, 60 - damage);
        EXPECT_EQ(grunt.hurt > 0, damage > 0);
    }
}

TEST_F(EnemyTest, DeathIsPaidOnceInTheNextUpdateAndEndsEveryAction) {
    Enemy grunt(9, 0, 10);
    PlacePlayer(10, 10);
    grunt.hp = 0;
    Frames(grunt, 1);
    EXPECT_EQ(player.xp, 10);
    EXPECT_TRUE(grunt.isDead);
    EXPECT_EQ(grunt.spr, grunt.dead);
    grunt.hp = -30;  // whatever else strikes it
    t_projectile* bolt = Bolt(9, 10, 10);
    player.attacking = 10;
    grunt.cooldown = 0;
    Frames(grunt, 200);
    EXPECT_EQ(player.xp, 10);
    EXPECT_EQ(bolt->lifetime, 100);  // passes through
    EXPECT_EQ(grunt.hp, -30);
    EXPECT_EQ(player.hp, 1000);  // never strikes
    EXPECT_FLOAT_EQ(grunt.pos.x, 9);

    // One saved dead pays nothing more.
    Enemy saved(9, 0, 12);
    saved.hp = kLoadedDead;
    Frames(saved, 2);
    EXPECT_EQ(player.xp, 10);
    EXPECT_TRUE(saved.isDead);
}

TEST_F(EnemyTest, AWalkerStrikesWithinThreeUnitsAndChasesFromThreeToSixteen) {
    struct Case {
        float playerCol;
        bool strikes, moves;
    };
    const Case cases[] = {
        {12, true, false},     // D = 4
        {13, false, true},     // D = 9 exactly: chased
        {25.9f, false, true},  // just within 16 units
        {26, false, false},    // D = 256: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerCol);
        Enemy grunt(10, 0, 10);
        grunt.cooldown = 0;
        PlacePlayer(c.playerCol, 10);
        player.hp = 1000;
        Frames(grunt, 1);
        EXPECT_EQ(player.hp < 1000, c.strikes);
        EXPECT_EQ(grunt.pos.x > 10, c.moves);
        EXPECT_EQ(grunt.spr, c.strikes ? grunt.attack : c.moves ? grunt.walk : grunt.stand);
    }
}

TEST_F(EnemyTest, AWalkerTakesTheFloorOfItsCellAndStopsShortOfWalls) {
    // The x moves probe the row of the corner, the sight line runs from the cell centre:
    // at z 10.6 the wall in row 10 stops the grunt but does not hide the player in row 11.
    room.at(11, 10).e = 36;  // a high step on the way
    room.at(14, 10).col = 1;
    room.LoadInto(map, dir, "room.map");
    Enemy grunt(10, 0, 10.6f);
    PlacePlayer(20, 10.6f);
    Frames(grunt, 19);
    EXPECT_FLOAT_EQ(grunt.pos.y, 0);
    Frames(grunt, 11);  // its corner has crossed into column 11
    EXPECT_FLOAT_EQ(grunt.pos.y, 4);
    Frames(grunt, 100);
    EXPECT_NEAR(grunt.pos.x, 12.95f, 0.051f);  // 1.05 short of the wall
    EXPECT_FLOAT_EQ(grunt.pos.z, 10.6f);

    // Off the grid there is no floor to read: the walker keeps its height.
    Enemy lost(-30, 2, 50);
    PlacePlayer(-20, 50);
    Frames(lost, 5);
    EXPECT_FLOAT_EQ(lost.pos.y, 2);
    EXPECT_GT(lost.pos.x, -30);
}

TEST_F(EnemyTest, LevelBuilderSpawnsEveryKindFromItsCode) {
    ScopedEnemyList list;
    GridMap grid(Room(12, 6));
    int col = 1;
    for (const KindSpec& k : Kinds()) {
        grid.at(col, 2).o = k.code;
        grid.at(col, 2).e = 32 + col;
        ++col;
    }
    grid.at(2, 4).o = 17;  // an aberrant on the key flag
    grid.at(2, 4).lo = 1;
    grid.LoadInto(map, dir, "spawn.map");
    ShellState s;
    s.map = &map;
    s.player = &player;
    for (int build = 0; build < 2; ++build) BuildLevel(s);  // the second replaces the first

    ASSERT_EQ(g_ecount, 8);
    for (int i = 0; i < 7; ++i) {
        const KindSpec& k = Kinds()[i];
        SCOPED_TRACE(k.name);
        std::unique_ptr<Enemy> want(k.make(0, 0, 0));
        const Enemy& got = *g_elist[i];
        EXPECT_EQ(typeid(got), typeid(*want));
        EXPECT_FLOAT_EQ(g_elist[i]->pos.x, i + 1);
        EXPECT_FLOAT_EQ(g_elist[i]->pos.y, i + 1);
        EXPECT_FLOAT_EQ(g_elist[i]->pos.z, 2);
    }
    EXPECT_FALSE(static_cast<EnemyAberrant*>(g_elist[5])->dropkey);
    EXPECT_TRUE(static_cast<EnemyAberrant*>(g_elist[7])->dropkey);
    EXPECT_FLOAT_EQ(g_elist[7]->pos.z, 4);
}

// The pose's image drawn in a real window.
class EnemyDrawTest : public DrawTest {
   protected:
    std::unique_ptr<ScopedImages> enemyImages;

    void SetUp() override {
        DrawTest::SetUp();
        enemyImages = std::make_unique<ScopedImages>(EnemyImageIdents());
        // A picture blue over red, so the drawn quad shows which way up it is.
        sf::Image img;
        img.create(2, 2, sf::Color::Blue);
        img.setPixel(0, 1, sf::Color::Red);
        img.setPixel(1, 1, sf::Color::Red);
        ASSERT_TRUE(img.saveToFile(dir.file("quad.png")));
        Assets::AddImage(dir.file("quad.png"), "quad");
        // Eight by eight, clear but for blue over red in columns 2 to 5, rows 2 to 7.
        sf::Image framed;
        framed.create(8, 8, sf::Color::Transparent);
        for (unsigned x = 2; x <= 5; ++x)
            for (unsigned y = 2; y <= 7; ++y)
                framed.setPixel(x, y, y < 4 ? sf::Color::Blue : sf::Color::Red);
        ASSERT_TRUE(framed.saveToFile(dir.file("framed.png")));
        Assets::AddImage(dir.file("framed.png"), "framed");
    }

    struct Box {
        int left = 640, right = -1, bottom = 480, top = -1;  // window rows count upward
    };

    // Draws the enemy's pose "quad" with the player's camera; the boxes of the red and
    // the blue pixels, and the box the enemy's quad corners project to.
    void Draw(Enemy& e, float size, float height, Box& red, Box& blue, Box& want,
              const char* picture = "quad") {
        delete e.stand;
        e.stand = e.spr = new Sprite(picture, 1);
        engine->Update();
        engine->go3D();
        player->SetViewPoint();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        e.Render(player.get(), CellSight());
        GLdouble after[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(after[i], model[i]) << "camera placed again";

        const std::vector<unsigned char> rgb = ReadFrame();
        engine->Render();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const unsigned char* px = &rgb[(y * 640 + x) * 3];
                Box* box = px[0] > 200 && px[2] < 50   ? &red
                           : px[2] > 200 && px[0] < 50 ? &blue
                                                       : nullptr;
                if (!box) continue;
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->bottom = std::min(box->bottom, y);
                box->top = std::max(box->top, y);
            }
        // With the camera level and looking along -x, the quad spans world z on either side
        // of the cell centre and stands on the feet.
        const double cx = e.pos.x + 0.5, cz = 0.5 - e.pos.z;
        for (double dz : {-size, size})
            for (double dy : {0.0, static_cast<double>(height)}) {
                GLdouble wx, wy, wz;
                gluProject(cx, e.pos.y + dy, cz + dz, model, proj, view, &wx, &wy, &wz);
                want.left = std::min(want.left, static_cast<int>(std::lround(wx)));
                want.right = std::max(want.right, static_cast<int>(std::lround(wx)));
                want.bottom = std::min(want.bottom, static_cast<int>(std::lround(wy)));
                want.top = std::max(want.top, static_cast<int>(std::lround(wy)));
            }
    }
};

TEST_F(EnemyDrawTest, QuadStandsOnTheFeetOverTheCellCentreFacingTheCamera) {
    player->x = 20;
    player->z = -5;
    player->ry = 0;                                            // looking west along row 5
    player->rx = static_cast<float>(M_PI / 2 / kAngleFactor);  // level
    struct Case {
        const char* what;
        std::unique_ptr<Enemy> e;
        float size, height;
    };
    Case cases[] = {
        {"grunt", std::make_unique<Enemy>(4, -1, 5), 1.5f, 3},
        {"aberrant", std::make_unique<EnemyAberrant>(4, -1, 5, false), 1.8f, 7.2f},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box red, blue, want;
        Draw(*c.e, c.size, c.height, red, blue, want);
        ASSERT_GE(red.right, 0);
        ASSERT_GE(blue.right, 0);
        EXPECT_NEAR((red.left + red.right) / 2.0, 319.5, 1);  // the cell centre ahead
        EXPECT_NEAR(std::min(red.left, blue.left), want.left, 1);
        EXPECT_NEAR(std::max(red.right, blue.right), want.right, 1);
        EXPECT_NEAR(red.bottom, want.bottom, 1);  // the image's foot on the floor
        EXPECT_NEAR(blue.top, want.top, 1);
        EXPECT_NEAR(red.top + 1, blue.bottom, 1);  // red below, blue above, half each
        EXPECT_NEAR(red.top - red.bottom, blue.top - blue.bottom, 2);
    }
}

TEST_F(EnemyDrawTest, OnlyThePartOfTheFrameThatShowsIsDrawnWhereTheWholeQuadPutsIt) {
    player->x = 20;
    player->z = -5;
    player->ry = 0;
    player->rx = static_cast<float>(M_PI / 2 / kAngleFactor);
    Enemy e(4, -1, 5);
    Box red, blue, want;
    Draw(e, 1.5f, 3, red, blue, want, "framed");
    ASSERT_GE(red.right, 0);
    ASSERT_GE(blue.right, 0);
    const double width = want.right - want.left, height = want.top - want.bottom;
    EXPECT_NEAR(red.left, want.left + width * 2 / 8, 2);
    EXPECT_NEAR(red.right, want.left + width * 6 / 8, 2);
    EXPECT_NEAR(red.bottom, want.bottom, 2);
    EXPECT_NEAR(red.top, want.bottom + height * 4 / 8, 2);
    EXPECT_NEAR(blue.bottom, want.bottom + height * 4 / 8, 2);
    EXPECT_NEAR(blue.top, want.bottom + height * 6 / 8, 2);
    EXPECT_EQ(blue.left, red.left);
    EXPECT_EQ(blue.right, red.right);
}

// The ninja's spare drawing places no camera: it turns whatever modelview is current.
TEST_F(EnemyDrawTest, TheNinjasSpareDrawingTurnsTheCurrentModelview) {
    EnemyGruntNinja ninja(4, -1, 5);
    ninja.rotation = 30;
    delete ninja.stand;
    ninja.stand = ninja.spr = new Sprite("quad", 1);
    engine->Update();
    engine->go3D();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    GLdouble want[16], after[16];
    glPushMatrix();
    glRotatef(30, 0, 1, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, want);
    glPopMatrix();
    ninja.Render();
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], want[i], 1e-6) << i;
    engine->Render();
}

}  // namespace
