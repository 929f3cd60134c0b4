#pragma once
#include <string>
#include <vector>

// A colour with straight alpha, every channel 0..1.
struct Col {
    float r = 0, g = 0, b = 0, a = 0;
};

Col hex(unsigned rgb, float a = 1.0f);
Col mix(Col p, Col q, float t);  // all four channels
Col scale(Col c, float k);       // the colour channels times k
Col over(Col dst, Col src);      // src composited over dst

// An RGBA picture in floating point, saved as an 8-bit PNG.
class Pic {
   public:
    int w = 0, h = 0;
    std::vector<Col> px;

    Pic() = default;
    Pic(int width, int height, Col fill = Col{});

    Col& at(int x, int y) { return px[y * w + x]; }
    const Col& at(int x, int y) const { return px[y * w + x]; }
    Col wrapped(int x, int y) const;  // lookup on the picture tiled endlessly
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    void put(int x, int y, Col c);                          // composited, ignored outside
    void set(int x, int y, Col c);                          // replaced, ignored outside
    void fillRect(int x, int y, int rw, int rh, Col c);     // composited
    void frameRect(int x, int y, int rw, int rh, Col c);    // 1-pixel border
    void draw(const Pic& src, int x, int y, int zoom = 1);  // composited, nearest zoom
    void place(const Pic& src, int x, int y);               // replaced, used to build strips

    Pic flippedX() const;
    Pic cropped(int x, int y, int cw, int ch) const;
    Pic halved() const;  // 2x2 box average
    bool save(const std::string& path) const;
};

// Strip of equal frames laid side by side.
Pic strip(const std::vector<Pic>& frames);

// Adds a 1-pixel line around the opaque pixels (alpha above one half); `diagonal`
// also outlines across corners.
Pic outlined(const Pic& p, Col line, bool diagonal = false);

// Opaque pixels mixed toward `tint` by t, keeping their alpha.
Pic tinted(const Pic& p, Col tint, float t);
