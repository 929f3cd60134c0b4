/*
 * Reads the window's back buffer with OpenGL, turns its rows top down, makes every pixel opaque
 * and writes the result as a PNG through an SFML image.
 */
#include "tests/pilot/capture.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <vector>

#include "talmoor/engine/Engine.h"

bool SaveScreen(const std::string& path) {
    const sf::Vector2u size = Engine::GetEngine().GetRenderContext().getSize();
    std::vector<sf::Uint8> pixels(size_t(size.x) * size.y * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(size.x), GLsizei(size.y), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(GL_BACK);
    // GL rows run bottom up.
    std::vector<sf::Uint8> flipped(pixels.size());
    // Bytes per row: a 640-pixel-wide window gives 2560.
    const size_t row = size_t(size.x) * 4;
    for (size_t y = 0; y < size.y; ++y)
        std::copy_n(&pixels[(size.y - 1 - y) * row], row, &flipped[y * row]);
    // Each fourth byte is alpha; set to 255 so the saved picture is opaque whatever alpha the
    // buffer held.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    sf::Image image;
    image.create(size.x, size.y, flipped.data());
    return image.saveToFile(path);
}
