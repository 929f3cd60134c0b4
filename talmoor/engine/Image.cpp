#include "talmoor/engine/Image.h"

#include <SFML/OpenGL.hpp>

bool Image::LoadFromFile(const std::string& filename) {
    texture.reset();
    return pixels.loadFromFile(filename);
}

bool Image::LoadFromMemory(const void* data, std::size_t size) {
    texture.reset();
    if (data == nullptr || size == 0) {
        pixels = sf::Image();
        return false;
    }
    return pixels.loadFromMemory(data, size);
}

void Image::Bind() {
    if (IsEmpty()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    if (!texture) {
        texture = std::make_unique<sf::Texture>();
        texture->loadFromImage(pixels);
        texture->setSmooth(false);
    }
    glBindTexture(GL_TEXTURE_2D, texture->getNativeHandle());
}
