// Level textures (64 x 64, tiling), the terrain sheet, the sky and the portal swirls.
#include "textures.h"

#include <algorithm>
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

// Tile side in pixels. randomCourses and blockAt wrap joint positions modulo N, so masonry that
// uses them tiles across the left and right edges.
constexpr int N = 64;
constexpr float kPi = 3.14159265f;

template <class F>
Pic makeTex(int w, int h, F f) {
    // f is called once per pixel, row by row, and its colour is stored at (x, y).
    Pic p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.at(x, y) = f(x, y);
    return p;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Hermite ease between a and b, with t clamped first. For a=0.56, b=0.62, v=0.59, t is 0.5 and the
// result is 0.5. When a > b, as in portalFrame's smoothstep(0.5, 0.1, r), the curve falls instead:
// 1 at r ≤ 0.1 and 0 at r ≥ 0.5.
float smoothstep(float a, float b, float v) {
    float t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Courses of stone or brick laid across a tiling square: each course has a height and the
// x positions of its upright joints (wrapping around).
struct Course {
    int y0, h;
    std::vector<int> joints;
};

struct Block {
    uint32_t id;
    float left, right, top, bottom;  // distances in pixels to the block's edges
    float v;                         // 0 at the top edge, 1 at the bottom
};

// Lays out the courses top to bottom, starting at y=0. Each course starts at a hashed x and steps
// by widths from minW to maxW until it has gone once round the tile. A step that would leave less
// than minW takes the rest instead, so the last block closes exactly on the first joint. Example
// with minW 18 and start 10 (end 74): joints 10, 35, 55, then 55+20 would leave -1, so the step
// becomes 19 and the widths are 25, 20, 19.
std::vector<Course> randomCourses(const std::vector<int>& heights, int minW, int maxW, int seed) {
    std::vector<Course> rows;
    int y = 0;
    for (size_t r = 0; r < heights.size(); ++r) {
        Course c{y, heights[r], {}};
        int x = static_cast<int>(hash3(r, 0, seed) % N);
        int end = x + N;
        while (x < end) {
            c.joints.push_back(x % N);
            // Needs maxW >= minW. The step then lies in [minW, maxW], and the final stretched step
            // can reach minW + maxW - 1.
            int step = minW + static_cast<int>(hash3(r, x, seed) % (maxW - minW + 1));
            if (end - (x + step) < minW) step = end - x;
            x += step;
        }
        // The joints were pushed as x % N, so a run that crossed the seam is out of order. blockAt
        // scans them in ascending order.
        std::sort(c.joints.begin(), c.joints.end());
        rows.push_back(c);
        // Every caller passes heights that sum to N (16+14+18+16, 14+18+16+16, 32+32), so the
        // courses fill the tile exactly.
        y += heights[r];
    }
    return rows;
}

// Needs at least one course and one joint per course. The course is the last one whose y0 <= y. k
// is the index of the first joint past x, and the neighbours wrap by ±N. With joints {10, 35, 55}:
// x=5 gives leftJ -9 and rightJ 10, so left=14 and right=4. x=60 gives leftJ 55 and rightJ 74, so
// left=5 and right=13.
Block blockAt(const std::vector<Course>& rows, int x, int y) {
    size_t r = 0;
    while (r + 1 < rows.size() && y >= rows[r + 1].y0) ++r;
    const Course& c = rows[r];
    const std::vector<int>& j = c.joints;
    size_t k = 0;
    while (k < j.size() && j[k] <= x) ++k;
    int leftJ = k == 0 ? j.back() - N : j[k - 1];
    int rightJ = k == j.size() ? j.front() + N : j[k];
    Block b;
    // The id is hashed from the left joint folded into [0, N). Both halves of a block split by the
    // seam (x=5 and x=60 above both give 55) therefore share the same id and tint.
    b.id = hash3(r, (leftJ + N) % N, 99);
    b.left = x - leftJ;
    b.right = rightJ - 1 - x;
    b.top = y - c.y0;
    b.bottom = c.y0 + c.h - 1 - y;
    // Divides by at least 1, so a one-pixel course gives v = top rather than a division by zero.
    b.v = b.top / std::max(1, c.h - 1);
    return b;
}

struct StoneStyle {
    Col stone, mortar;
    float tintSpread;  // how much blocks differ from one another
    float moss;        // 0: none
    int seed;
};

Col masonry(const std::vector<Course>& rows, int x, int y, const StoneStyle& s) {
    Block b = blockAt(rows, x, y);
    // Subtracting this noise from the edge distances makes mortar lines and bevels wobble instead
    // of running perfectly straight.
    float jitter = fbm(x / 8.0f, y / 8.0f, 8, 2, s.seed + 5) * 1.6f - 0.3f;
    float edge = std::min(std::min(b.left, b.right), std::min(b.top, b.bottom)) - jitter;
    float grain = fbm(x / 16.0f, y / 16.0f, 4, 4, s.seed);
    // Pixels within about one pixel of any block edge, after jitter, become mortar, shaded by the
    // grain noise.
    if (edge < 1.0f) {
        float k = 0.7f + 0.6f * grain;
        return scale(s.mortar, k);
    }
    // The tint comes from the block id, so every pixel of one block shifts by the same amount.
    // tintSpread sets how large that shift can be.
    float tint = (hash01(b.id, 1, s.seed) - 0.5f) * s.tintSpread;
    Col c = scale(s.stone, 0.78f + 0.5f * grain + tint);
    // Red and blue are nudged separately by half the spread, so blocks also vary a little in hue,
    // not only in brightness.
    c.r *= 1 + (hash01(b.id, 2, s.seed) - 0.5f) * s.tintSpread * 0.5f;
    c.b *= 1 + (hash01(b.id, 3, s.seed) - 0.5f) * s.tintSpread * 0.5f;
    // Chiselled faces: light from the upper left catches the top and left edges.
    if (b.top - jitter < 2.0f || b.left - jitter < 1.5f)
        c = scale(c, 1.25f);
    else if (b.bottom - jitter < 2.0f || b.right - jitter < 1.5f)
        c = scale(c, 0.62f);
    // Fine cracks and pits.
    float ridge = std::fabs(fbm(x / 10.0f, y / 10.0f, 6, 3, s.seed + 17) - 0.5f);
    // Thin cracks follow the band where the ridge noise sits near 0.5, and only on blocks whose
    // hash falls below 0.6.
    if (ridge < 0.012f && hash01(b.id, 4, s.seed) < 0.6f) c = scale(c, 0.55f);
    if (hash01(x, y, s.seed + 31) < 0.04f) c = scale(c, 0.8f);
    // The b.v term favours the tops of blocks. With moss=1 it adds 0.15 at a block's top edge and
    // subtracts 0.1 at its bottom.
    if (s.moss > 0) {
        // Moss gathers on the upper faces of the blocks, in patches.
        float m = fbm(x / 16.0f, y / 16.0f, 4, 4, s.seed + 40) + (0.6f - b.v) * 0.25f * s.moss;
        // Past 0.56 the moss colour fades in and reaches full cover at 0.62. A few pixels get a
        // bright moss speck.
        if (m > 0.56f) {
            float k = fbm(x / 4.0f, y / 4.0f, 16, 2, s.seed + 41);
            Col moss = mix(hex(0x22401a), hex(0x58802e), k);
            c = mix(c, moss, smoothstep(0.56f, 0.62f, m));
            if (hash01(x, y, s.seed + 43) < 0.06f) c = hex(0x7aa040);
        }
    }
    c.a = 1;
    return c;
}

Pic stoneWall() {
    auto rows = randomCourses({16, 14, 18, 16}, 18, 30, 1);
    // Fields in order: stone colour, mortar colour, tintSpread, moss, seed. Moss 0 skips the moss
    // pass.
    StoneStyle s{hex(0x8c8a86), hex(0x2c2a28), 0.22f, 0, 11};
    return makeTex(N, N, [&](int x, int y) { return masonry(rows, x, y, s); });
}

Pic mossWall() {
    auto rows = randomCourses({14, 18, 16, 16}, 16, 28, 2);
    StoneStyle s{hex(0x7c8474), hex(0x343a2c), 0.18f, 1, 23};
    return makeTex(N, N, [&](int x, int y) { return masonry(rows, x, y, s); });
}

Pic ceilingStone() {
    auto rows = randomCourses({32, 32}, 26, 38, 3);
    StoneStyle s{hex(0x4a4744), hex(0x121110), 0.25f, 0, 37};
    return makeTex(N, N, [&](int x, int y) {
        Col c = masonry(rows, x, y, s);
        // A coarse second noise darkens or lightens whole areas by the factor 0.7 + 0.4 * soot.
        float soot = fbm(x / 32.0f, y / 32.0f, 2, 3, 38);
        return scale(c, 0.7f + 0.4f * soot);
    });
}

// Eight 8-pixel courses with joints every 16 pixels. Odd courses start at 8 instead of 0, which
// gives a running bond: row 0 has joints 0, 16, 32, 48 and row 1 has 8, 24, 40, 56.
Pic brickWall() {
    std::vector<Course> rows;
    for (int r = 0; r < 8; ++r) {
        Course c{r * 8, 8, {}};
        for (int x = (r % 2) * 8; x < N; x += 16) c.joints.push_back(x);
        rows.push_back(c);
    }
    return makeTex(N, N, [&](int x, int y) {
        Block b = blockAt(rows, x, y);
        float grain = fbm(x / 8.0f, y / 8.0f, 8, 3, 51);
        // Mortar is drawn only on each brick's bottom row and right column. A joint is therefore
        // one pixel wide, shared between neighbours, rather than two.
        if (b.bottom < 1 || b.right < 1) return scale(hex(0x8a8070), 0.7f + 0.5f * grain);
        float tint = hash01(b.id, 1, 52);
        Col c = mix(hex(0x8a3422), hex(0xa85a34), tint);
        if (hash01(b.id, 2, 52) < 0.15f) c = hex(0x5e2a1e);  // an overfired brick
        c = scale(c, 0.75f + 0.5f * grain);
        if (b.top < 1 || b.left < 1)
            c = scale(c, 1.2f);
        else if (b.bottom < 2 || b.right < 2)
            c = scale(c, 0.7f);
        if (hash01(x, y, 53) < 0.05f) c = scale(c, 0.75f);
        c.a = 1;
        return c;
    });
}

Pic floorFlags() {
    return makeTex(N, N, [](int x, int y) {
        // x / 21.34 runs from 0 to just under 3 across the tile.
        Cell cell = voronoi(x / 21.34f, y / 21.34f, 3, 61);
        float gap = cell.d2 - cell.d1;
        float wear = fbm(x / 16.0f, y / 16.0f, 4, 4, 62);
        // The smallest d2 - d1 values draw dark grout. Values up to 0.13 then shade the slab rim.
        if (gap < 0.07f) return scale(hex(0x2e2a24), 0.8f + 0.4f * wear);
        Col c = mix(hex(0x6e685c), hex(0x8e8672), hash01(cell.id, 1, 63));
        c = scale(c, 0.72f + 0.55f * wear);
        if (gap < 0.13f) c = scale(c, 0.72f);  // worn, rounded edges
        if (hash01(x, y, 64) < 0.05f) c = scale(c, 0.8f);
        c.a = 1;
        return c;
    });
}

Pic floorDirt() {
    return makeTex(N, N, [](int x, int y) {
        float n = fbm(x / 16.0f, y / 16.0f, 4, 5, 71);
        Col c = mix(hex(0x47301e), hex(0x80603c), n);
        Cell pebble = voronoi(x / 6.4f, y / 6.4f, 10, 72);
        // Only cells with d1 under 0.28 whose hash falls below 0.45 become pebbles. Other pixels
        // can get a dark speck.
        if (pebble.d1 < 0.28f && hash01(pebble.id, 1, 73) < 0.45f) {
            float lx = (x / 6.4f - pebble.cx), ly = (y / 6.4f - pebble.cy);
            Col stone = mix(hex(0x6c665c), hex(0x9a9282), hash01(pebble.id, 2, 73));
            // Pixels up and left of the cell's (cx, cy) are lit at 1.15 and the rest shaded at
            // 0.75, giving each pebble a rounded look.
            c = scale(stone, lx + ly < 0 ? 1.15f : 0.75f);
        } else if (hash01(x, y, 74) < 0.08f) {
            c = scale(c, 0.7f);
        }
        c.a = 1;
        return c;
    });
}

Pic woodPlanks() {
    return makeTex(N, N, [](int x, int y) {
        // Four planks of 16 rows. Each plank's end joint sits at a hashed x, and lx counts pixels
        // to the right of it, wrapping round the tile.
        int plank = y / 16;
        int joint = static_cast<int>(hash3(plank, 0, 81) % N);
        int lx = (x - joint + N) % N;
        float ring = fbm(x / 32.0f, y / 4.0f, 2, 3, 82 + plank);
        // Grain stripes come from a sine over the row within the plank, bent by the ring noise.
        float grain = std::sin((y % 16) * 0.9f + ring * 14) * 0.5f + 0.5f;
        Col c = mix(hex(0x6a4224), hex(0xa8743e), 0.35f + 0.4f * grain * ring + 0.25f * ring);
        c = scale(c, 0.9f + 0.2f * hash01(plank, 1, 83));
        int ly = y % 16;
        if (ly == 0) c = scale(c, 1.2f);
        if (ly == 15 || lx == 0)
            c = hex(0x1e120a);
        else if (lx == 1 || ly == 14)
            c = scale(c, 0.7f);
        // Nail heads sit 4 pixels right of the joint and, through lx = N - 4, 4 pixels left of it.
        // The next line puts a light pixel just right of each head.
        if ((lx == 4 || lx == N - 4) && (ly == 4 || ly == 11)) c = hex(0x2a2a2e);  // nails
        if ((lx == 5 || lx == N - 3) && (ly == 4 || ly == 11)) c = hex(0x8a8a90);
        c.a = 1;
        return c;
    });
}

Pic metalPlate() {
    return makeTex(N, N, [](int x, int y) {
        // Four 32 x 32 plates. Each plate has a lit top row and left column and a dark bottom row
        // and right column.
        int lx = x % 32, ly = y % 32;
        float brushed = fbm(x / 32.0f, y / 2.0f, 2, 3, 91);
        Col c = scale(hex(0x7c858e), 0.8f + 0.35f * brushed);
        float rust = fbm(x / 16.0f, y / 16.0f, 4, 4, 92);
        if (rust > 0.66f) c = mix(c, hex(0x7a4424), clamp01((rust - 0.66f) * 8));
        if (lx == 0 || ly == 0) c = scale(c, 1.35f);
        if (lx == 31 || ly == 31)
            c = hex(0x1c1f22);
        else if (lx == 30 || ly == 30)
            c = scale(c, 0.6f);
        // Rivets along every edge, lit from the upper left.
        for (int rx : {4, 12, 20, 28})
            for (int ry : {4, 28}) {
                for (int k = 0; k < 2; ++k) {
                    // k swaps the two coordinates. k=0 places rivets on rows 4 and 28 and k=1 on
                    // columns 4 and 28, so the four corner rivets are drawn twice with the same
                    // result.
                    int cx = k ? ry : rx, cy = k ? rx : ry;
                    // The +0.5 places each rivet's centre between pixels cx-1 and cx. d2 < 4.2 is
                    // a disc of radius about 2, lit on its upper-left half, and the ring out to
                    // 6.5 shades only its lower right.
                    float dx = lx - cx + 0.5f, dy = ly - cy + 0.5f;
                    float d2 = dx * dx + dy * dy;
                    if (d2 < 4.2f) c = dx + dy < -0.5f ? hex(0xd8dde2) : hex(0x4a5056);
                    if (d2 >= 4.2f && d2 < 6.5f && dx + dy > 1) c = scale(c, 0.6f);
                }
            }
        if (hash01(x, y, 93) < 0.02f) c = scale(c, 1.3f);
        c.a = 1;
        return c;
    });
}

Pic water() {
    return makeTex(N, N, [](int x, int y) {
        // The sine in y has a period of 32 pixels, so the warp repeats exactly twice down the
        // tile.
        Cell a = voronoi(x / 16.0f + 0.3f * std::sin(y * kPi / 16), y / 16.0f, 4, 101);
        // Caustic is 1 where d2 - d1 is 0 and fades to 0 by 0.18, giving bright lines along the
        // cell borders.
        float caustic = 1 - smoothstep(0.0f, 0.18f, a.d2 - a.d1);
        float depth = fbm(x / 16.0f, y / 16.0f, 4, 3, 102);
        Col c = mix(hex(0x0e2e58), hex(0x1e6a94), depth);
        c = mix(c, hex(0x8fd4ec), caustic * 0.75f);
        if (hash01(x, y, 103) < 0.01f) c = hex(0xd8f4ff);
        c.a = 1;
        return c;
    });
}

Pic lava() {
    return makeTex(N, N, [](int x, int y) {
        // Cooling crust broken into plates, molten rock glowing in the cracks and pools.
        Cell a = voronoi(x / 12.8f, y / 12.8f, 5, 111);
        float crack = 1 - smoothstep(0.0f, 0.22f, a.d2 - a.d1);
        float heat = fbm(x / 16.0f, y / 16.0f, 4, 4, 112);
        float pool = smoothstep(0.52f, 0.62f, heat);
        Col crust = mix(hex(0x240a06), hex(0x5a1808), hash01(a.id, 1, 113));
        Col molten = mix(hex(0xe8500a), hex(0xffe070), fbm(x / 8.0f, y / 8.0f, 8, 2, 114));
        // Each pixel shows whichever is stronger, crack glow or pool, so molten colour appears in
        // both.
        Col c = mix(crust, molten, std::max(crack, pool));
        if (pool > 0.5f && hash01(x, y, 115) < 0.02f) c = hex(0xfff4b0);
        c.a = 1;
        return c;
    });
}

Pic glass() {
    return makeTex(N, N, [](int x, int y) {
        // Diamond panes held in lead, with a frame that repeats up a glass block.
        int u = (x + y) % 32, v = (x - y + 64) % 32;
        // Lead covers the pixels within 2 of either diagonal and the 2-pixel tile border. Its
        // first pixel row or column is drawn lighter.
        bool lead = u < 2 || v < 2 || x < 2 || x >= N - 2 || y < 2 || y >= N - 2;
        if (lead) {
            Col c = (u == 0 || v == 0 || x == 0 || y == 0) ? hex(0x6a7078) : hex(0x2c3034);
            return c;
        }
        float n = fbm(x / 16.0f, y / 16.0f, 4, 3, 121);
        Col c = mix(hex(0x8ec8dc), hex(0xc8ecf4), n);
        // The panes are translucent, and their alpha rises with the same noise that lightens them.
        c.a = 0.32f + 0.12f * n;
        float streak = std::fabs(static_cast<float>((x * 2 - y + 64) % 40) - 20);
        if (streak < 2.5f) c = hex(0xf0fcff, 0.6f);
        return c;
    });
}

Pic doorLeaf() {
    // Drawn on a leaf three times as tall as it is wide, so every detail is laid out squat.
    return makeTex(N, N, [](int x, int y) {
        int plank = x / 16, lx = x % 16;
        float grain = fbm(x / 2.0f, y / 32.0f, 32, 3, 131 + plank);
        Col c = mix(hex(0x4a2c16), hex(0x8a5a30), 0.3f + 0.6f * grain);
        c = scale(c, 0.9f + 0.2f * hash01(plank, 0, 132));
        if (lx == 0)
            c = hex(0x1a0e06);
        else if (lx == 1)
            c = scale(c, 1.2f);
        else if (lx == 15)
            c = scale(c, 0.65f);
        // Two iron bands, 5 rows each, starting at rows 7 and 50. Their top row is lit at 1.3 and
        // bottom row shaded at 0.55. Columns 8 and 9 of every plank carry a bolt with a light top.
        for (int band : {7, 50}) {
            int by = y - band;
            if (by >= 0 && by < 5) {
                float k = by == 0 ? 1.3f : by == 4 ? 0.55f : 1.0f;
                c = scale(hex(0x4c4e54), k * (0.85f + 0.3f * hash01(x, y, 133)));
                if (by >= 1 && by <= 3 && (x % 16 == 8 || x % 16 == 9))
                    c = by == 1 ? hex(0xb8bcc4) : hex(0x2a2c30);
            }
        }
        // The two-pixel border overrides everything drawn before it.
        if (x < 2 || x >= N - 2 || y < 2 || y >= N - 2)
            c = (x == 0 || y == 0) ? hex(0x5e3a1e) : hex(0x22140a);
        c.a = 1;
        return c;
    });
}

Pic sky() {
    return makeTex(256, 256, [](int x, int y) {
        float cloud = fbm(x / 64.0f, y / 64.0f, 4, 5, 141);
        Col c = mix(hex(0x05070f), hex(0x1c2444), smoothstep(0.45f, 0.8f, cloud));
        float h = hash01(x, y, 142);
        // Rare stars blend toward white by 0.5 + 100 * (0.004 - h). For example, h=0 gives 0.9 and
        // h=0.003 gives 0.6. The rarer h > 0.9996 gives pure white.
        if (h < 0.004f) c = mix(c, hex(0xfff8e8), 0.5f + 100 * (0.004f - h));
        if (h > 0.9996f) c = hex(0xffffff);
        c.a = 1;
        return c;
    });
}

// An animated swirl that tiles upward, for the portal columns. Frame f of 8 loops.
Pic portalFrame(int f, Col deep, Col mid, Col bright, int seed) {
    // t runs 0 to 0.875 in eighths. The lambda captures t, f and the colours by reference, which
    // is fine because makeTex runs it before returning.
    float t = f / 8.0f;
    return makeTex(N, N, [&](int x, int y) {
        float u = x / 64.0f, v = y / 64.0f;
        float flow = fbm(u * 4 + 0.6f * std::sin(2 * kPi * (v - t)), v * 4 - 4 * t, 4, 3, seed);
        float dx = u - 0.5f, dy = v - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy), ang = std::atan2(dy, dx);
        float fall = smoothstep(0.5f, 0.1f, r);
        // The spiral arms turn by 2π * 3t, which is three full turns across t from 0 to 1.
        float arm = 0.5f + 0.5f * std::sin(3 * ang + 18 * r - 2 * kPi * t * 3);
        float k = clamp01(0.65f * flow + fall * (0.55f * arm - 0.1f) + fall * fall * 0.25f);
        // k maps onto two gradients: k=0.25 gives the midpoint of deep and mid, and k=0.75 the
        // midpoint of mid and bright.
        Col c = k < 0.5f ? mix(deep, mid, k * 2) : mix(mid, bright, (k - 0.5f) * 2);
        // Offsetting y by f * 8 gives each frame different sparkles.
        if (hash01(x, y + f * 8, seed + 1) < 0.006f) c = hex(0xffffff);
        c.a = 1;
        return c;
    });
}

Pic portalStrip(Col deep, Col mid, Col bright, int seed) {
    std::vector<Pic> frames;
    // The frames are built in order 0 to 7 and handed to strip in that order.
    for (int f = 0; f < 8; ++f) frames.push_back(portalFrame(f, deep, mid, bright, seed));
    return strip(frames);
}

// The 16 x 16 tile sheet: the level textures shrunk, each in a few shades.
Pic terrain() {
    // levelTextures is rebuilt here, so the sheet follows its order. Tile t takes source t % 12
    // and shade 1 - 0.12 * (t / 12 % 4), which is one of 1, 0.88, 0.76 or 0.64. Example: t=30
    // gives source 6 (woodPlanks) with shade 0.76, placed at column 14, row 1.
    std::vector<Pic> sources = levelTextures();
    Pic sheet(256, 256);
    for (int t = 0; t < 256; ++t) {
        const Pic& src = sources[t % sources.size()];
        // Halving twice takes a 64-pixel texture down to the 16-pixel cell that place puts it in.
        Pic tile = src.halved().halved();
        float shade = 1.0f - 0.12f * static_cast<float>(t / sources.size() % 4);
        for (Col& c : tile.px) c = scale(c, shade);
        sheet.place(tile, (t % 16) * 16, (t / 16) * 16);
    }
    return sheet;
}

}  // namespace

