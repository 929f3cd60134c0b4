#pragma once
#include "talmoor/Object.h"
#include "talmoor/engine/Rect.h"

class Sprite;

// An object of the engine's 2D room layer: a position in room pixels, a depth that orders
// drawing, the sprite it draws (not owned) and the hooks its room calls. The room that
// holds it deletes it.
class GameObject : public Object {
public:
    bool coll = false;         // hit since the object's last update
    bool can_collide = false;  // takes part in the room's pairwise collisions
    int x = 0, y = 0;
    int depth = 0;              // the room keeps and draws its objects in ascending depth
    bool dead = false;          // removed and deleted by the room's next update
    Sprite* current_sprite = nullptr;

    GameObject();
    // A copy with an identity of its own; coll starts clear.
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    virtual ~GameObject() = default;

    int GetDepth() const { return depth; }
    // The sprite's bounding box where the object stands: moved to (x, y) less the sprite's
    // origin. The room's point, line and pair tests use it. Needs a sprite.
    Rect HitBox() const;

    virtual void OnAdd() {}
    virtual void OnRemove() {}
    virtual void OnUpdate();
    virtual void OnDraw();
    // A click inside the 16 by 16 square at (x, y), edges included, marks the object dead.
    virtual void OnClick(int mx, int my);
    virtual void OnHit(GameObject& other);
    // Outlines HitBox() in red, for looking at collisions while working on a room.
    void DrawHitBox();
};
