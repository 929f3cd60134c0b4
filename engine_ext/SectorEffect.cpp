#include "engine_ext/SectorEffect.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "talmoor/engine/MXLMap.h"

namespace {
const char kKindCode = 2;
const int kTextLength = 8;  // the kind code and seven fields

// True when v lies between a and b, both included, in either order.
bool Between(int64_t v, int64_t a, int64_t b) { return std::min(a, b) <= v && v <= std::max(a, b); }

int FieldFromChar(char c) { return static_cast<int8_t>(c); }

char CharFromField(int v) { return static_cast<char>(static_cast<uint8_t>(v & 0xFF)); }
}  // namespace

SectorEffect::SectorEffect(int ax, int ay, int ax2, int ay2, int atag, int atarget, bool aact)
    : tag(atag), target(atarget), x(ax), y(ay), x2(ax2), y2(ay2), act(aact) {}

SectorEffect::SectorEffect(const std::string& initString, int offset) {
    if (offset < 0 || initString.size() < static_cast<size_t>(offset) + kTextLength) return;
    const char* field = initString.data() + offset + 1;  // past the kind code
    x = FieldFromChar(field[0]);
    y = FieldFromChar(field[1]);
    x2 = FieldFromChar(field[2]);
    y2 = FieldFromChar(field[3]);
    tag = FieldFromChar(field[4]);
    target = FieldFromChar(field[5]);
    act = FieldFromChar(field[6]) > 0;
}

bool SectorEffect::Contains(int px, int py) const {
    return Between(px, x, x2) && Between(py, -int64_t(y), -int64_t(y2));
}

void SectorEffect::Update(int px, int py, bool use, MXLMap& map) {
    if (!Contains(px, py)) return;
    // The rectangle and a border of one cell, the columns and the rows each cut to the grid
    // on their own, so the border never wraps into a neighbouring row.
    const int64_t firstCol = std::max<int64_t>(int64_t(std::min(x, x2)) - 1, 0);
    const int64_t lastCol = std::min<int64_t>(int64_t(std::max(x, x2)) + 1, map.GetWidth() - 1);
    const int64_t firstRow = std::max<int64_t>(-int64_t(std::max(y, y2)) - 1, 0);
    const int64_t lastRow = std::min<int64_t>(-int64_t(std::min(y, y2)) + 1, map.GetHeight() - 1);
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t col = firstCol; col <= lastCol; ++col) {
            const int64_t cell = col + map.GetWidth() * row;
            map.light_r[cell] = map.light_g[cell] = map.light_b[cell] = 1.0f;
        }
    if (use) std::cout << "Use key hit!" << std::endl;
}

void SectorEffect::ActEvent() const {
    std::cout << "SectorEffect (" << tag << ") received a Trigger event!" << std::endl;
}

std::string SectorEffect::ToString() const {
    std::string text(1, kKindCode);
    for (int v : {x, y, x2, y2, tag, target}) text += CharFromField(v);
    text += static_cast<char>(act ? 1 : 0);
    return text;
}
