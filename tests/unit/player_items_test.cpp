// The player's pickups, inventory keys and spells, through whole frames of Simulate.
#include <gtest/gtest.h>

#include <string>

#include "game/enemy.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "play_fixture.h"
#include "talmoor/engine/Sprite.h"

namespace {

using Key = sf::Keyboard::Key;

// The members are built in the order written and torn down in reverse: the images come first so
// the player and world find them registered, and the engine comes before the reference bound to
// it. The map is loaded in the constructor body, once every member exists and "terrain" is
// registered.
class PlayerItemsTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScopedWorld world;
    ScriptedInput input;
    // Seven cells wide and six high: a ring of wall around five by four cells of floor.
    GridMap room{{"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}};
    TempDir dir;
    MXLMap map;
    tPlayer player;
    ScopedEngine scopedEngine;
    // Bound at construction, so scopedEngine must stay declared above it; otherwise this would
    // read the engine pointer before it is set.
    Engine& engine = *scopedEngine;

    PlayerItemsTest() {
        // The room is written as a file in the fixture's own temporary folder and loaded from
        // there.
        room.LoadInto(map, dir, "room.map");
        player.x = 3;
        player.z = -3;
    }

    // A pickup on the player's own cell (3, 3): its middle in row space.
    t_pickup* Underfoot(int code) {
        // The player's x of 3 gains half a cell, and the z of -3 becomes 2.5 in row space; the
        // bolt test later expects the same mapping, -(-3 + 0.5).
        t_pickup* p = MakePickup(MXVector(3.5f, 0, 2.5f), code);
        g_tpickups->Add(p);
        return p;
    }
    // The stack is set before Add so the inventory sees the full count, as the ten-flask case
    // needs. The ASSERT only leaves this helper, so the calling test carries on after a failed
    // Add.
    void Give(e_invItemTypes type, int stack = 1) {
        tInventoryItem* item = MakeItem(type);
        item->stack = stack;
        ASSERT_TRUE(g_tinvent->Add(item));
    }
    // The player's frame, then the pickup list's as the in-game frame runs it.
    void Frame() {
        // Simulate marks what the player takes as dead, and Update then removes it; in the other
        // order, a taken pickup would stay in the list for one more frame.
        player.Simulate(map);
        g_tpickups->Update(map);
    }
    // One press of a key: held for a frame, then released for a frame.
    void Press(Key key) {
        // The release frame matters because keys act once per press. Two Press calls without it
        // would count as one long hold.
        input.keys.insert(key);
        Frame();
        input.keys.erase(key);
        Frame();
    }
    std::vector<std::string> Bag() const {
        std::vector<std::string> out;
        // Names in inventory order, so a test can compare the whole bag at once.
        for (const tInventoryItem* item : g_tinvent->ls_items) out.push_back(item->name);
        return out;
    }
};

// Each case starts from fixed stats with the pickup underfoot and runs one frame. The second and
// fourth cases show that vials cap at 100: 98 + 5 gives 100 and 99 + 5 gives 100.
TEST_F(PlayerItemsTest, EachPickupCodeGivesItsEffectFlashAndMessage) {
    struct Case {
        int code;
        int hp, mp;         // before
        int hpAfter, mpAfter;
        float r, g, b;
        const char* message;
        int lifetime;
        bool replaceable;
        // Null when the pickup works at once and nothing is stored.
        const char* item;   // what lands in the inventory
    };
    const Case cases[] = {
        {3, 90, 0, 95, 0, 0.1f, 0.8f, 0, "YOU PICKED UP A HEALTH VIAL +5", 100, true, nullptr},
        {3, 98, 0, 100, 0, 0.1f, 0.8f, 0, "YOU PICKED UP A HEALTH VIAL +5", 100, true, nullptr},
        {4, 100, 50, 100, 55, 0.1f, 0, 0.8f, "YOU PICKED UP A MAGIC VIAL +5", 100, true, nullptr},
        {4, 100, 99, 100, 100, 0.1f, 0, 0.8f, "YOU PICKED UP A MAGIC VIAL +5", 100, true, nullptr},
        {5, 100, 0, 100, 0, 0.4f, 0.1f, 0.5f, "QUICKSILVER VIAL! ATKSPEED +2 FOR 10 SECONDS", 100,
         true, nullptr},
        {6, 100, 0, 100, 0, 0.2f, 0.7f, 0.5f, "STRENGTH VIAL! ATK +2 FOR 20 SECONDS", 100, true,
         nullptr},
        {7, 100, 0, 100, 0, 0.8f, 0.4f, 0.4f, "ENDURANCE VIAL! DEF +2 FOR 20 SECONDS", 100, true,
         nullptr},
        {8, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU PICKED UP A HEALTH FLASK...", 100, true,
         "Health Flask +25"},
        {9, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU PICKED UP A MAGIC FLASK...", 100, true,
         "Magic Flask +30"},
        {11, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF ICE!", 200, false,
         "Rune of Ice"},
        {12, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF FIRE!", 200, false,
         "Rune of Fire"},
        {13, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF HEALING!", 200, false,
         "Rune of Healing"},
        {14, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF DEFENSE!", 200, false,
         "Rune of Speed"},
        {15, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF ENDURANCE!", 200, false,
         "Rune of Defense"},
        {16, 100, 0, 100, 0, 0.5f, 0.5f, 0.5f, "YOU PICKED UP A GOLDEN KEY!", 200, false,
         "Golden Key"},
    };
    // Inventory, status line, stats and buffs are reset on each pass, so no case can lean on what
    // the one before it left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        g_tinvent->Clear();
        ClearStatusLine(engine);
        player.hp = c.hp;
        player.mp = c.mp;
        // The buffs are zeroed so the sum checked below counts only this case's vial.
        player.st_atkspeed_b = player.st_atk_b = player.st_def_b = 0;
        player.st_atkspeed_t = player.st_atk_t = player.st_def_t = 0;
        Underfoot(c.code);
        Frame();
        EXPECT_EQ(player.hp, c.hpAfter);
        EXPECT_EQ(player.mp, c.mpAfter);
        EXPECT_FLOAT_EQ(player.fx_r, c.r);
        EXPECT_FLOAT_EQ(player.fx_g, c.g);
        EXPECT_FLOAT_EQ(player.fx_b, c.b);
        EXPECT_FLOAT_EQ(player.fx_a, 0.8f);
        EXPECT_EQ(engine.st_message, c.message);
        EXPECT_EQ(engine.st_lifetime, c.lifetime);
        EXPECT_EQ(engine.st_swapout, c.replaceable);
        // At 600 frames for 10 seconds and 1200 for 20, the timers run sixty frames to the second.
        EXPECT_EQ(player.st_atkspeed_t, c.code == 5 ? 600 : 0);
        EXPECT_EQ(player.st_atk_t, c.code == 6 ? 1200 : 0);
        EXPECT_EQ(player.st_def_t, c.code == 7 ? 1200 : 0);
        // Codes 5 to 7 each set exactly one bonus, of 2. Every other code sets none.
        EXPECT_EQ(player.st_atkspeed_b + player.st_atk_b + player.st_def_b,
                  c.code >= 5 && c.code <= 7 ? 2 : 0);
        if (c.item)
            EXPECT_EQ(Bag(), std::vector<std::string>{c.item});
        else
            EXPECT_TRUE(Bag().empty());
        // The taken pickup is gone after one Frame, because Frame runs Update after Simulate.
        EXPECT_TRUE(g_tpickups->ls_p.empty());
    }
}

TEST_F(PlayerItemsTest, PickupsThatCannotBeTakenStayAndSayNothing) {
    struct Case {
        const char* what;
        int code;
        int hp, mp;
        // Given as a single entry with a stack of this size, so ten flasks fill the bag's limit
        // for them.
        int flasksHeld;  // health flasks already in the bag
        bool runeHeld;
    };
    const Case cases[] = {
        {"health vial at full health", 3, 100, 0, 0, false},
        {"magic vial at full magic", 4, 100, 100, 0, false},
        {"an eleventh health flask", 8, 100, 0, 10, false},
        {"a rune already held", 11, 100, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_tinvent->Clear();
        if (c.flasksHeld) Give(POTION_BOTTLE, c.flasksHeld);
        if (c.runeHeld) Give(RUNE_ICEBOLT);
        // Counted after the setup items are given, so the check below looks only at what the
        // refused pickup might have added.
        const size_t entries = g_tinvent->ls_items.size();
        ClearStatusLine(engine);
        player.hp = c.hp;
        player.mp = c.mp;
        // The flash alpha is zeroed so that any flash this frame would show.
        player.fx_a = 0;
        t_pickup* p = Underfoot(c.code);
        Frame();
        EXPECT_EQ(p->dead, 0);
        EXPECT_EQ(player.fx_a, 0);
        EXPECT_EQ(engine.st_message, "");
        EXPECT_EQ(g_tinvent->ls_items.size(), entries);
        // The refused pickup has to be removed by hand, since the player never marks it.
        p->dead = 1;  // cleared away for the next case
        g_tpickups->Update(map);
    }
    // Hurt, the player takes the vial it could not take before.
    Underfoot(3);
    Frame();
    EXPECT_EQ(g_tpickups->ls_p.size(), 1u);
    player.hp = 80;
    Frame();
    EXPECT_TRUE(g_tpickups->ls_p.empty());
}

TEST_F(PlayerItemsTest, OnePickupPerFrameTheFirstAddedFirst) {
    // Both pickups are in reach, the second only half a cell off in each axis. One Simulate takes
    // only the one that was added first.
    t_pickup* first = Underfoot(8);
    t_pickup* second = MakePickup(MXVector(3, 0, 3), 9);  // a rune-like corner spot, in reach
    g_tpickups->Add(second);
    player.Simulate(map);
    EXPECT_EQ(first->dead, 1);
    EXPECT_EQ(second->dead, 0);
    g_tpickups->Update(map);
    player.Simulate(map);
    EXPECT_EQ(second->dead, 1);
    g_tpickups->Update(map);
    // Index 1 is the magic flask, the second entry.
    EXPECT_EQ(g_tinvent->c_index, 1);  // the last item taken is selected

    // A second quicksilver vial while the first works adds its time.
    Underfoot(5);
    Frame();
    Underfoot(5);
    Frame();
    EXPECT_EQ(player.st_atkspeed_b, 2);
    EXPECT_EQ(player.st_atkspeed_t, 1199);
}

TEST_F(PlayerItemsTest, FUsesTheSelectedItemOncePerPress) {
    struct Case {
        const char* what;
        e_invItemTypes type;
        int stack;
        int hp, mp;
        int hpAfter, mpAfter;
        // The used item was the last of its stack, so the entry is gone and only the rune is left.
        int stackAfter;  // 0: the entry is gone
        const char* message;
        float flashB;  // blue of the flash; -1 none
    };
    const Case cases[] = {
        {"potion at 60", POTION_BOTTLE, 1, 60, 0, 85, 0, 0, "YOU DRANK A POTION! HP+25", 0},
        {"potion at 90", POTION_BOTTLE, 2, 90, 0, 100, 0, 1, "YOU DRANK A POTION! HP+25", 0},
        {"potion at full health", POTION_BOTTLE, 1, 100, 0, 100, 0, 1,
         "YOU'RE ALREADY AT FULL HEALTH...", -1},
        {"magic flask at 10", MAGIC_BOTTLE, 3, 100, 10, 100, 40, 2,
         "YOU DRANK A MAGIC POTION! MP+30", 0.8f},
        {"magic flask at 99", MAGIC_BOTTLE, 1, 100, 99, 100, 100, 0,
         "YOU DRANK A MAGIC POTION! MP+30", 0.8f},
        {"magic flask at 100", MAGIC_BOTTLE, 1, 100, 100, 100, 100, 1,
         "YOUR MAGIC POWER IS AT FULL CAPACITY...", -1},
        {"a rune", RUNE_HEALING, 1, 50, 0, 50, 0, 1, "NOTHING HAPPENS...", -1},
        {"the key", ITEM_GOLDKEY, 1, 50, 0, 50, 0, 1,
         "You clean your ears with the key... Nothing happens...", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_tinvent->Clear();
        Give(c.type, c.stack);
        // With the selection at 0, only the first entry can be used. The size and last-name checks
        // show the rune is never touched.
        Give(RUNE_ICEBOLT);  // a second entry that a press must not reach
        g_tinvent->c_index = 0;
        ClearStatusLine(engine);
        player.hp = c.hp;
        player.mp = c.mp;
        player.fx_a = 0;
        input.keys = {Key::F};
        // Five held frames of a potion at 60 give exactly 85: one use, not five.
        for (int frame = 0; frame < 5; ++frame) Frame();  // held: one use
        input.keys.clear();
        Frame();
        EXPECT_EQ(player.hp, c.hpAfter);
        EXPECT_EQ(player.mp, c.mpAfter);
        EXPECT_EQ(engine.st_message, c.message);
        // Every message from F, refusals and the key's joke included, lasts 100 frames and can be
        // replaced.
        EXPECT_EQ(engine.st_lifetime, 100);
        EXPECT_TRUE(engine.st_swapout);
        if (c.flashB < 0) {
            EXPECT_EQ(player.fx_a, 0);
        } else {
            EXPECT_FLOAT_EQ(player.fx_b, c.flashB);
            EXPECT_FLOAT_EQ(player.fx_a, 0.8f);
        }
        const size_t entries = c.stackAfter ? 2 : 1;
        ASSERT_EQ(g_tinvent->ls_items.size(), entries);
        EXPECT_EQ(g_tinvent->ls_items.back()->name, "Rune of Ice");
        if (c.stackAfter) {
            EXPECT_EQ(g_tinvent->ls_items[0]->stack, c.stackAfter);
        }
    }
}

// The use step runs before the pickup step within one frame, so the item arrives a frame too late
// to be used in that frame.
TEST_F(PlayerItemsTest, FHeldOnAnEmptyBagUsesAnItemTheMomentItArrives) {
    player.hp = 50;
    input.keys = {Key::F};
    Frame();
    // The press is not used up on the empty bag. The key stays held and still counts as a new
    // press.
    EXPECT_FALSE(player.kpF);
    Underfoot(8);
    Frame();  // taken in this frame's pickup step, after the use step
    // The held F now drinks the flask: 50 + 25 is 75, and the stack of one leaves the bag empty.
    Frame();
    EXPECT_EQ(player.hp, 75);
    EXPECT_TRUE(g_tinvent->ls_items.empty());
}

TEST_F(PlayerItemsTest, QAndEMoveTheSelectionOncePerPress) {
    // Q on the empty bag leaves the selection where every reader can use it.
    Press(Key::Q);
    // Q leaves the selection at 0 when there are no entries.
    EXPECT_EQ(g_tinvent->c_index, 0);
    // F runs the use step on an empty bag at the index Q left.
    Press(Key::F);
    for (e_invItemTypes t : {RUNE_ICEBOLT, RUNE_DARKBOLT, RUNE_HEALING}) Give(t);
    input.keys = {Key::Q};
    // A Q held for four frames moves the selection once, to 1. The entries are then 1, 0, wrapping
    // to the last, 2, and E wraps forward from 2 to 0.
    for (int frame = 0; frame < 4; ++frame) Frame();
    EXPECT_EQ(g_tinvent->c_index, 1);
    input.keys.clear();
    // Q is released here, so the next Press counts as a new press.
    Frame();
    Press(Key::Q);
    EXPECT_EQ(g_tinvent->c_index, 0);
    Press(Key::Q);
    EXPECT_EQ(g_tinvent->c_index, 2);
    Press(Key::E);
    EXPECT_EQ(g_tinvent->c_index, 0);
}

// The rune's message lasts 200 frames and cannot be replaced. The potion still heals, but its
// message does not take the line.
TEST_F(PlayerItemsTest, AFixedRuneMessageHoldsTheLineAgainstAPotion) {
    Underfoot(12);
    Frame();
    Give(POTION_BOTTLE);
    player.hp = 50;
    Press(Key::F);
    EXPECT_EQ(player.hp, 75);
    EXPECT_EQ(engine.st_message, "YOU FOUND THE RUNE OF FIRE!");
}

class SpellTest : public PlayerItemsTest {
protected:
    // A click with the staff in hand and `rune` selected, from a weapon at rest.
    void Cast(e_invItemTypes rune) {
        g_tinvent->Clear();
        Give(rune);
        // Weapon 2 is the staff here; the last test shows that weapon 1 casts nothing.
        player.weapon_current = player.weapon_next = 2;
        // A weapon at rest, so the click starts a fresh swing instead of waiting out one already
        // under way.
        player.attacking = player.rwep_offset = player.atkcooldown = 0;
        // The button is down for a single frame only, which is one click.
        input.leftButton = true;
        Frame();
        input.leftButton = false;
    }
};

// The spell costs, taken from the cases, are ice 5, darkfire 10, heal and quicksilver 50 each, and
// iron skin 100. A refused spell takes no magic. Heal at 95 stops at 100 but still costs the full
// 50.
TEST_F(SpellTest, EachSpellTestsCostsAndActs) {
    struct Case {
        const char* what;
        e_invItemTypes rune;
        int hp, mp;
        int atkspeedBuff, defBuff;  // before
        int hpAfter, mpAfter;
        const char* message;  // "" none
        int bolts;
    };
    const Case cases[] = {
        {"ice bolt", RUNE_ICEBOLT, 100, 5, 0, 0, 100, 0, "", 1},
        {"ice bolt without magic", RUNE_ICEBOLT, 100, 4, 0, 0, 100, 4,
         "Not enough MP to cast Ice Bolt! (5 needed)", 0},
        {"darkfire", RUNE_DARKBOLT, 100, 30, 0, 0, 100, 20, "", 1},
        {"darkfire with 9", RUNE_DARKBOLT, 100, 9, 0, 0, 100, 9,
         "Not enough MP to cast Darkfire Bolt! (10 needed)", 0},
        {"heal at 95", RUNE_HEALING, 95, 60, 0, 0, 100, 10, "You cast Heal upon yourself! HP+50",
         0},
        {"heal at full health", RUNE_HEALING, 100, 60, 0, 0, 100, 60,
         "You are already at full health...", 0},
        {"heal without magic", RUNE_HEALING, 40, 49, 0, 0, 40, 49,
         "Not enough MP to cast Heal! (50 needed)", 0},
        {"quicksilver", RUNE_QUICKSILVER, 100, 50, 0, 0, 100, 0,
         "You cast Quicksilver upon yourself! ATKSPEED+2 for 30 seconds", 0},
        {"quicksilver on a vial's buff", RUNE_QUICKSILVER, 100, 50, 2, 0, 100, 50,
         "You are already being augmented!", 0},
        {"quicksilver without magic", RUNE_QUICKSILVER, 100, 49, 0, 0, 100, 49,
         "Not enough MP to cast Quicksilver! (50 needed)", 0},
        {"iron skin", RUNE_IRONSKIN, 100, 100, 0, 0, 100, 0,
         "You cast Iron Skin upon yourself! DEF+4 for 30 seconds", 0},
        {"iron skin on a buff", RUNE_IRONSKIN, 100, 100, 0, 2, 100, 100,
         "You are already being augmented!", 0},
        {"iron skin without magic", RUNE_IRONSKIN, 100, 99, 0, 0, 100, 99,
         "Not enough MP to cast Iron Skin! (100 needed)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh projectile list for each case, so the count checked below holds only this cast's
        // bolts.
        delete g_tprojectiles;
        g_tprojectiles = new tProjectiles;
        ClearStatusLine(engine);
        player.hp = c.hp;
        player.mp = c.mp;
        // Without this, regeneration could add magic during the cast frame and throw off the exact
        // values expected.
        player.mspcounter = 0;  // no regeneration in this frame
        player.st_atkspeed_b = c.atkspeedBuff;
        // A running timer of 500 stands for a buff already active, as a vial would leave it.
        player.st_atkspeed_t = c.atkspeedBuff ? 500 : 0;
        player.st_def_b = c.defBuff;
        player.st_def_t = c.defBuff ? 500 : 0;
        Cast(c.rune);
        EXPECT_EQ(player.attacking, 10);  // the swing happens whatever the spell does
        EXPECT_EQ(player.hp, c.hpAfter);
        EXPECT_EQ(player.mp, c.mpAfter);
        EXPECT_EQ(engine.st_message, c.message);
        EXPECT_EQ(g_tprojectiles->ls_p.size(), static_cast<size_t>(c.bolts));
        EXPECT_EQ(g_tinvent->ls_items.size(), 1u);  // runes are never used up
    }
    // The buffs the self-spells give, with their flashes.
    player.st_atkspeed_b = player.st_def_b = 0;
    player.st_atkspeed_t = player.st_def_t = 0;
    player.mp = 100;
    Cast(RUNE_QUICKSILVER);
    EXPECT_EQ(player.st_atkspeed_b, 2);
    // 1800 frames is the message's 30 seconds at sixty frames to the second.
    EXPECT_EQ(player.st_atkspeed_t, 1800);
    EXPECT_FLOAT_EQ(player.fx_r, 0.4f);
    player.mp = 100;
    Cast(RUNE_IRONSKIN);
    EXPECT_EQ(player.st_def_b, 4);
    EXPECT_EQ(player.st_def_t, 1800);
    EXPECT_FLOAT_EQ(player.fx_b, 0.8f);
}

TEST_F(SpellTest, BoltsFlyFromBeforeTheEyeAlongTheView) {
    // The view vector of the frame before the click: yaw 0, pitch 90.
    player.ry = 0;
    player.rx = 90;
    Frame();
    // 30 pays for both bolts, 5 + 10, and leaves the 15 checked below.
    player.mp = 30;
    Cast(RUNE_ICEBOLT);
    Cast(RUNE_DARKBOLT);
    ASSERT_EQ(g_tprojectiles->ls_p.size(), 2u);
    const t_projectile* ice = g_tprojectiles->ls_p[0];
    // The bolt starts half a unit ahead along its velocity of x -1, so 3.5 becomes 3. Its z
    // velocity is 0, so z stays at 2.5.
    EXPECT_NEAR(ice->pos.x, 3 + 0.5f - 0.5f, 1e-5);
    EXPECT_NEAR(ice->pos.y, 1.5f, 1e-5);
    EXPECT_NEAR(ice->pos.z, -(-3 + 0.5f), 1e-3);
    EXPECT_NEAR(ice->vel.x, -1, 1e-5);
    EXPECT_NEAR(ice->vel.y, -0.0499f, 1e-4);
    EXPECT_NEAR(ice->vel.z, 0, 1e-3);
    EXPECT_EQ(ice->owner, 0);
    EXPECT_EQ(ice->damage, 10);
    EXPECT_FLOAT_EQ(ice->speed, 0.2f);
    EXPECT_EQ(ice->lifetime, 100);
    EXPECT_EQ(ice->sprite->image, Assets::GetImage("SHOT_PLAYER_ICEBOLT"));
    EXPECT_EQ(ice->sprite->Images(), 3);
    const t_projectile* fire = g_tprojectiles->ls_p[1];
    EXPECT_EQ(fire->damage, 20);
    EXPECT_EQ(fire->sprite->image, Assets::GetImage("SHOT_PLAYER_DARKBOLT"));
    EXPECT_EQ(player.mp, 15);

    // Only the staff casts.
    g_tinvent->Clear();
    Give(RUNE_ICEBOLT);
    // Cast always sets the staff, so the setup is written out here with weapon 1 in its place.
    player.weapon_current = player.weapon_next = 1;
    player.attacking = player.rwep_offset = player.atkcooldown = 0;
    input.leftButton = true;
    Frame();
    // No new bolt and no magic spent: the count and mp are unchanged from before.
    EXPECT_EQ(g_tprojectiles->ls_p.size(), 2u);
    EXPECT_EQ(player.mp, 15);
}

// An ice bolt cast along a corridor walled to the north, at a grunt a few cells ahead in
// the same row, flies true and hurts it.
TEST_F(SpellTest, ABoltAlongAWallHurtsTheGruntAhead) {
    ScopedImages grunt{{"ENM_GRUNT", "ENM_GRUNT_WALK", "ENM_GRUNT_HURT", "ENM_GRUNT_DIE",
                        "ENM_GRUNT_ATTACK"}};
    // Ten cells wide and four high, with floor only in rows 1 and 2; the player starts in row 1.
    const GridMap corridor{{"##########", "#........#", "#........#", "##########"}};
    corridor.LoadInto(map, dir, "corridor.map");
    player.x = 1;
    player.z = -1;
    // Due east: the game's angle factor is a little above pi / 180.
    player.ry = 180.0f * 3.14159265f / 3.24145f;
    player.rx = 90;
    // With no swing damage, the hp drop can come only from the bolt.
    player.damage = 0;  // the staff's: no swing hurts
    Frame();  // the view vector the cast flies along
    for (int far : {2, 3, 5}) {
        SCOPED_TRACE(far);
        delete g_tprojectiles;
        g_tprojectiles = new tProjectiles;
        // The grunt is placed in the player's row, two, three or five cells east.
        Enemy foe(static_cast<float>(1 + far), 0, 1);
        // Exactly an ice bolt's cost, so the cast cannot be refused.
        player.mp = 5;
        Cast(RUNE_ICEBOLT);
        ASSERT_EQ(g_tprojectiles->ls_p.size(), 1u);
        // The loop stops at the first hit, so a single bolt's 10 damage takes the grunt from 60 to
        // 50.
        for (int frame = 0; frame < 60 && foe.hp == 60; ++frame) {
            foe.Update(player, map);
            g_tprojectiles->Update(map, {});
        }
        EXPECT_EQ(foe.hp, 60 - 10);
    }
}

}  // namespace
