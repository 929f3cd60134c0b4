/*
 * Vector shapes are rasterised into a supersampled float buffer and then averaged down to pixels.
 * Each shape gives fill a bounding box in model space and a test run per sample. fill maps the box
 * through the painter's current transform and walks the samples it covers. It maps each sample
 * back to model space with the inverse, and composites whatever colour the test returns. lit turns
 * a shape-local offset into banded shading. resolve and resolveSoft reduce each ss x ss block to
 * one pixel, weighting the colour by alpha.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

V2 lerp(V2 a, V2 b, float t) { return a + (b - a) * t; }

// With y growing downward, 0 degrees gives (0, -len), which is up, and 90 gives (len, 0).
V2 polar(float deg, float len) { return {std::sin(deg * kDeg) * len, -std::cos(deg * kDeg) * len}; }

// Inverts the 2x2 part, then pushes the negated translation through it.
Xf Xf::inverse() const {
    float det = a * d - b * c;
    Xf r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(r.a * tx + r.b * ty);
    r.ty = -(r.c * tx + r.d * ty);
    return r;
}

// Composition that applies this map first: move(1, 0).then(scaleAbout({0, 0}, 2, 2)) sends (0, 0)
// to (2, 0).
Xf Xf::then(const Xf& n) const {
    Xf r;
    r.a = n.a * a + n.b * c;
    r.b = n.a * b + n.b * d;
    r.c = n.c * a + n.d * c;
    r.d = n.c * b + n.d * d;
    r.tx = n.a * tx + n.b * ty + n.tx;
    r.ty = n.c * tx + n.d * ty + n.ty;
    return r;
}

// The translation keeps the pivot fixed. Because y points down, a positive angle turns clockwise
// on screen, as polar does.
Xf Xf::rotate(V2 pivot, float deg) {
    float s = std::sin(deg * kDeg), co = std::cos(deg * kDeg);
    Xf r;
    r.a = co;
    r.b = -s;
    r.c = s;
    r.d = co;
    r.tx = pivot.x - (co * pivot.x - s * pivot.y);
    r.ty = pivot.y - (s * pivot.x + co * pivot.y);
    return r;
}

Xf Xf::move(float dx, float dy) {
    Xf r;
    r.tx = dx;
    r.ty = dy;
    return r;
}

// pivot * (1 - s) cancels the scale at the pivot: sx * px + px * (1 - sx) = px.
Xf Xf::scaleAbout(V2 pivot, float sx, float sy) {
    Xf r;
    r.a = sx;
    r.d = sy;
    r.tx = pivot.x * (1 - sx);
    r.ty = pivot.y * (1 - sy);
    return r;
}

// The row-major sample grid is ss times larger on each axis and starts fully transparent.
Painter::Painter(int width, int height, int samples)
    : w(width), h(height), ss(samples), buf(width * samples * height * samples) {}

template <class F>
void Painter::fill(float x0, float y0, float x1, float y1, F&& sample) {
    // All four corners are transformed, because a rotated box covers more than its two mapped
    // extremes.
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (V2 corner : {V2{x0, y0}, V2{x1, y0}, V2{x0, y1}, V2{x1, y1}}) {
        V2 p = xf(corner);
        minx = std::min(minx, p.x);
        miny = std::min(miny, p.y);
        maxx = std::max(maxx, p.x);
        maxy = std::max(maxy, p.y);
    }
    int W = w * ss, H = h * ss;
    // Clamped to the buffer. Sample i has its centre at (i + 0.5) / ss picture pixels.
    int i0 = std::max(0, static_cast<int>(std::floor(minx * ss)));
    int j0 = std::max(0, static_cast<int>(std::floor(miny * ss)));
    int i1 = std::min(W - 1, static_cast<int>(std::ceil(maxx * ss)));
    int j1 = std::min(H - 1, static_cast<int>(std::ceil(maxy * ss)));
    Xf inv = xf.inverse();
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            V2 m = inv({(i + 0.5f) / ss, (j + 0.5f) / ss});
            Col c = sample(m);
            // Samples a test rejects are left untouched. Later shapes composite over earlier ones,
            // giving painter's order.
            if (c.a > 0) buf[j * W + i] = over(buf[j * W + i], c);
        }
}

Col Painter::lit(Col base, float nx, float ny, float relief) const {
    static const float L[3] = {-0.49f, -0.64f, 0.59f};
    // nx and ny are the offset inside the shape, about -1..1; nz lifts it onto a unit sphere.
    // Relief tilts the normal, and its z never falls below 1 - relief, so relief 0 gives (0, 0,
    // 1).
    float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    float n[3] = {nx * relief, ny * relief, std::max(nz, 1 - relief)};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    float d = std::max(0.0f, (n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) / len);
    // Normalised so that a surface facing the viewer gets k = 1 and keeps its base colour. Offsets
    // toward the upper left face the light and come out brighter.
    float k = (0.35f + 0.85f * d) / (0.35f + 0.85f * L[2]);
    k = std::round(k * 6) / 6;  // a few flat bands read better than a smooth ramp at this size
    return scale(base, k);
}

void Painter::circle(V2 c, float r, Col col, float relief) { ellipse(c, r, r, col, relief); }

void Painter::ellipse(V2 c, float rx, float ry, Col col, float relief) {
    fill(c.x - rx, c.y - ry, c.x + rx, c.y + ry, [&](V2 m) {
        float dx = (m.x - c.x) / rx, dy = (m.y - c.y) / ry;
        // A transparent Col marks a miss, which fill skips.
        if (dx * dx + dy * dy > 1) return Col{};
        return lit(col, dx, dy, relief);
    });
}

void Painter::capsule(V2 p, V2 q, float rp, float rq, Col col, float relief) {
    float r = std::max(rp, rq);
    V2 pq = q - p;
    // The floor on len2 stops a division by zero when p equals q; the shape is then a circle of
    // radius rp.
    float len2 = std::max(1e-6f, dot(pq, pq));
    fill(std::min(p.x, q.x) - r, std::min(p.y, q.y) - r, std::max(p.x, q.x) + r,
         std::max(p.y, q.y) + r, [&](V2 m) {
             // Projects the sample onto the segment. t sets both the nearest point and the radius
             // there.
             float t = std::clamp(dot(m - p, pq) / len2, 0.0f, 1.0f);
             V2 off = m - (p + pq * t);
             float rad = rp + (rq - rp) * t;
             if (dot(off, off) > rad * rad) return Col{};
             return lit(col, off.x / rad, off.y / rad, relief);
         });
}

// The bounding box is the min and max of the vertices. The default axis a == b falls back to the
// direction (0, 1).
void Painter::polygon(const std::vector<V2>& pts, Col col, float relief, V2 a, V2 b,
                      float halfWidth) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (V2 p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    V2 axis = b - a;
    float alen = std::sqrt(dot(axis, axis));
    V2 u = alen > 0 ? axis * (1 / alen) : V2{0, 1};
    fill(x0, y0, x1, y1, [&](V2 m) {
        bool in = false;
        // Even-odd ray-crossing test. j starts at the last vertex, so the closing edge is counted
        // too.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const V2 &pi = pts[i], &pj = pts[j];
            if ((pi.y > m.y) != (pj.y > m.y) &&
                m.x < (pj.x - pi.x) * (m.y - pi.y) / (pj.y - pi.y) + pi.x)
                in = !in;
        }
        if (!in) return Col{};
        if (relief <= 0) return lit(col, 0, 0, 0);
        // The part of m - a at right angles to the axis, scaled by halfWidth, bends the normal
        // across the shape. The clamps stop the edges from facing fully sideways.
        V2 off = (m - a) - u * dot(m - a, u);
        float nx = std::clamp(off.x / halfWidth, -0.95f, 0.95f);
        float ny = std::clamp(off.y / halfWidth, -0.95f, 0.95f);
        return lit(col, nx, ny, relief);
    });
}

Pic Painter::resolve() const {
    Pic out = resolveSoft();
    // Coverage of one half or more becomes opaque. Fully transparent pixels are then zeroed so no
    // stray colour is saved under alpha 0.
    for (Col& c : out.px) c.a = c.a >= 0.5f ? 1.0f : 0.0f;
    for (Col& c : out.px)
        if (c.a == 0) c = Col{};
    return out;
}

Pic Painter::resolveSoft() const {
    Pic out(w, h);
    int W = w * ss;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Col s{};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const Col& c = buf[(y * ss + j) * W + x * ss + i];
                    s.r += c.r * c.a;
                    s.g += c.g * c.a;
                    s.b += c.b * c.a;
                    s.a += c.a;
                }
            // Colour is averaged by alpha, so empty samples do not darken edges; alpha is the mean
            // coverage. For example, with ss 4 and 8 opaque samples, alpha is 0.5.
            if (s.a > 0) out.at(x, y) = {s.r / s.a, s.g / s.a, s.b / s.a, s.a / (ss * ss)};
        }
    return out;
}
