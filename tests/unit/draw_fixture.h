#pragma once
// Drawing in a real window: the test's own engine and a player to place the camera, the
// pixels read back from the frame.
#include <gtest/gtest.h>

#include <SFML/OpenGL.hpp>
#include <cstddef>
#include <memory>
#include <vector>

#include "game/player.h"
#include "play_fixture.h"

// The frame drawn so far, RGB, rows from the bottom of the window up. Under Xvfb the back
// buffer still holds a frame after it has been presented.
inline std::vector<unsigned char> ReadFrame() {
    glFinish();
    std::vector<unsigned char> rgb(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Pixels that differ between two frames.
inline size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

class DrawTest : public ::testing::Test {
   protected:
    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    Engine* engine = nullptr;
    std::unique_ptr<PlayerImages> images;
    std::unique_ptr<ScriptedInput> input;
    std::unique_ptr<tPlayer> player;

    void SetUp() override {
        cd = std::make_unique<ScopedChdir>(dir.path());
        engine = FreshEngine();
        images = std::make_unique<PlayerImages>();
        input = std::make_unique<ScriptedInput>();
        player = std::make_unique<tPlayer>();
    }
    void TearDown() override {
        player.reset();
        delete engine;
        Assets::Destroy();
    }
};
