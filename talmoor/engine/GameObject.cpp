/*
 * Supplies the default hooks of a 2D room object and its hit box. HitBox places the sprite's
 * bounding box where the object stands, and DrawHitBox outlines that box with immediate-mode GL.
 * The default update clears the hit flag. A hit prints both ids and marks the object hit and dead.
 * Drawing and outlining do nothing without a sprite.
 */
#include "talmoor/engine/GameObject.h"

#include <SFML/OpenGL.hpp>
#include <iostream>

#include "talmoor/engine/Sprite.h"

GameObject::GameObject() { name = "GameObject"; }

GameObject::GameObject(const GameObject& other)
    : Object(),
      can_collide(other.can_collide),
      x(other.x),
      y(other.y),
      depth(other.depth),
      dead(other.dead),
      current_sprite(other.current_sprite) {
    name = "GameObject";
}

Rect GameObject::HitBox() const {
    Rect box = current_sprite->GetBBox();
    // Example: a box at x 2 within the sprite, a sprite origin of 8 and the object at x 100 give
    // box.x = 2 + 100 - 8 = 94.
    box.x += x - current_sprite->GetOffsetX();
    box.y += y - current_sprite->GetOffsetY();
    return box;
}

void GameObject::OnUpdate() { coll = false; }

void GameObject::OnDraw() {
    if (current_sprite) current_sprite->Draw(x, y);
}

void GameObject::OnClick(int mx, int my) {
    if (Rect(x, y, 16, 16).ColPoint(mx, my)) dead = true;
}

void GameObject::OnHit(GameObject& other) {
    std::cout << "Collision between (" << id << ") and (" << other.id << ")" << std::endl;
    dead = true;
    coll = true;
}

void GameObject::DrawHitBox() {
    if (!current_sprite) return;
    const Rect box = HitBox();
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);  // a plain line, not one tinted by the last texture
    glColor4f(1, 0, 0, 1);
    glBegin(GL_LINE_STRIP);
    glVertex2i(box.x, box.y);
    glVertex2i(box.x + box.w, box.y);
    glVertex2i(box.x + box.w, box.y + box.h);
    glVertex2i(box.x, box.y + box.h);
    glVertex2i(box.x, box.y);
    glEnd();
    glPopMatrix();
}
