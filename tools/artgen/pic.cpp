/*
 * Colour arithmetic and a floating-point RGBA picture with drawing, resampling and PNG output
 * through SFML's sf::Image. put composites with over and ignores pixels outside; set and place
 * overwrite. The free functions build a new picture from a const source.
 */
#include "pic.h"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cmath>

// Splits 0xRRGGBB into three bytes scaled to 0..1.
Col hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Col mix(Col p, Col q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
}

Col scale(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Source-over on straight alpha: each colour is weighted by its share of coverage, then divided by
// the result alpha. Half-alpha src over an opaque dst gives alpha 1 and colours half and half; two
// transparent inputs give a zero Col.
Col over(Col dst, Col src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {};
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

Pic::Pic(int width, int height, Col fill) : w(width), h(height), px(width * height, fill) {}

// Double modulo handles negatives: on a picture 64 wide, x = -1 reads column 63.
Col Pic::wrapped(int x, int y) const { return at(((x % w) + w) % w, ((y % h) + h) % h); }

void Pic::put(int x, int y, Col c) {
    if (inside(x, y)) at(x, y) = over(at(x, y), c);
}

void Pic::set(int x, int y, Col c) {
    if (inside(x, y)) at(x, y) = c;
}

void Pic::fillRect(int x, int y, int rw, int rh, Col c) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) put(i, j, c);
}

// The side strips skip the top and bottom rows, so no corner is composited twice, which would
// change translucent colours.
void Pic::frameRect(int x, int y, int rw, int rh, Col c) {
    fillRect(x, y, rw, 1, c);
    fillRect(x, y + rh - 1, rw, 1, c);
    fillRect(x, y + 1, 1, rh - 2, c);
    fillRect(x + rw - 1, y + 1, 1, rh - 2, c);
}

// Each source pixel becomes a zoom x zoom block. put clips what falls outside.
void Pic::draw(const Pic& src, int x, int y, int zoom) {
    for (int j = 0; j < src.h * zoom; ++j)
        for (int i = 0; i < src.w * zoom; ++i) put(x + i, y + j, src.at(i / zoom, j / zoom));
}

void Pic::place(const Pic& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) set(x + i, y + j, src.at(i, j));
}

Pic Pic::flippedX() const {
    Pic out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.at(x, y) = at(w - 1 - x, y);
    return out;
}

Pic Pic::cropped(int x, int y, int cw, int ch) const {
    Pic out(cw, ch);
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i)
            if (inside(x + i, y + j)) out.at(i, j) = at(x + i, y + j);
    return out;
}

// An odd last row or column is dropped. Colour is weighted by alpha, as in resolveSoft.
Pic Pic::halved() const {
    Pic out(w / 2, h / 2);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            Col s{};
            for (int k = 0; k < 4; ++k) {
                Col c = at(2 * x + k % 2, 2 * y + k / 2);
                s.r += c.r * c.a;
                s.g += c.g * c.a;
                s.b += c.b * c.a;
                s.a += c.a;
            }
            if (s.a > 0) out.at(x, y) = {s.r / s.a, s.g / s.a, s.b / s.a, s.a / 4};
        }
    return out;
}

bool Pic::save(const std::string& path) const {
    sf::Image img;
    img.create(w, h);
    auto byte = [](float v) {
        // Channels are clamped to 0..1 and rounded to 0..255.
        return static_cast<sf::Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Col& c = at(x, y);
            img.setPixel(x, y, sf::Color(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
        }
    // Returns false when SFML cannot write the file.
    return img.saveToFile(path);
}

Pic strip(const std::vector<Pic>& frames) {
    // Sizes come from frames[0], so frames must not be empty and every frame is taken to share its
    // size.
    Pic out(frames[0].w * static_cast<int>(frames.size()), frames[0].h);
    for (size_t i = 0; i < frames.size(); ++i) out.place(frames[i], frames[0].w * i, 0);
    return out;
}

Pic outlined(const Pic& p, Col line, bool diagonal) {
    Pic out = p;
    // Tests read the untouched source, so new outline pixels do not grow further outline. The line
    // replaces the pixel instead of compositing.
    auto solid = [&](int x, int y) { return p.inside(x, y) && p.at(x, y).a > 0.5f; };
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            if (solid(x, y)) continue;
            bool edge = solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1);
            if (diagonal)
                edge = edge || solid(x - 1, y - 1) || solid(x + 1, y - 1) || solid(x - 1, y + 1) ||
                       solid(x + 1, y + 1);
            if (edge) out.at(x, y) = line;
        }
    return out;
}

Pic tinted(const Pic& p, Col tint, float t) {
    Pic out = p;
    for (Col& c : out.px)
        if (c.a > 0) {
            float a = c.a;
            c = mix(c, tint, t);
            c.a = a;
        }
    return out;
}
