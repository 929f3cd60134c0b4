#pragma once
// The "terrain" image that maps and box renderers look up when they are made.
#include <SFML/Graphics/Image.hpp>
#include <algorithm>

#include "talmoor/engine/Assets.h"
#include "test_util.h"

// Registers a 16 by 16 "terrain" image unless an earlier test left one in the registry.
inline void RegisterTerrain(const TempDir& dir) {
    if (std::find(Assets::nt_images.begin(), Assets::nt_images.end(), "terrain") !=
        Assets::nt_images.end())
        return;
    sf::Image img;
    img.create(16, 16, sf::Color::White);
    img.saveToFile(dir.file("terrain.png"));
    Assets::AddImage(dir.file("terrain.png"), "terrain");
}
