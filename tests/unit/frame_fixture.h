#pragma once
// Reading back what a test drew in its window.
#include <SFML/OpenGL.hpp>
#include <cstddef>
#include <vector>

// The 640 by 480 frame as RGB rows from the bottom up. Under Xvfb the back buffer still
// holds a frame after it has been presented.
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
