/*
 * Loads a PNG into an Image's pixels and answers questions about their alpha, keeping each answer
 * until the next load. LoadFromFile reads the whole file under a size cap and hands the bytes to
 * LoadFromMemory. LoadFromMemory first clears the texture, the cached answers and the pixels, then
 * asks the admit callback with the header's sides before decoding, and only then fills the pixels.
 * Bind makes the texture lazily from the pixels, and VisiblePart reduces VisibleBands to one
 * bounding rectangle.
 */
#include "talmoor/engine/Image.h"

#include <algorithm>

#include <SFML/OpenGL.hpp>
#include <iostream>
#include <vector>

#include "talmoor/FilePtr.h"
#include "talmoor/engine/PngDecode.h"

namespace {

// A file this large cannot hold a picture the game can use: 4096 by 4096 pixels of 16-bit
// RGBA, stored without compression, are about 128 MiB.
const std::size_t kMaxImageFileBytes = std::size_t(160) << 20;

void ReportRefused(const std::string& source, const std::string& why) {
    std::cerr << "Failed to load image \"" << source << "\". Reason: " << why << std::endl;
}

}  // namespace

bool Image::LoadFromFile(const std::string& filename, const Admit& admit) {
    std::vector<unsigned char> bytes;
    const std::string problem = ReadRegularFile(filename, kMaxImageFileBytes, bytes);
    if (!problem.empty()) {
        // A failed read must leave the image as empty as a failed decode does, so the state is
        // cleared here just as LoadFromMemory clears it.
        texture.reset();
        opaque.reset();
        partial.reset();
        visible.clear();
        pixels = sf::Image();
        ReportRefused(filename, problem);
        return false;
    }
    return LoadFromMemory(bytes.data(), bytes.size(), filename, admit);
}

bool Image::LoadFromMemory(const void* data, std::size_t size, const std::string& source,
                           const Admit& admit) {
    // Cleared before any check, so every failure below leaves an empty image, and no cached answer
    // about earlier pixels outlives the load.
    texture.reset();
    opaque.reset();
    partial.reset();
    visible.clear();
    pixels = sf::Image();
    if (data == nullptr || size == 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned width = 0, height = 0;
    // Only a header whose sides are within the decoder's limit reaches admit; a header that
    // PngSides rejects goes on to DecodePng, which reports it. A refusal by admit returns here
    // without a report.
    if (admit && PngSides(bytes, size, width, height) && !admit(width, height)) return false;
    std::vector<unsigned char> rgba;
    const std::string problem = DecodePng(bytes, size, width, height, rgba);
    if (!problem.empty()) {
        ReportRefused(source, problem);
        return false;
    }
    pixels.create(width, height, rgba.data());
    return true;
}

void Image::Bind() {
    if (IsEmpty()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // Made on the first bind only, so a GL context must exist then. Every load resets texture, so
    // the next bind makes it again from the new pixels.
    if (!texture) {
        texture = std::make_unique<sf::Texture>();
        texture->loadFromImage(pixels);
        texture->setSmooth(false);
    }
    glBindTexture(GL_TEXTURE_2D, texture->getNativeHandle());
}

std::array<int, 4> Image::VisiblePart(int x, int y, int w, int h) const {
    const std::vector<std::array<int, 4>>& bands = VisibleBands(x, y, w, h);
    // No bands means no pixel with nonzero alpha, and the whole rectangle is answered.
    if (bands.empty()) return {x, y, w, h};
    // Both edges start inverted so the first band sets them. Example: bands {4,0,8,16} and
    // {2,16,6,5} give left 2, right 12, top 0 and bottom 21, so the answer is {2,0,10,21}.
    int left = x + w, right = x;
    for (const std::array<int, 4>& b : bands) {
        left = std::min(left, b[0]);
        right = std::max(right, b[0] + b[2]);
    }
    const int top = bands.front()[1], bottom = bands.back()[1] + bands.back()[3];
    return {left, top, right - left, bottom - top};
}

const std::vector<std::array<int, 4>>& Image::VisibleBands(int x, int y, int w, int h) const {
    const std::array<int, 4> whole{x, y, w, h};
    auto known = visible.find(whole);
    if (known != visible.end()) return known->second;
    // The entry is created before it is filled. The reference stays valid because std::map never
    // moves its elements on insertion.
    std::vector<std::array<int, 4>>& bands = visible[whole];
    // A rectangle that is empty or reaches outside the pixels is answered with itself, uncut, and
    // no pixel is read.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || static_cast<unsigned>(x) + w > GetWidth() ||
        static_cast<unsigned>(y) + h > GetHeight()) {
        bands.push_back(whole);
        return bands;
    }
    const sf::Uint8* rgba = pixels.getPixelsPtr();
    for (int band = y; band < y + h; band += kBandRows) {
        // Each band starts with an inverted box, so right < left afterwards means no pixel in the
        // band had nonzero alpha.
        int left = x + w, right = x - 1, top = y + h, bottom = band - 1;
        for (int py = band; py < std::min(band + kBandRows, y + h); ++py)
            for (int px = x; px < x + w; ++px)
                if (rgba[(std::size_t{static_cast<unsigned>(py)} * GetWidth() + px) * 4 + 3] != 0) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                    top = std::min(top, py);
                    bottom = std::max(bottom, py);
                }
        if (right < left) continue;
        const std::array<int, 4> part{left, top, right - left + 1, bottom - top + 1};
        std::array<int, 4>* last = bands.empty() ? nullptr : &bands.back();
        // A band that touches the last one and has the same columns extends it: {3,0,5,16}
        // followed by {3,16,5,4} becomes {3,0,5,20}.
        if (last && (*last)[0] == part[0] && (*last)[2] == part[2] &&
            (*last)[1] + (*last)[3] == part[1])
            (*last)[3] += part[3];
        else
            bands.push_back(part);
    }
    return bands;
}

bool Image::HasPartialAlpha() const {
    // The scan stops at the first pixel that is partly transparent; an empty image answers false.
    if (!partial) {
        bool found = false;
        const sf::Uint8* rgba = pixels.getPixelsPtr();
        const std::size_t count = std::size_t{GetWidth()} * GetHeight();
        for (std::size_t i = 0; i < count && !found; ++i)
            found = rgba[i * 4 + 3] != 0 && rgba[i * 4 + 3] != 255;
        partial = found;
    }
    return *partial;
}

bool Image::IsOpaque() const {
    // The scan stops at the first pixel below 255; an empty image skips the scan and answers true.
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
