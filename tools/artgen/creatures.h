#pragma once
#include <string>

#include "pic.h"

// What a strip shows.
enum class Act { Stand, Walk, Attack, Magic, Hurt, Die };

// The whole strip of an enemy image identifier ("ENM_GRUNT_WALK" and so on); empty for an
// identifier that is no enemy's.
Pic creatureStrip(const std::string& ident);
