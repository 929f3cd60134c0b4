#include "game/input.h"

#include "talmoor/engine/Engine.h"

namespace {

// The engine window's keyboard and mouse, heard only while the window has the focus: the
// library reads the key and button state of the whole display, so keys typed into another
// program would otherwise act in the game. Unfocused, the pointer is neither read nor
// moved, so mouse look neither turns nor takes the pointer from the other program.
//
// A key or button counts as down in a frame when it is held as the frame first asks, or
// when it was pressed since the frame before: on a busy machine a tap can begin and end
// between two frames, and the held state alone would lose it. The focus, the keys and the
// buttons are each read from the display once a frame, however often the frame asks.
class WindowInput : public InputSource {
public:
    bool KeyDown(sf::Keyboard::Key k) override {
        Engine& engine = Engine::GetEngine();
        return Focused() && (engine.KeyHeld(k) || engine.PressedThisFrame(k));
    }
    bool ButtonDown(sf::Mouse::Button b) override {
        Engine& engine = Engine::GetEngine();
        return Focused() && (engine.ButtonHeld(b) || engine.PressedThisFrame(b));
    }
    sf::Vector2i MousePosition() override {
        if (!Focused()) {
            away_ = true;
            return placed_;
        }
        if (away_) {
            // Back from another program: look on from where the pointer was placed last,
            // not from wherever it was left.
            away_ = false;
            sf::Mouse::setPosition(placed_, Window());
            return placed_;
        }
        return sf::Mouse::getPosition(Window());
    }
    void SetMousePosition(sf::Vector2i p) override {
        placed_ = p;
        if (Focused()) sf::Mouse::setPosition(p, Window());
    }

private:
    static sf::RenderWindow& Window() { return Engine::GetEngine().GetRenderContext(); }
    static bool Focused() { return Engine::GetEngine().HasFocus(); }

    sf::Vector2i placed_{320, 240};  // where the pointer was placed last
    bool away_ = false;              // the focus was away when last asked
};

WindowInput windowInput;
InputSource* current = &windowInput;

}  // namespace

InputSource* SetInputSource(InputSource* source) {
    InputSource* previous = current;
    current = source ? source : &windowInput;
    return previous;
}

bool KeyDown(sf::Keyboard::Key k) { return current->KeyDown(k); }
bool ButtonDown(sf::Mouse::Button b) { return current->ButtonDown(b); }
sf::Vector2i MousePosition() { return current->MousePosition(); }
void SetMousePosition(int x, int y) { current->SetMousePosition(sf::Vector2i(x, y)); }
