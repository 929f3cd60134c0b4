#include "talmoor/engine/Engine.h"

#include <GL/glu.h>
#include <X11/Xlib.h>

#include <SFML/OpenGL.hpp>
#include <SFML/Window/Event.hpp>
#include <algorithm>

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/GameObject.h"
#include "talmoor/engine/Room.h"
#include "talmoor/engine/Sprite.h"

Engine* Engine::g_engine = nullptr;
Room* Engine::g_room = nullptr;
Sprite* Engine::fnt_sprite = nullptr;
Sprite* Engine::c_font = nullptr;
std::vector<Engine::tr_message> Engine::message_queue;

namespace {
// The nearest single-precision value to 0.05: every fade step rounds to float.
const float kFadeStep = 0.05f;

// The walk of the four moves: probe i lies at (px, py) + i * (dx, dy). At the first free
// probe the object moves by (i + extra) * (dx, dy); MoveDown lands one step further.
void MoveToFree(GameObject& self, int32_t max, int32_t px, int32_t py, int32_t dx, int32_t dy,
                int32_t extra) {
    for (int32_t i = 0; i < max; ++i) {
        if (!Engine::g_room->check_place_free(px + i * dx, py + i * dy, &self)) continue;
        self.x += (i + extra) * dx;
        self.y += (i + extra) * dy;
        return;
    }
}

bool CanMove(const GameObject& self) { return Engine::g_room && self.current_sprite; }

// A key or button by its code; the library reports keys it does not know as -1.
template <std::size_t N>
void Mark(std::bitset<N>& marks, int code) {
    if (code >= 0 && code < static_cast<int>(N)) marks.set(static_cast<std::size_t>(code));
}
template <std::size_t N>
bool Marked(const std::bitset<N>& marks, int code) {
    return code >= 0 && code < static_cast<int>(N) && marks.test(static_cast<std::size_t>(code));
}

// Whether `code` is held: `ask` answers the first time in a frame (`asked` clear), and
// `held` keeps the answer for the rest of the frame.
template <std::size_t N, typename Ask>
bool HeldThisFrame(std::bitset<N>& asked, std::bitset<N>& held, int code, Ask ask) {
    if (code < 0 || code >= static_cast<int>(N)) return false;
    const auto bit = static_cast<std::size_t>(code);
    if (!asked.test(bit)) {
        asked.set(bit);
        held.set(bit, ask());
    }
    return held.test(bit);
}
}  // namespace

Engine::Engine() { Open(640, 480, false, "Vardrun Engine"); }

Engine::Engine(int32_t width, int32_t height, bool fullscreen) {
    Open(width, height, fullscreen, "Vardrun");
}

void Engine::Open(int32_t width, int32_t height, bool fullscreen, const std::string& title) {
    name = "Engine";
    iwidth = width;
    iheight = height;
    ff_alpha = 0;
    ff_phase = 0;

    sf::ContextSettings settings;
    settings.depthBits = 24;
    settings.stencilBits = 8;
    settings.antialiasingLevel = 0;
    // SFML aborts the process when it cannot reach a display, so ask first: a missing
    // display is then reported like any other failed display mode. The probe stays open
    // until the window exists, since an X server can refuse a connection that follows
    // right on the close of another.
    Display* probe = XOpenDisplay(nullptr);
    if (probe) {
        window = new sf::RenderWindow();
        window->create(
            sf::VideoMode(static_cast<unsigned>(iwidth), static_cast<unsigned>(iheight), 32), title,
            fullscreen ? sf::Style::Fullscreen : (sf::Style::Resize | sf::Style::Close), settings);
        XCloseDisplay(probe);
    }

    Assets::AddImage("./res/spr_gamefont_strip97.png", "font game");
    fnt_sprite = new Sprite("font game", 97);
    fnt_sprite->SetSpeed(0);
    c_font = fnt_sprite;

    if (!window || !window->isOpen()) {
        delete window;
        window = nullptr;
        throw Exception(this, "Error initializing display mode!");
    }

    window->setFramerateLimit(30);
    // A key held down reports one press only: every press the frames see was made.
    window->setKeyRepeatEnabled(false);
    // Centre on the desktop: the library's own placement can hang the window partly off a
    // screen that is not much larger than the window.
    if (!fullscreen) {
        const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
        window->setPosition(
            sf::Vector2i(std::max(0, (static_cast<int>(desktop.width) - iwidth) / 2),
                         std::max(0, (static_cast<int>(desktop.height) - iheight) / 2)));
    }
    window->setActive(true);

    glClearDepth(1.0);
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    go2DX();

    g_engine = this;
    Room::room_input = window;
    st_message.clear();
    st_lifetime = 0;
    st_alpha = 0;
    st_swapout = true;
    st_dmode = false;
}

