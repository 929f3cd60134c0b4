#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

// A registered picture: the pixels in memory, and an OpenGL texture made from them
// (unsmoothed) the first time it is bound. An image that failed to load stays empty
// (0 by 0) and binds no texture. Only regular files holding PNG pictures the game can use
// are decoded (PngDecode.h); anything else is refused with a report on standard error
// naming `source`.
class Image {
public:
    // Asked with the sides of a picture before any of its pixels is decoded: false leaves
    // the image empty, unreported, for the one that asked says why.
    using Admit = std::function<bool(unsigned width, unsigned height)>;

    bool LoadFromFile(const std::string& filename, const Admit& admit = nullptr);
    bool LoadFromMemory(const void* data, std::size_t size, const std::string& source,
                        const Admit& admit = nullptr);

    unsigned GetWidth() const { return pixels.getSize().x; }
    unsigned GetHeight() const { return pixels.getSize().y; }
    bool IsEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
    const sf::Image& Pixels() const { return pixels; }
    // Whether every pixel is fully opaque, so that nothing drawn behind can show through.
    // An empty image counts: it binds no texture and draws in the plain colour.
    bool IsOpaque() const;
    // Whether some pixel is neither wholly transparent nor fully opaque: drawn blended,
    // such a picture shows what was drawn behind it before.
    bool HasPartialAlpha() const;
    // The smallest part {x, y, w, h} of the pixel rectangle (x, y, w, h) that holds all of
    // its pixels that are not wholly transparent; the rectangle itself when it holds none
    // or reaches outside the image. Worked out once per rectangle and load.
    std::array<int, 4> VisiblePart(int x, int y, int w, int h) const;
    // The pixel rectangle (x, y, w, h) cut into bands of kBandRows rows, each narrowed to
    // the smallest part {x, y, w, h} that holds its pixels that are not wholly transparent,
    // top to bottom; bands that hold none are left out, and bands next to each other with
    // the same columns are one. The rectangle itself when it reaches outside the image.
    // Worked out once per rectangle and load.
    const std::vector<std::array<int, 4>>& VisibleBands(int x, int y, int w, int h) const;
    static constexpr int kBandRows = 16;

    // Binds the texture to GL_TEXTURE_2D (texture 0 for an empty image). Needs a GL context.
    void Bind();

private:
    sf::Image pixels;
    std::unique_ptr<sf::Texture> texture;
    mutable std::optional<bool> opaque;  // worked out on the first question after a load
    mutable std::optional<bool> partial;  // likewise
    mutable std::map<std::array<int, 4>, std::vector<std::array<int, 4>>> visible;  // by rectangle
};
