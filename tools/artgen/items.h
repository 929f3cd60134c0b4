#pragma once
#include <string>

#include "pic.h"

// The 32 x 32 picture of a pickup or inventory item, by its image identifier.
Pic pickupImage(const std::string& ident);
// The 256 x 256 picture of a weapon in hand: "FistL", "FistR", "Sword", "Staff", "StaffFire".
Pic weaponImage(const std::string& ident);
