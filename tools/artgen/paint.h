#pragma once
#include <vector>

#include "pic.h"

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
V2 lerp(V2 a, V2 b, float t);
V2 polar(float deg, float len);  // 0 degrees points up, angles turn clockwise on screen

// Affine map from model coordinates to picture coordinates.
struct Xf {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    V2 operator()(V2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Xf inverse() const;
    Xf then(const Xf& next) const;  // this map first, then `next`
    static Xf rotate(V2 pivot, float deg);
    static Xf move(float dx, float dy);
    static Xf scaleAbout(V2 pivot, float sx, float sy);
};

// Vector shapes rendered at `ss` x `ss` samples per pixel in painter's order, lit from the
// upper left. `relief` 0 paints a shape flat, 1 shades it as a rounded body.
class Painter {
   public:
    Painter(int width, int height, int ss = 4);

    Xf xf;  // model to picture, applied to every shape drawn after it is set

    void circle(V2 c, float r, Col col, float relief = 1);
    void ellipse(V2 c, float rx, float ry, Col col, float relief = 1);
    // A limb: the segment p..q swept by a radius running from rp to rq.
    void capsule(V2 p, V2 q, float rp, float rq, Col col, float relief = 1);
    // A polygon, shaded across the axis a..b when relief > 0 (halfWidth scales the rounding).
    void polygon(const std::vector<V2>& pts, Col col, float relief = 0, V2 a = {}, V2 b = {},
                 float halfWidth = 1);
    void rect(float x, float y, float rw, float rh, Col col) {
        polygon({{x, y}, {x + rw, y}, {x + rw, y + rh}, {x, y + rh}}, col);
    }
    // A straight stroke of constant width, flat.
    void line(V2 p, V2 q, float width, Col col) { capsule(p, q, width / 2, width / 2, col, 0); }

    // Hard edges: a pixel is opaque when at least half of it is covered.
    Pic resolve() const;
    // Soft edges: alpha is the coverage.
    Pic resolveSoft() const;

   private:
    int w, h, ss;
    std::vector<Col> buf;

    template <class F>
    void fill(float x0, float y0, float x1, float y1, F&& sample);
    Col lit(Col base, float nx, float ny, float relief) const;
};
