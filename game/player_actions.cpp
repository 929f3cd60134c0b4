// The player's actions on things: items, pickups, weapons, attacks and spells. Each is a
// step of the frame (Simulate) and runs only while the player lives; they come with the
// inventory, the pickups and the weapons.
#include "game/player.h"

// Q and E: select the previous or next inventory item.
void tPlayer::SelectItem() {}

// F: use the selected inventory item.
void tPlayer::UseItem() {}

// Take the first pickup within reach.
void tPlayer::TouchPickup() {}

// 1, 2, 3: start a change to the fists, the sword or the staff.
void tPlayer::WeaponKeys() {}

// Left mouse button: swing the weapon in hand, and with the staff cast the selected rune.
void tPlayer::Attack() {}
