#pragma once
// Drawing in a real window: the test's own engine and a player to place the camera, the
// pixels read back from the frame.
#include <gtest/gtest.h>

#include <SFML/OpenGL.hpp>
#include <memory>
#include <vector>

#include "game/player.h"
#include "play_fixture.h"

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

    // The frame drawn so far, RGB, rows from the bottom of the window up.
    static std::vector<unsigned char> ReadFrame() {
        glFinish();
        std::vector<unsigned char> rgb(640 * 480 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
};
