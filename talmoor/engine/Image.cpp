#include "talmoor/engine/Image.h"

#include <SFML/OpenGL.hpp>

bool Image::LoadFromFile(const std::string& filename) {
    texture.reset();
    opaque.reset();
    return pixels.loadFromFile(filename);
}

bool Image::LoadFromMemory(const void* data, std::size_t size) {
    texture.reset();
    opaque.reset();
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

bool Image::IsOpaque() const {
    if (!opaque) {
        bool all = true;
        if (!IsEmpty()) {
            const sf::Uint8* rgba = pixels.getPixelsPtr();
            const std::size_t count = std::size_t{GetWidth()} * GetHeight();
            for (std::size_t i = 0; i < count && all; ++i) all = rgba[i * 4 + 3] == 255;
        }
        opaque = all;
    }
    return *opaque;
}
