#pragma once
#include <optional>

#include "game/enemy.h"

// The gargoyle: a stone chaser that strikes hard.
class EnemyGargoyle : public Enemy {
   public:
    EnemyGargoyle(float x, float y, float z);
    ~EnemyGargoyle() override = default;
    void Update(tPlayer& player, MXLMap& map) override;
};

// The aberrant: a slow, tall chaser; one spawned on a cell with the key flag drops the
// golden key when it dies.
class EnemyAberrant : public Enemy {
   public:
    bool dropkey;

    EnemyAberrant(float x, float y, float z, bool dropsKey);
    ~EnemyAberrant() override = default;
    void Update(tPlayer& player, MXLMap& map) override;
    // A quad 3.6 wide and twice as tall, standing on the feet.
    void Render(tPlayer* p, const CellSight& sight) override;

    // Where the golden key lands when one is due now: once, in the first frame of the
    // death, and not for an aberrant loaded dead (its key was dropped before the save).
    // In row space, over the aberrant's centre, one unit above the floor of the cell there.
    std::optional<MXVector> KeyDrop(MXLMap& map);
};

// The death knight, the final boss: a chaser that also casts chaos bolts. Once its death
// has played it darkens the screen and sets the player's win.
class EnemyDeathKnight : public Enemy {
   public:
    int alt = 0;  // 1 while the last attack was a bolt: the attack pose is then attack2
    Sprite* attack2 = nullptr;  // the casting pose, owned

    EnemyDeathKnight(float x, float y, float z);
    ~EnemyDeathKnight() override;
    void Update(tPlayer& player, MXLMap& map) override;

   private:
    void WinFade(tPlayer& p);
    void CastChaosBolt(const tPlayer& p);
};