Engine::~Engine() {
    g_engine = nullptr;
    if (Room::room_input == window) Room::room_input = nullptr;
    if (window) {
        if (window->isOpen()) window->close();
        delete window;
        window = nullptr;
    }
}

Engine& Engine::GetEngine() {
    if (!g_engine) Exception::ThrowFresh("Global Engine pointer not assigned!");
    return *g_engine;
}

bool Engine::IsRunning() const { return window && window->isOpen(); }

void Engine::Projection(double right, double bottom, bool perspective) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, iwidth, iheight);
    if (perspective)
        gluPerspective(60.0, static_cast<double>(1.33f), static_cast<double>(0.1f), 1000.0);
    else
        glOrtho(0, right, bottom, 0, 0, 100);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Engine::go2D() { Projection(iwidth, iheight, false); }
void Engine::go2DX() { Projection(iwidth / 2, iheight / 2, false); }
void Engine::go3D() { Projection(0, 0, true); }

void Engine::Update() {
    keysPressed.reset();
    buttonsPressed.reset();
    keysAsked.reset();
    buttonsAsked.reset();
    focusAsked.reset();
    sf::Event ev;
    while (window->pollEvent(ev)) {
        if (ev.type == sf::Event::Closed && window->isOpen()) window->close();
        if (ev.type == sf::Event::KeyPressed) Mark(keysPressed, ev.key.code);
        if (ev.type == sf::Event::MouseButtonPressed) Mark(buttonsPressed, ev.mouseButton.button);
    }
    if (!window->isOpen()) return;  // the frame loop ends before the next frame
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (g_room) g_room->OnUpdate();
}

bool Engine::PressedThisFrame(sf::Keyboard::Key k) const { return Marked(keysPressed, k); }

bool Engine::PressedThisFrame(sf::Mouse::Button b) const { return Marked(buttonsPressed, b); }

bool Engine::KeyHeld(sf::Keyboard::Key k) {
    return HeldThisFrame(keysAsked, keysHeld, k, [k] { return sf::Keyboard::isKeyPressed(k); });
}

bool Engine::ButtonHeld(sf::Mouse::Button b) {
    return HeldThisFrame(buttonsAsked, buttonsHeld, b,
                         [b] { return sf::Mouse::isButtonPressed(b); });
}

bool Engine::HasFocus() {
    return HeldThisFrame(focusAsked, focusHeld, 0, [this] { return window->hasFocus(); });
}

void Engine::Render() {
    // A screen that closed the window (quitting) has nothing left to present.
    if (!IsRunning()) {
        message_queue.clear();
        return;
    }
    if (g_room) g_room->OnDraw();
    if (!message_queue.empty()) {
        for (const tr_message& m : message_queue) {
            Sprite* font = m.fnt;
            const int32_t advance = font->GetWidth();
            for (std::size_t k = 0; k < m.message.size(); ++k) {
                const signed char c = static_cast<signed char>(m.message[k]);
                const int32_t drop = HasDescender(m.message[k]) ? 2 : 0;
                font->SetFrame(c - 32);
                font->Draw(m.x + advance * static_cast<int32_t>(k) + Room::view_x,
                           m.y + drop + Room::view_y);
            }
        }
        message_queue.clear();
        STMessageStep();
    }

    go2DX();
    // A clear overlay blended over the frame changes no pixel, yet costs as much as a
    // full-screen picture; without blending it would paint the frame black.
    if (ff_alpha > 0 || !glIsEnabled(GL_BLEND)) {
        glColor4f(0, 0, 0, ff_alpha);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBegin(GL_QUADS);
        glVertex2i(0, 0);
        glVertex2i(320, 0);
        glVertex2i(320, 240);
        glVertex2i(0, 240);
        glEnd();
    }

    glFlush();
    window->display();
}

