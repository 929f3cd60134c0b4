#pragma once
#include "game/enemy.h"

// The ninja grunt: a grunt that strikes twice as hard and is worth three times as much.
class EnemyGruntNinja : public Enemy {
   public:
    EnemyGruntNinja(float x, float y, float z);
    ~EnemyGruntNinja() override = default;
    void Update(tPlayer& player, MXLMap& map) override;
    // A spare way of drawing: the grunt's quad in the current modelview, turned by
    // `rotation`. The list draws every enemy with Render(tPlayer*).
    using Enemy::Render;
    virtual void Render();
};
