#include "game/input.h"

#include "talmoor/engine/Engine.h"

namespace {

class WindowInput : public InputSource {
public:
    bool KeyDown(sf::Keyboard::Key k) override { return sf::Keyboard::isKeyPressed(k); }
    bool ButtonDown(sf::Mouse::Button b) override { return sf::Mouse::isButtonPressed(b); }
    sf::Vector2i MousePosition() override {
        return sf::Mouse::getPosition(Engine::GetEngine().GetRenderContext());
    }
    void SetMousePosition(sf::Vector2i p) override {
        sf::Mouse::setPosition(p, Engine::GetEngine().GetRenderContext());
    }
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
