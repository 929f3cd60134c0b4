// The player's actions on things: items, pickups, weapons, attacks and spells. Each is a
// step of the frame (Simulate) and runs only while the player lives.
#include "game/input.h"
#include "game/player.h"

// Q and E: select the previous or next inventory item. (Comes with the inventory.)
void tPlayer::SelectItem() {}

// F: use the selected inventory item. (Comes with the inventory.)
void tPlayer::UseItem() {}

// Take the first pickup within reach. (Comes with the pickups.)
void tPlayer::TouchPickup() {}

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

// The staff casts the selected rune's spell. (Comes with the inventory and the runes.)
void tPlayer::CastRune() {}
