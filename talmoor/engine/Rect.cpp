/*
 * Tests a segment against the rectangle by walking it one pixel at a time and asking ColPoint at
 * each rounded point.
 */
#include "talmoor/engine/Rect.h"

#include <algorithm>
#include <cstdlib>

bool Rect::ColLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    // The longer axis sets the step count, so no step skips a pixel: (0,0) to (6,3) takes 6 steps
    // of 1 and 0.5.
    const int32_t length = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    if (length == 0) return false;
    const float dx = static_cast<float>(x2 - x1) / length;
    const float dy = static_cast<float>(y2 - y1) / length;
    float px = static_cast<float>(x1), py = static_cast<float>(y1);
    for (int32_t i = 1; i <= length; ++i) {
        px += dx;
        py += dy;
        // Round to the nearest integer so that float drift cannot miss the end point.
        const int32_t ix = static_cast<int32_t>(px < 0 ? px - 0.5f : px + 0.5f);
        const int32_t iy = static_cast<int32_t>(py < 0 ? py - 0.5f : py + 0.5f);
        if (ColPoint(ix, iy)) return true;
    }
    return false;
}
