#pragma once
#include "game/enemy.h"

// The garmage: a caster of dark bolts.
class EnemyGarmage : public Enemy {
   public:
    EnemyGarmage(float x, float y, float z);
    ~EnemyGarmage() override = default;
    void Update(tPlayer& player, MXLMap& map) override;
};

// The hoodie grunt: a caster of ice bolts.
class EnemyGruntHoodie : public Enemy {
   public:
    EnemyGruntHoodie(float x, float y, float z);
    ~EnemyGruntHoodie() override = default;
    void Update(tPlayer& player, MXLMap& map) override;
};
