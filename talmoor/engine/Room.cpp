/*
 * Holds a scene's objects in a depth-sorted list it owns and deletes, and drives them each frame.
 * OnUpdate reads the mouse from the shared window, removes dead objects, then updates each object
 * and runs its collisions. OnDraw paints the background, then the map, then the objects in list
 * order. The point and line queries test the objects' hit boxes. View, scale and map size are
 * static, shared by all rooms.
 */
#include "talmoor/engine/Room.h"

#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/Window.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "talmoor/engine/GameObject.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

sf::Window* Room::room_input = nullptr;
int Room::view_x = 0;
int Room::view_y = 0;
float Room::view_scale = 1.0f;
int Room::f_width = 0;
int Room::f_height = 0;

// Constructing any room zeroes the map size that all rooms share, until SetMap sets it again.
Room::Room() {
    f_width = 0;
    f_height = 0;
}

Room::~Room() {
    for (GameObject* obj : obj_list) delete obj;
    obj_list.clear();
    delete static_bg;
    map = nullptr;
}

void Room::Add(GameObject* obj) {
    if (!obj) return;
    // Stops at the first object at least as deep, so a new object goes before older ones of equal
    // depth: depths 1, 3, 5 with a new 3 give 1, 3 (new), 3, 5.
    auto at = std::find_if(obj_list.begin(), obj_list.end(), [obj](const GameObject* other) {
        return other->GetDepth() >= obj->GetDepth();
    });
    obj_list.insert(at, obj);
    std::cout << "Added instance of '" << obj->GetName() << "' to Room." << std::endl;
}

void Room::RemoveID(int id) {
    auto it = std::find_if(obj_list.begin(), obj_list.end(),
                           [id](const GameObject* obj) { return obj->GetID() == id; });
    if (it == obj_list.end()) return;
    delete *it;
    obj_list.erase(it);
}

void Room::RemoveType(const std::string& name) {
    obj_list.remove_if([&name](GameObject* obj) {
        if (obj->GetName() != name) return false;
        // The object is deleted inside the predicate, since remove_if then drops its pointer from
        // the list.
        delete obj;
        return true;
    });
}

void Room::OnSet() {
    std::cout << "Setting room..." << std::endl;
    if (map) {
        std::cout << "Scanning map" << std::endl;
        for (int row = 0; row < map->GetHeight(); ++row)
            for (int col = 0; col < map->GetWidth(); ++col) {
                const int code = map->GetCode(col, row);
                if (code > 0) std::cout << "Instance ID: " << code << std::endl;
            }
    }
    for (GameObject* obj : obj_list) obj->OnAdd();
}

void Room::OnUnset() {
    for (GameObject* obj : obj_list) obj->OnRemove();
    for (GameObject* obj : obj_list) delete obj;
    obj_list.clear();
}

void Room::OnUpdate() {
    if (!room_input) return;
    // The mouse is read once, so every object sees the same position and button this frame.
    const sf::Vector2i mouse = sf::Mouse::getPosition(*room_input);
    const bool clicked = sf::Mouse::isButtonPressed(sf::Mouse::Left);

    auto it = obj_list.begin();
    while (it != obj_list.end()) {
        if ((*it)->dead) {
            delete *it;
            it = obj_list.erase(it);
            if (it == obj_list.end()) return;
            // The follower takes this turn without its own dead test; a dead one is
            // removed on the next update.
        }
        GameObject& obj = **it;
        if (clicked) obj.OnClick(mouse.x, mouse.y);
        obj.OnUpdate();
        // Collisions run right after each object's own update, against objects not yet updated; a
        // pair still touching at the other's turn gets both OnHit calls again.
        Collide(obj);
        ++it;
    }
}

void Room::Collide(GameObject& a) {
    if (!a.can_collide || !a.current_sprite) return;
    for (GameObject* other : obj_list) {
        GameObject& b = *other;
        if (&b == &a || !b.can_collide || !b.current_sprite) continue;
        // The cheap distance test first: nothing farther apart than the wider sprite touches.
        const float dx = std::fabs(static_cast<float>(b.x) - static_cast<float>(a.x));
        const float dy = std::fabs(static_cast<float>(b.y) - static_cast<float>(a.y));
        const float w = static_cast<float>(
            std::max(a.current_sprite->GetWidth(), b.current_sprite->GetWidth()));
        // Width alone sets the radius: with widths 32 and 16, w is 32, and offsets of 20 and 30
        // give 1300 > 1024, so the pair is skipped.
        if (dx * dx + dy * dy > w * w) continue;
        if (!a.HitBox().ColRect(b.HitBox())) continue;
        a.OnHit(b);
        b.OnHit(a);
    }
}

void Room::OnDraw() {
    if (static_bg) static_bg->Draw(view_x, view_y);
    if (map) map->Draw();
    for (GameObject* obj : obj_list) obj->OnDraw();
}

bool Room::check_place_free(int x, int y, const GameObject* mover) const {
    // The map answers only once loaded; until then it has no cells to block anything.
    if (map && !map->place_free(x, y)) return false;
    for (const GameObject* obj : obj_list) {
        if (obj == mover || !obj->current_sprite) continue;
        if (obj->HitBox().ColPoint(x, y)) return false;
    }
    return true;
}

bool Room::check_line(int x1, int y1, int x2, int y2) const {
    for (const GameObject* obj : obj_list) {
        if (!obj->current_sprite) continue;
        // Returns true once any hit box meets the segment, its start point excepted; no object is
        // left out as a mover.
        if (obj->HitBox().ColLine(x1, y1, x2, y2)) return true;
    }
    return false;
}

void Room::SetMap(MXLMap* m) {
    map = m;
    if (!m) return;
    // Cells are 16 pixels: a map 40 cells wide gives 640. A null map leaves the sizes as they
    // were.
    f_width = m->GetWidth() * 16;
    f_height = m->GetHeight() * 16;
}
