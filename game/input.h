#pragma once
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <set>

// Where the keyboard and the mouse of the game come from, for play and the menus alike:
// the engine window in the game (heard only while it has the focus), a scripted source in
// tests. Positions are window pixels.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool KeyDown(sf::Keyboard::Key k) = 0;
    virtual bool ButtonDown(sf::Mouse::Button b) = 0;
    virtual sf::Vector2i MousePosition() = 0;
    virtual void SetMousePosition(sf::Vector2i p) = 0;
};

// No key or button held and the mouse resting in the middle of the window: for programs
// that run the game's frames without a player.
class StillInput : public InputSource {
public:
    bool KeyDown(sf::Keyboard::Key) override { return false; }
    bool ButtonDown(sf::Mouse::Button) override { return false; }
    sf::Vector2i MousePosition() override { return {320, 240}; }
    void SetMousePosition(sf::Vector2i) override {}
};

// Makes `source` the one that the functions below read (not owned); nullptr goes back to
// the engine window. Returns the source that was in use.
InputSource* SetInputSource(InputSource* source);

// Keys, the left button and the mouse as a program sets them, for tests and programs that
// play the game's frames; the source in use for the lifetime of the object.
class ScriptedInput : public InputSource {
public:
    std::set<sf::Keyboard::Key> keys;
    sf::Vector2i mouse{320, 240};
    bool leftButton = false;

    ScriptedInput() : previous_(SetInputSource(this)) {}
    ~ScriptedInput() override { SetInputSource(previous_); }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    bool KeyDown(sf::Keyboard::Key k) override { return keys.count(k) > 0; }
    bool ButtonDown(sf::Mouse::Button b) override { return b == sf::Mouse::Left && leftButton; }
    sf::Vector2i MousePosition() override { return mouse; }
    void SetMousePosition(sf::Vector2i p) override { mouse = p; }

private:
    InputSource* previous_;
};

// Whether key `k` is down in this frame: for the engine window, held when the frame first
// asked or pressed since the frame before, and only while the window has the focus.
bool KeyDown(sf::Keyboard::Key k);
// The same for mouse button `b`.
bool ButtonDown(sf::Mouse::Button b);
sf::Vector2i MousePosition();
// Moves the cursor; mouse look measures the next frame's movement from here.
void SetMousePosition(int x, int y);
