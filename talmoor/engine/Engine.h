#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include "talmoor/Object.h"

class Sprite;
class Room;
class GameObject;

// Owner of the one window and its GL context; brackets every frame (Update ... Render)
// and carries the text queue, the status line and the fade overlay.
class Engine : public Object {
public:
    struct tr_message {
        int32_t x, y;
        float r, g, b;
        std::string message;
        Sprite* fnt;
        tr_message(int32_t ax, int32_t ay, const std::string& amsg, float ar, float ag, float ab,
                   Sprite* afnt)
            : x(ax), y(ay), r(ar), g(ag), b(ab), message(amsg), fnt(afnt) {}
    };

    std::string st_message;
    float st_alpha = 0;
    int32_t st_lifetime = 0;
    bool st_swapout = true;
    bool st_dmode = false;
    float ff_alpha = 0;
    int32_t ff_phase = 0;
    sf::RenderWindow* window = nullptr;

    static Engine* g_engine;
    static Room* g_room;
    static Sprite* fnt_sprite;
    static Sprite* c_font;

    int32_t iwidth = 0;
    int32_t iheight = 0;

    static std::vector<tr_message> message_queue;

    Engine();
    Engine(int32_t width, int32_t height, bool fullscreen);
    ~Engine();

    static Engine& GetEngine();
    bool IsRunning() const;
    sf::RenderWindow& GetRenderContext() { return *window; }

    void Update();
    void Render();
    // Whether the window reported a press of the key or button among the events the last
    // Update took: a tap that began and ended between two frames, which the key state no
    // longer shows.
    bool PressedThisFrame(sf::Keyboard::Key k) const;
    bool PressedThisFrame(sf::Mouse::Button b) const;
    // Whether the key or button is held, as the display answered when the frame first
    // asked: each asking is a round trip to the display, so the state is read once a
    // frame however many ask (every door within reach asks for Space).
    bool KeyHeld(sf::Keyboard::Key k);
    bool ButtonHeld(sf::Mouse::Button b);
    // Whether the window has the keyboard focus, read the same way, once a frame.
    bool HasFocus();
    void go2D();
    void go2DX();
    void go3D();

    static void Print(int32_t x, int32_t y, const std::string& txt, float r, float g, float b);
    static void SetFont(Sprite* font);
    static void SetFontDefault();
    void SetSTMessage(const std::string& amsg, int32_t lifetime, bool swap, bool dscale_mode);
    // As SetSTMessage, but also in place of a message that may not be replaced.
    void ForceSTMessage(const std::string& amsg, int32_t lifetime, bool swap, bool dscale_mode);
    void STMessageStep();
    int32_t Fade();

    // The 2D room layer: the current room is updated at the end of Update and drawn at the
    // start of Render. Setting a room unsets the current one (which deletes its objects),
    // also when it is the same room; the engine never deletes a room.
    void SetRoom(Room* room);
    // The current room's point and line tests; false without a room.
    static bool PlaceFree(int32_t x, int32_t y);
    static bool LineCheck(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Move `self` to the first of `max` probes in that direction that is free in the current
    // room; it stays put when none is. Nothing happens without a room or a sprite.
    static void MoveUp(GameObject& self, int32_t max);
    static void MoveDown(GameObject& self, int32_t max);
    static void MoveLeft(GameObject& self, int32_t max);
    static void MoveRight(GameObject& self, int32_t max);

private:
    std::bitset<sf::Keyboard::KeyCount> keysPressed;
    std::bitset<sf::Mouse::ButtonCount> buttonsPressed;
    // The held state read in this frame, and which keys and buttons it was read for.
    std::bitset<sf::Keyboard::KeyCount> keysAsked, keysHeld;
    std::bitset<sf::Mouse::ButtonCount> buttonsAsked, buttonsHeld;
    std::bitset<1> focusAsked, focusHeld;

    void Open(int32_t width, int32_t height, bool fullscreen, const std::string& title);
    void Projection(double right, double bottom, bool perspective);
    static bool HasDescender(char c) { return c == 'p' || c == 'q' || c == 'y' || c == 'g'; }
};