Pic portalImage(bool warp) {
    return warp ? portalStrip(hex(0x2a0630), hex(0xa032c0), hex(0xb8ffc8), 161)
                : portalStrip(hex(0x061446), hex(0x2a7ad8), hex(0xd8f6ff), 151);
}

// The order is part of the contract, because terrain picks tiles by position. Reordering this list
// moves tiles on the sheet.
std::vector<Pic> levelTextures() {
    return {stoneWall(),  brickWall(),  mossWall(), floorFlags(), floorDirt(), ceilingStone(),
            woodPlanks(), metalPlate(), water(),    lava(),       glass(),     doorLeaf()};
}

// Each entry pairs a file name with an uncalled generator. The two portals use lambdas to bind the
// warp flag.
void addTextureArt(std::vector<Art>& out) {
    out.push_back({"terrain.png", terrain});
    out.push_back({"stone_wall.png", stoneWall});
    out.push_back({"brick_wall.png", brickWall});
    out.push_back({"moss_wall.png", mossWall});
    out.push_back({"floor_flags.png", floorFlags});
    out.push_back({"floor_dirt.png", floorDirt});
    out.push_back({"ceiling_stone.png", ceilingStone});
    out.push_back({"wood_planks.png", woodPlanks});
    out.push_back({"metal_plate.png", metalPlate});
    out.push_back({"water.png", water});
    out.push_back({"lava.png", lava});
    out.push_back({"glass1.png", glass});
    out.push_back({"door_split1.png", doorLeaf});
    out.push_back({"background_01.png", sky});
    out.push_back({"world_portal.png", [] { return portalImage(false); }});
    out.push_back({"warp_portal.png", [] { return portalImage(true); }});
}
