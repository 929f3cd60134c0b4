#pragma once
#include <list>
#include <string>

#include "talmoor/Object.h"

class GameObject;
class MXLMap;
class Sprite;
namespace sf {
class Window;
}

// A 2D scene of the engine: objects kept in ascending depth, updated once a frame with the
// mouse and pairwise collisions, drawn in that order, and asked where a point or a line is
// free. It becomes live only as the engine's current room (Engine::SetRoom).
class Room : public Object {
public:
    std::list<GameObject*> obj_list;  // owned, ascending depth
    MXLMap* map = nullptr;            // not owned; consulted by the point test
    Sprite* static_bg = nullptr;      // owned; drawn first when set

    static sf::Window* room_input;  // whose mouse the rooms read; set by the engine
    static int view_x, view_y;      // where the background is drawn
    static float view_scale;
    static int f_width, f_height;  // size in pixels of the last map set

    Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    virtual ~Room();

    // Inserts ahead of the objects of equal or greater depth. No OnAdd: that runs only for
    // the objects present when the room becomes current.
    void Add(GameObject* obj);
    // Deletes the first object with that id.
    void RemoveID(int id);
    // Deletes every object with that name.
    void RemoveType(const std::string& name);

    void OnSet();
    // OnRemove for every object, then deletes them all.
    void OnUnset();
    void OnUpdate();
    void OnDraw();

    // Whether the point is free of the map's blocking cells and of every object's hit box.
    // The object `mover`, when given, does not block (it is the one probing its way).
    bool check_place_free(int x, int y, const GameObject* mover = nullptr) const;
    // Whether the segment misses every object's hit box; the map is not consulted.
    bool check_line(int x1, int y1, int x2, int y2) const;
    void SetMap(MXLMap* m);

private:
    // Calls OnHit both ways for every object that touches `a`.
    void Collide(GameObject& a);
};
