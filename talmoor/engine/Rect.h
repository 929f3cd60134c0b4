#pragma once
#include <cstdint>

// Integer rectangle covering x..x+w and y..y+h, edges included.
class Rect {
public:
    int32_t x = 0, y = 0, w = 0, h = 0;

    Rect() = default;
    Rect(int32_t ax, int32_t ay, int32_t aw, int32_t ah) : x(ax), y(ay), w(aw), h(ah) {}

    bool ColPoint(int32_t px, int32_t py) const {
        return x <= px && px <= x + w && y <= py && py <= y + h;
    }
    bool ColRect(const Rect& r) const {
        return x + w >= r.x && x <= r.x + r.w && y + h >= r.y && y <= r.y + r.h;
    }
    // Whether the line from (x1, y1) to (x2, y2) meets the rectangle; the start point is not tested.
    bool ColLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
};
