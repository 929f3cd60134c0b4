// The player's actions on things: items, pickups, weapons, attacks and spells. Each is a
// step of the frame (Simulate) and runs only while the player lives.
#include <algorithm>
#include <string>

#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Sprite.h"

namespace {

const int kMaxMagic = 100;

// Replaceable messages give way to the next one; fixed ones hold the line until they end.
void Say(const std::string& text, int lifetime = 100, bool replaceable = true) {
    Engine::GetEngine().SetSTMessage(text, lifetime, replaceable, false);
}

void Flash(tPlayer& p, float r, float g, float b) {
    p.fx_r = r;
    p.fx_g = g;
    p.fx_b = b;
    p.fx_a = 0.8f;
}

// Held-key latch: true once per press.
bool Pressed(sf::Keyboard::Key key, bool& held) {
    if (!KeyDown(key)) {
        held = false;
        return false;
    }
    if (held) return false;
    held = true;
    return true;
}

struct PickupRule {
    int code;
    float r, g, b;  // the flash
    const char* message;
    bool fixed;  // 200 frames, not replaceable
};

// The rune messages name other runes than the ones found; that is how the game has them.
const PickupRule kPickupRules[] = {
    {3, 0.1f, 0.8f, 0, "YOU PICKED UP A HEALTH VIAL +5", false},
    {4, 0.1f, 0, 0.8f, "YOU PICKED UP A MAGIC VIAL +5", false},
    {5, 0.4f, 0.1f, 0.5f, "QUICKSILVER VIAL! ATKSPEED +2 FOR 10 SECONDS", false},
    {6, 0.2f, 0.7f, 0.5f, "STRENGTH VIAL! ATK +2 FOR 20 SECONDS", false},
    {7, 0.8f, 0.4f, 0.4f, "ENDURANCE VIAL! DEF +2 FOR 20 SECONDS", false},
    {8, 0.5f, 0.5f, 0.5f, "YOU PICKED UP A HEALTH FLASK...", false},
    {9, 0.5f, 0.5f, 0.5f, "YOU PICKED UP A MAGIC FLASK...", false},
    {11, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF ICE!", true},
    {12, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF FIRE!", true},
    {13, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF HEALING!", true},
    {14, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF DEFENSE!", true},
    {15, 0.5f, 0.5f, 0.5f, "YOU FOUND THE RUNE OF ENDURANCE!", true},
    {16, 0.5f, 0.5f, 0.5f, "YOU PICKED UP A GOLDEN KEY!", true},
};

// What taking a pickup does to the player; false leaves it lying.
bool TakeEffect(tPlayer& p, int code) {
    switch (code) {
    case 3:
        if (p.hp >= p.st_maxhp) return false;
        p.hp = std::min(p.hp + 5, p.st_maxhp);
        return true;
    case 4:
        if (p.mp >= kMaxMagic) return false;
        p.mp = std::min(p.mp + 5, kMaxMagic);
        return true;
    case 5:
        p.st_atkspeed_b = 2;
        p.st_atkspeed_t += 600;
        return true;
    case 6:
        p.st_atk_b = 2;
        p.st_atk_t += 1200;
        return true;
    case 7:
        p.st_def_b = 2;
        p.st_def_t += 1200;
        return true;
    default: {
        tInventoryItem* item = MakeItem(ItemKindOfPickup(code));
        if (!item) return false;
        if (g_tinvent && g_tinvent->Add(item)) return true;
        delete item;
        return false;
    }
    }
}

struct Spell {
    e_invItemTypes rune;
    const char* name;
    int cost;
};

const Spell kSpells[] = {
    {RUNE_ICEBOLT, "Ice Bolt", 5},   {RUNE_DARKBOLT, "Darkfire Bolt", 10},
    {RUNE_HEALING, "Heal", 50},      {RUNE_QUICKSILVER, "Quicksilver", 50},
    {RUNE_IRONSKIN, "Iron Skin", 100},
};

// A bolt from half a unit ahead of the player's centre, along the view vector.
void Bolt(const tPlayer& p, int damage, const char* image) {
    const PlanPoint centre = CentreFromCorner(p.x, p.z);
    const MXVector pos = WorldToRowSpace(
        MXVector(centre.x + 0.5f * p.pvx, p.y + 1.5f, centre.z + 0.5f * p.pvz));
    const MXVector dir = WorldToRowSpace(MXVector(p.pvx, p.pvy, p.pvz));
    g_tprojectiles->Add(new t_projectile(pos, dir, 0, damage, 0.2f, 100, new Sprite(image, 3)));
}

}  // namespace

// Q and E: select the previous or next inventory item, once per press.
void tPlayer::SelectItem() {
    if (Pressed(sf::Keyboard::Q, kpQ) && g_tinvent) g_tinvent->SelectPrev();
    if (Pressed(sf::Keyboard::E, kpE) && g_tinvent) g_tinvent->SelectNext();
}

// F: use the selected inventory item, once per press. A press on an empty inventory is not
// spent, so an item that arrives while F is held is used at once.
void tPlayer::UseItem() {
    if (!KeyDown(sf::Keyboard::F)) {
        kpF = false;
        return;
    }
    tInventoryItem* item = (!kpF && g_tinvent) ? g_tinvent->Selected() : nullptr;
    if (!item) return;
    kpF = true;
    switch (item->type) {
    case POTION_BOTTLE:
        if (hp >= st_maxhp) {
            Say("YOU'RE ALREADY AT FULL HEALTH...");
            break;
        }
        hp += 25;
        g_tinvent->Use(true, false);  // a used-up entry comes back and is freed here
        Say("YOU DRANK A POTION! HP+25");
        Flash(*this, 0.1f, 0.8f, 0);
        if (hp > st_maxhp) hp = st_maxhp;
        break;
    case MAGIC_BOTTLE:
        if (mp >= kMaxMagic) {
            Say("YOUR MAGIC POWER IS AT FULL CAPACITY...");
            break;
        }
        mp += 30;
        g_tinvent->Use(true, false);
        Say("YOU DRANK A MAGIC POTION! MP+30");
        Flash(*this, 0.1f, 0, 0.8f);
        if (mp > kMaxMagic) mp = kMaxMagic;
        break;
    case ITEM_GOLDKEY:
        Say("You clean your ears with the key... Nothing happens...");
        break;
    default:  // runes act through the staff
        Say("NOTHING HAPPENS...");
        break;
    }
}

// Take the first pickup within reach of the player's centre, when it can be taken.
void tPlayer::TouchPickup() {
    if (!g_tpickups) return;
    const PlanPoint centre = CentreFromCorner(x, z);
    Pickup* pickup = g_tpickups->IsHit(WorldToRowSpace(MXVector(centre.x, y, centre.z)), 1);
    if (!pickup) return;
    const PickupRule* rule = nullptr;
    for (const PickupRule& r : kPickupRules)
        if (r.code == pickup->type) rule = &r;
    if (!rule || !TakeEffect(*this, rule->code)) return;
    pickup->dead = 1;
    Assets::PlaySound(13);
    Flash(*this, rule->r, rule->g, rule->b);
    if (rule->fixed)
        Say(rule->message, 200, false);
    else
        Say(rule->message);
}

// 1, 2, 3: start a change to the fists, the sword or the staff. The first key that starts a
// change wins; RenderWeapon carries the change out and clears swapWep.
void tPlayer::WeaponKeys() {
    const sf::Keyboard::Key keys[] = {sf::Keyboard::Num1, sf::Keyboard::Num2,
                                      sf::Keyboard::Num3};
    for (int weapon = 0; weapon < 3; ++weapon) {
        if (!KeyDown(keys[weapon]) || attacking > 0 || swapWep) continue;
        if (weapon_current == weapon || weapon_next == weapon) continue;
        swapWep = true;
        weapon_next = weapon;
    }
}

// Left mouse button: a swing once the weapon is back at rest and the cooldown has run out.
// The enemies test the swing in their own updates; with the staff the selected rune is cast.
void tPlayer::Attack() {
    if (!ButtonDown(sf::Mouse::Left) || swapWep) return;
    if (attacking != 0 || rwep_offset != 0 || atkcooldown != 0) return;
    atkcooldown = 100;
    attacking = 10;
    alternate = alternate == 0 ? 1 : 0;
    CastRune();
}

// The staff casts the selected rune's spell: its own test first, then the magic it costs,
// then its effect. A refused spell costs nothing; the swing has happened all the same.
void tPlayer::CastRune() {
    if (!g_tprojectiles || !g_tinvent || weapon_current != 2) return;
    const tInventoryItem* rune = g_tinvent->Selected();
    if (!rune) return;
    const Spell* spell = nullptr;
    for (const Spell& s : kSpells)
        if (s.rune == rune->type) spell = &s;
    if (!spell) return;

    if (spell->rune == RUNE_HEALING && hp >= st_maxhp) {
        Say("You are already at full health...");
        return;
    }
    if ((spell->rune == RUNE_QUICKSILVER && st_atkspeed_b != 0) ||
        (spell->rune == RUNE_IRONSKIN && st_def_b != 0)) {
        Say("You are already being augmented!");
        return;
    }
    if (mp < spell->cost) {
        Say(std::string("Not enough MP to cast ") + spell->name + "! (" +
            std::to_string(spell->cost) + " needed)");
        return;
    }
    mp -= spell->cost;
    switch (spell->rune) {
    case RUNE_ICEBOLT:
        Bolt(*this, 10, "SHOT_PLAYER_ICEBOLT");
        Assets::PlaySound(14);
        break;
    case RUNE_DARKBOLT:
        Bolt(*this, 20, "SHOT_PLAYER_DARKBOLT");
        Assets::PlaySound(14);
        break;
    case RUNE_HEALING:
        hp = std::min(hp + 50, st_maxhp);
        Flash(*this, 0.1f, 0.8f, 0.1f);
        Say("You cast Heal upon yourself! HP+50");
        Assets::PlaySound(13);
        break;
    case RUNE_QUICKSILVER:
        st_atkspeed_b = 2;
        st_atkspeed_t = 1800;
        Flash(*this, 0.4f, 0.4f, 0.4f);
        Say("You cast Quicksilver upon yourself! ATKSPEED+2 for 30 seconds");
        Assets::PlaySound(13);
        break;
    default:  // Iron Skin
        st_def_b = 4;
        st_def_t = 1800;
        Flash(*this, 0.8f, 0.4f, 0.8f);
        Say("You cast Iron Skin upon yourself! DEF+4 for 30 seconds");
        Assets::PlaySound(13);
        break;
    }
}