void Engine::Print(int32_t x, int32_t y, const std::string& txt, float r, float g, float b) {
    message_queue.emplace_back(x, y, txt, r, g, b, c_font);
}

void Engine::SetFont(Sprite* font) {
    c_font = font;
    font->SetSpeed(0);
}

void Engine::SetFontDefault() { c_font = fnt_sprite; }

void Engine::SetSTMessage(const std::string& amsg, int32_t lifetime, bool swap, bool dscale_mode) {
    if (!st_swapout) return;
    st_message = amsg;
    st_lifetime = lifetime;
    st_swapout = swap;
    st_alpha = 1;
    st_dmode = dscale_mode;
}

void Engine::ForceSTMessage(const std::string& amsg, int32_t lifetime, bool swap,
                            bool dscale_mode) {
    st_swapout = true;
    SetSTMessage(amsg, lifetime, swap, dscale_mode);
}

void Engine::STMessageStep() {
    if (st_lifetime <= 0) {
        st_alpha = 0;
        st_swapout = true;
        return;
    }
    --st_lifetime;
    const int32_t ofx = static_cast<int32_t>(st_message.size() / 2) * 8;
    const int32_t centre = st_dmode ? 160 : 320;
    Sprite font("font_display", 97);
    for (std::size_t k = 0; k < st_message.size(); ++k) {
        font.SetFrame(static_cast<signed char>(st_message[k]) - 32);
        font.Draw(centre - ofx + 8 * static_cast<int32_t>(k), 2);
    }
}

int32_t Engine::Fade() {
    if (ff_phase == 0) {
        if (ff_alpha < 1) {
            ff_alpha += kFadeStep;
            return 0;
        }
        ff_phase = 1;
    }
    if (ff_phase == 1) {
        if (ff_alpha > 0) {
            ff_alpha -= kFadeStep;
            return 1;
        }
        ff_phase = 2;
        return 2;
    }
    if (ff_phase == 2) {
        ff_phase = 0;
        return 0;
    }
    return ff_phase;
}

void Engine::SetRoom(Room* room) {
    if (g_room) g_room->OnUnset();
    g_room = room;
    if (g_room) g_room->OnSet();
}

bool Engine::PlaceFree(int32_t x, int32_t y) { return g_room && g_room->check_place_free(x, y); }

bool Engine::LineCheck(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return g_room && g_room->check_line(x1, y1, x2, y2);
}

void Engine::MoveUp(GameObject& self, int32_t max) {
    if (!CanMove(self)) return;
    MoveToFree(self, max, self.x, self.y + self.current_sprite->GetBBox().y, 0, -1, 0);
}

void Engine::MoveDown(GameObject& self, int32_t max) {
    if (!CanMove(self)) return;
    MoveToFree(self, max, self.x, self.y + self.current_sprite->GetBBox().y, 0, 1, 1);
}

void Engine::MoveLeft(GameObject& self, int32_t max) {
    if (!CanMove(self)) return;
    MoveToFree(self, max, self.x + self.current_sprite->GetBBox().x, self.y, -1, 0, 0);
}

void Engine::MoveRight(GameObject& self, int32_t max) {
    if (!CanMove(self)) return;
    MoveToFree(self, max, self.x + self.current_sprite->GetBBox().w, self.y, 1, 0, 0);
}
