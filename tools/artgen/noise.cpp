/*
 * Deterministic integer hashing feeds three kinds of noise: smooth value noise, a fractal sum of
 * its octaves, and a cellular lookup that finds the nearest jittered feature points. Every lattice
 * coordinate goes through wrap before it is hashed, so sample points a whole period apart read the
 * same cell values, and the pictures built from them tile.
 */
#include "noise.h"

#include <cmath>

namespace {
// Keeps the result in 0..period-1 for negative v too: wrap(-1, 4) is 3, where -1 % 4 alone gives
// -1.
int wrap(int v, int period) { return ((v % period) + period) % period; }
// Smoothstep keeps 0 and 1 fixed with zero slope there, so interpolated noise shows no creases at
// cell borders; smooth(0.5) is 0.5.
float smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

uint32_t hash3(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits, which a float holds exactly, and divides by their maximum, so both 0 and
// 1 can occur.
float hash01(int x, int y, int seed) { return (hash3(x, y, seed) & 0xffffff) / 16777215.0f; }

float vnoise(float x, float y, int period, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    // Bilinear blend of the four corner values, with eased weights.
    float fx = smooth(x - xi), fy = smooth(y - yi);
    auto v = [&](int i, int j) { return hash01(wrap(i, period), wrap(j, period), seed); };
    float top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * fx;
    float bottom = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Each octave doubles the frequency and the period, so it still repeats over the same span, and
// halves its weight. Dividing by the summed weights keeps the result in 0..1; with 4 octaves that
// sum is 0.9375. Each octave's seed is offset by 101 so the layers differ.
float fbm(float x, float y, int period, int octaves, int seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += vnoise(x, y, period, seed + o * 101) * amp;
        total += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / total;
}

Cell voronoi(float x, float y, int period, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    // The 3x3 block of neighbouring cells holds one feature point each. The 1e9 sentinels make the
    // first two points found fill d1 and d2.
    Cell best{1e9f, 1e9f, 0, 0, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int cx = xi + i, cy = yi + j;
            int wx = wrap(cx, period), wy = wrap(cy, period);
            // The hash uses the wrapped cell but the position uses the unwrapped one, so distances
            // are measured in the caller's own frame.
            float px = cx + hash01(wx, wy, seed), py = cy + hash01(wx, wy, seed + 7);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < best.d1) {
                best.d2 = best.d1;
                best.d1 = d;
                best.cx = px;
                best.cy = py;
                best.id = hash3(wx, wy, seed + 13);
            } else if (d < best.d2) {
                best.d2 = d;
            }
        }
    return best;
}
