// The game's keyboard and mouse from the engine window: each frame asks the display once
// for the focus, once for the keys and once for the buttons, however many actors ask (a
// door within reach asks for Space in every frame, and a save may hold many doors).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

#include "game/door_split.h"
#include "game/input.h"
#include "game/player.h"
#include "play_fixture.h"
#include "shell/shell.h"
#include "talmoor/engine/Engine.h"
// Last: its macros clash with the names of the libraries above.
#include <X11/Xlib.h>

namespace {

// The display requests behind the multimedia library's key, button and focus state, each
// a round trip, counted on their way to the X library.
std::atomic<int> keymapAsks{0}, pointerAsks{0}, focusAsks{0};

template <typename Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int XQueryKeymap(Display* display, char keys[32]) {
    static const auto real = Real<int (*)(Display*, char*)>("XQueryKeymap");
    ++keymapAsks;
    return real(display, keys);
}

extern "C" Bool XQueryPointer(Display* display, Window w, Window* root, Window* child, int* rootX,
                              int* rootY, int* x, int* y, unsigned int* mask) {
    static const auto real =
        Real<Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*)>(
            "XQueryPointer");
    ++pointerAsks;
    return real(display, w, root, child, rootX, rootY, x, y, mask);
}

extern "C" int XGetInputFocus(Display* display, Window* focus, int* revert) {
    static const auto real = Real<int (*)(Display*, Window*, int*)>("XGetInputFocus");
    ++focusAsks;
    return real(display, focus, revert);
}

namespace {

// A thousand doors where the player stands, as a damaged save could once bring back, each
// asking for Space in every frame; and as many asks for the attack button. Whatever the
// focus, the engine reads the key and the button once; with the focus, so do the game's
// own asks, which go through it.
TEST(WindowInputTest, AFrameAsksTheDisplayOnceHoweverManyAsk) {
    PlayerImages images;
    ScopedWorld world;
    ScopedEngine scopedEngine;
    Engine& engine = *scopedEngine;
    TempDir dir;
    MXLMap map;
    GridMap({"#####", "#...#", "#####"}).LoadInto(map, dir, "hall.map");
    tPlayer player;
    player.x = 2;
    player.z = -1;
    for (int k = 0; k < 1000; ++k) list_doors.push_back(new Door_Split(2, 3, -1));

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        engine.Update();
        keymapAsks = pointerAsks = focusAsks = 0;
        for (Door_Split* door : list_doors) {
            door->Update(map, player);
            ButtonDown(sf::Mouse::Left);
        }
        EXPECT_EQ(focusAsks, 1);
        EXPECT_LE(keymapAsks, 1);
        EXPECT_LE(pointerAsks, 1);
        for (int k = 0; k < 1000; ++k) {
            engine.KeyHeld(sf::Keyboard::Space);
            engine.ButtonHeld(sf::Mouse::Left);
        }
        EXPECT_EQ(keymapAsks, 1);
        EXPECT_EQ(pointerAsks, 1);
        engine.Render();
    }
}

}  // namespace
