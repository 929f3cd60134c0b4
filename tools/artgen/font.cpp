/*
 * Builds the game's bitmap fonts as horizontal strips of 97 frames, one for each code from 32 to
 * 128, and prints text with them the way the engine does. Each glyph starts as a 6 x 8 mask read
 * from the character table. It may then be doubled once or twice with EPX smoothing, get serifs
 * after its first doubling and be narrowed. A Style then paints it into one frame: gradient fill,
 * optional bevel, up to two outlines and a drop shadow. drawText and textWidth cut frames back out
 * of a strip using the same frame size and advance, and addFontArt registers the five strips as
 * image files built when their functions are called.
 */
#include "font.h"

#include <cstdint>
#include <vector>

#include "art.h"

namespace {

// The glyphs of codes 32 to 127, eight to a block, each 6 columns by 8 rows. Capitals and
// digits stand on row 6. The engine prints g, p, q and y two pixels lower, so those four are
// drawn two rows higher than the other small letters.
// clang-format off
const char* const kGlyphs[12][8] = {
    {// space ! " # $ % & '
     "...... ..#... .#.#.. .#.#.. ..#... ##...# .##... ..#...",
     "...... ..#... .#.#.. .#.#.. .####. ##..#. #..#.. ..#...",
     "...... ..#... ...... #####. #.#... ...#.. #.#... .#....",
     "...... ..#... ...... .#.#.. .###.. ..#... .#.... ......",
     "...... ..#... ...... #####. ..#.#. .#.... #.#.#. ......",
     "...... ...... ...... .#.#.. ####.. #..##. #..#.. ......",
     "...... ..#... ...... .#.#.. ..#... ...##. .##.#. ......",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// ( ) * + , - . /
     "...#.. .#.... ...... ...... ...... ...... ...... ....#.",
     "..#... ..#... ..#... ..#... ...... ...... ...... ....#.",
     ".#.... ...#.. #.#.#. ..#... ...... ...... ...... ...#..",
     ".#.... ...#.. .###.. #####. ...... #####. ...... ..#...",
     ".#.... ...#.. #.#.#. ..#... ...... ...... ...... .#....",
     "..#... ..#... ..#... ..#... ..##.. ...... ..##.. #.....",
     "...#.. .#.... ...... ...... ..#... ...... ..##.. #.....",
     "...... ...... ...... ...... .#.... ...... ...... ......"},
    {// 0 1 2 3 4 5 6 7
     ".###.. ..#... .###.. #####. ...#.. #####. ..##.. #####.",
     "#...#. .##... #...#. ...#.. ..##.. #..... .#.... ....#.",
     "#..##. ..#... ....#. ..#... .#.#.. ####.. #..... ...#..",
     "#.#.#. ..#... ...#.. ...#.. #..#.. ....#. ####.. ..#...",
     "##..#. ..#... ..#... ....#. #####. ....#. #...#. .#....",
     "#...#. ..#... .#.... #...#. ...#.. #...#. #...#. .#....",
     ".###.. .###.. #####. .###.. ...#.. .###.. .###.. .#....",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// 8 9 : ; < = > ?
     ".###.. .###.. ...... ...... ...#.. ...... #..... .###..",
     "#...#. #...#. ..##.. ..##.. ..#... ...... .#.... #...#.",
     "#...#. #...#. ..##.. ..##.. .#.... #####. ..#... ....#.",
     ".###.. .####. ...... ...... #..... ...... ...#.. ...#..",
     "#...#. ....#. ..##.. ..##.. .#.... #####. ..#... ..#...",
     "#...#. ...#.. ..##.. ..#... ..#... ...... .#.... ......",
     ".###.. .##... ...... .#.... ...#.. ...... #..... ..#...",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// @ A B C D E F G
     ".###.. .###.. ####.. .###.. ###... #####. #####. .###..",
     "#...#. #...#. #...#. #...#. #..#.. #..... #..... #...#.",
     "#.###. #...#. #...#. #..... #...#. #..... #..... #.....",
     "#.#.#. #####. ####.. #..... #...#. ####.. ####.. #.###.",
     "#.###. #...#. #...#. #..... #...#. #..... #..... #...#.",
     "#..... #...#. #...#. #...#. #..#.. #..... #..... #...#.",
     ".####. #...#. ####.. .###.. ###... #####. #..... .####.",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// H I J K L M N O
     "#...#. .###.. ..###. #...#. #..... #...#. #...#. .###..",
     "#...#. ..#... ...#.. #..#.. #..... ##.##. #...#. #...#.",
     "#...#. ..#... ...#.. #.#... #..... #.#.#. ##..#. #...#.",
     "#####. ..#... ...#.. ##.... #..... #.#.#. #.#.#. #...#.",
     "#...#. ..#... ...#.. #.#... #..... #...#. #..##. #...#.",
     "#...#. ..#... #..#.. #..#.. #..... #...#. #...#. #...#.",
     "#...#. .###.. .##... #...#. #####. #...#. #...#. .###..",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// P Q R S T U V W
     "####.. .###.. ####.. .####. #####. #...#. #...#. #...#.",
     "#...#. #...#. #...#. #..... ..#... #...#. #...#. #...#.",
     "#...#. #...#. #...#. #..... ..#... #...#. #...#. #...#.",
     "####.. #...#. ####.. .###.. ..#... #...#. #...#. #.#.#.",
     "#..... #.#.#. #.#... ....#. ..#... #...#. #...#. #.#.#.",
     "#..... #..#.. #..#.. ....#. ..#... #...#. .#.#.. #.#.#.",
     "#..... .##.#. #...#. ####.. ..#... .###.. ..#... .#.#..",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// X Y Z [ \ ] ^ _
     "#...#. #...#. #####. .###.. #..... .###.. ..#... ......",
     "#...#. #...#. ....#. .#.... #..... ...#.. .#.#.. ......",
     ".#.#.. #...#. ...#.. .#.... .#.... ...#.. #...#. ......",
     "..#... .#.#.. ..#... .#.... ..#... ...#.. ...... ......",
     ".#.#.. ..#... .#.... .#.... ...#.. ...#.. ...... ......",
     "#...#. ..#... #..... .#.... ....#. ...#.. ...... ......",
     "#...#. ..#... #####. .###.. ....#. .###.. ...... ......",
     "...... ...... ...... ...... ...... ...... ...... ######"},
    {// ` a b c d e f g
     ".#.... ...... #..... ...... ....#. ...... ..##.. .####.",
     "..#... ...... #..... ...... ....#. ...... .#..#. #...#.",
     "...... .###.. #.##.. .###.. .##.#. .###.. .#.... #...#.",
     "...... ....#. ##..#. #..... #..##. #...#. ###... #..##.",
     "...... .####. #...#. #..... #...#. #####. .#.... .##.#.",
     "...... #...#. #...#. #...#. #...#. #..... .#.... ....#.",
     "...... .####. ####.. .###.. .####. .###.. .#.... .###..",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// h i j k l m n o
     "#..... ..#... ...#.. #..... .##... ...... ...... ......",
     "#..... ...... ...... #..... ..#... ...... ...... ......",
     "#.##.. .##... ..##.. #..#.. ..#... ##.#.. #.##.. .###..",
     "##..#. ..#... ...#.. #.#... ..#... #.#.#. ##..#. #...#.",
     "#...#. ..#... ...#.. ##.... ..#... #.#.#. #...#. #...#.",
     "#...#. ..#... ...#.. #.#... ..#... #...#. #...#. #...#.",
     "#...#. .###.. #..#.. #..#.. .###.. #...#. #...#. .###..",
     "...... ...... .##... ...... ...... ...... ...... ......"},
    {// p q r s t u v w
     "#.##.. .##.#. ...... ...... .#.... ...... ...... ......",
     "##..#. #..##. ...... ...... .#.... ...... ...... ......",
     "#...#. #...#. #.##.. .####. ###... #...#. #...#. #...#.",
     "##..#. #..##. ##..#. #..... .#.... #...#. #...#. #...#.",
     "#.##.. .##.#. #..... .###.. .#.... #...#. #...#. #.#.#.",
     "#..... ....#. #..... ....#. .#..#. #..##. .#.#.. #.#.#.",
     "#..... ....#. #..... ####.. ..##.. .##.#. ..#... .#.#..",
     "...... ...... ...... ...... ...... ...... ...... ......"},
    {// x y z { | } ~ and a block for code 127
     "...... #...#. ...... ...#.. ..#... .#.... ...... ######",
     "...... #...#. ...... ..#... ..#... ..#... ...... ######",
     "#...#. #...#. #####. ..#... ..#... ..#... .##..# ######",
     ".#.#.. #..##. ...#.. .#.... ..#... ...#.. #..##. ######",
     "..#... .##.#. ..#... ..#... ..#... ..#... ...... ######",
     ".#.#.. ....#. .#.... ..#... ..#... ..#... ...... ######",
     "#...#. .###.. #####. ...#.. ..#... .#.... ...... ######",
     "...... ...... ...... ...... ...... ...... ...... ......"},
};
// clang-format on

constexpr int kFrames = 97;

// A one-bit image of w x h cells stored row by row. at() treats any cell outside as empty, so
// neighbour tests need no bounds checks. set() has no check and needs x and y inside the mask.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    Mask(int width, int height) : w(width), h(height), v(width * height) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && v[y * w + x]; }
    void set(int x, int y) { v[y * w + x] = 1; }
};

// Reads one glyph from the table; a code outside 32 to 127 gives an empty 6 x 8 mask, which is
// what frame 96 (code 128) gets. Each row string holds eight 6-character glyphs with one space
// between them, so glyph i sits in block i / 8 at column (i % 8) * 7. For 'A' (65): i = 33, block
// 4, columns 7 to 12.
Mask baseGlyph(int code) {
    Mask m(6, 8);
    if (code < 32 || code > 127) return m;
    int i = code - 32;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            if (kGlyphs[i / 8][y][(i % 8) * 7 + x] == '#') m.set(x, y);
    return m;
}

// The four small letters the engine lowers by two pixels; build and drawText both test this and
// must agree.
bool dropped(int code) { return code == 'g' || code == 'p' || code == 'q' || code == 'y'; }

// Doubles a mask and rounds its diagonal steps (the EPX rule).
Mask scale2x(const Mask& m) {
    Mask out(m.w * 2, m.h * 2);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // p is the cell itself, a the one above, b right, c left, d below; neighbours off the
            // mask count as empty.
            bool p = m.at(x, y), a = m.at(x, y - 1), b = m.at(x + 1, y), c = m.at(x - 1, y),
                 d = m.at(x, y + 1);
            // A corner of the output copies a neighbour only where the two neighbours touching
            // that corner agree and the other two differ; otherwise it copies p. e runs top-left,
            // top-right, bottom-left, bottom-right, so k % 2 picks the column and k / 2 the row.
            // An empty cell whose left and upper neighbours are set, with right and lower empty,
            // gets its top-left quarter filled, rounding the inner corner.
            bool e[4] = {(c == a && c != d && a != b) ? a : p, (a == b && a != c && b != d) ? b : p,
                         (d == c && d != b && c != a) ? c : p,
                         (b == d && b != a && d != c) ? d : p};
            for (int k = 0; k < 4; ++k)
                if (e[k]) out.set(2 * x + k % 2, 2 * y + k / 2);
        }
    return out;
}

// Small feet on the flat ends of upright strokes.
Mask serifed(const Mask& m) {
    // Every test reads m and every write goes to out, so a foot just added never counts as stroke
    // for a later column.
    Mask out = m;
    for (int x = 0; x < m.w; ++x)
        for (int y = 0; y < m.h; ++y) {
            // Starts only at the top of a vertical run; y1 then walks down to its last set row.
            if (!m.at(x, y) || m.at(x, y - 1)) continue;
            int y1 = y;
            while (m.at(x, y1 + 1)) ++y1;
            // Only runs of five rows or more get feet. After the first doubling a 7-row stem is 14
            // rows, while diagonal strokes, whose vertical runs are two rows long, and dots get
            // none.
            if (y1 - y + 1 >= 5) {
                for (int s : {-1, 1}) {
                    // A bottom foot goes on side s only where the stroke does not continue
                    // diagonally below and the three rows beside its end are clear, so a foot
                    // never joins a nearby stroke. The x + s range test matters because set() does
                    // not clip.
                    bool flatBottom = !m.at(x - 1, y1 + 1) && !m.at(x + 1, y1 + 1);
                    if (flatBottom && !m.at(x + s, y1) && !m.at(x + s, y1 - 1) &&
                        !m.at(x + s, y1 - 2) && x + s >= 0 && x + s < m.w)
                        out.set(x + s, y1);
                    // The same rule mirrored at the run's top row.
                    bool flatTop = !m.at(x - 1, y - 1) && !m.at(x + 1, y - 1);
                    if (flatTop && !m.at(x + s, y) && !m.at(x + s, y + 1) && !m.at(x + s, y + 2) &&
                        x + s >= 0 && x + s < m.w)
                        out.set(x + s, y);
                }
            }
            // Skips the rest of the run so each stroke is handled once; the loop's ++y then lands
            // just below it.
            y = y1;
        }
    return out;
}

// How glyphPic paints a mask: gradient and bevel per pixel, then outlines, then the shadow.
struct Style {
    Col top, bottom;  // fill, from the cap line to the base line
    Col line;         // outline colours, innermost first
    Col line2;
    int lines = 0;  // 0, 1 or 2 outlines
    Col shadow;     // drop shadow, none when transparent
    // Shadow is placed this many pixels right and down from the shape.
    int shadowOffset = 1;
    bool bevel = false;  // lighter upper-left, darker lower-right edges
};

Pic glyphPic(const Mask& m, int cw, int ch, int ox, int oy, int capHeight, const Style& s) {
    Pic fill(cw, ch);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (!m.at(x, y)) continue;
            // The gradient runs over mask rows 0 to capHeight - 1 and holds the bottom colour
            // below that. With capHeight 7, row 3 gets t = 0.5 and base-line row 6 gets t = 1. The
            // max keeps the divisor at least 1. The row is the mask's, so a glyph shifted down is
            // shaded like the others.
            float t = std::min(1.0f, static_cast<float>(y) / std::max(1, capHeight - 1));
            Col c = mix(s.top, s.bottom, t);
            // Cells with an empty neighbour above or left are lightened. Only the remaining ones
            // with an empty neighbour below or right are darkened, so a one-pixel-wide stroke
            // comes out light.
            if (s.bevel) {
                if (!m.at(x, y - 1) || !m.at(x - 1, y))
                    c = mix(c, hex(0xffffff), 0.45f);
                else if (!m.at(x, y + 1) || !m.at(x + 1, y))
                    c = scale(c, 0.6f);
            }
            fill.set(ox + x, oy + y, c);
        }
    Pic shape = fill;
    // The second outline is drawn around the first, so it is the outer one.
    if (s.lines >= 1) shape = outlined(shape, s.line, true);
    if (s.lines >= 2) shape = outlined(shape, s.line2, true);
    // A shadow alpha of zero or less returns the outlined shape as it is.
    if (s.shadow.a <= 0) return shape;
    // Each frame pixel whose source, offset back by shadowOffset, is opaque takes the shadow
    // colour. Outlines count as part of the shape. The shape is drawn on top afterwards, so the
    // shadow shows only right of and below it and is cut at the frame's edge.
    Pic out(cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if (shape.inside(x - s.shadowOffset, y - s.shadowOffset) &&
                shape.at(x - s.shadowOffset, y - s.shadowOffset).a > 0)
                out.set(x, y, s.shadow);
    out.draw(shape, 0, 0);
    return out;
}

// Three columns of every four: a tall, narrow letter from a doubled-twice one.
Mask condensed(const Mask& m) {
    // Width is 3/4 rounded down. Output column x reads source column x * 4 / 3, so a 24-wide mask
    // keeps columns 0, 1, 2, 4, 5, 6, 8 and so on, drops 3, 7, 11 and so on, and becomes 18 wide.
    Mask out(m.w * 3 / 4, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < out.w; ++x)
            if (m.at(x * 4 / 3, y)) out.set(x, y);
    return out;
}

// Builds a strip from the base glyphs doubled `doublings` times (and then condensed when
// asked), placed at (ox, oy) in frames of cw x ch. Glyphs printed lower by the engine are
// moved down so that their lower rows keep their place after the engine's fixed 2-pixel drop.
Font build(int cw, int ch, int advance, int doublings, bool serifs, int ox, int oy,
           const Style& s, bool condense = false) {
    // One frame per code from 32 to 128, laid left to right at i * cw.
    Font f{Pic(cw * kFrames, ch), cw, ch, advance};
    int zoom = 1 << doublings;
    for (int i = 0; i < kFrames; ++i) {
        int code = 32 + i;
        Mask m = baseGlyph(code);
        for (int k = 0; k < doublings; ++k) {
            m = scale2x(m);
            // Serifs are added only after the first doubling; a second doubling then smooths them
            // along with the rest.
            if (serifs && k == 0) m = serifed(m);
        }
        if (condense) m = condensed(m);
        // The table already raises the four dropped letters two rows, and doubling makes that 2 *
        // zoom rows, while the engine drops them a fixed 2 pixels. Shifting by the difference
        // keeps them in place: zoom 1 gives 0, zoom 2 gives 2, zoom 4 gives 6.
        int shift = dropped(code) ? 2 * zoom - 2 : 0;
        // 7 * zoom is the cap-line-to-base-line height after doubling, which is the gradient's
        // span.
        Pic g = glyphPic(m, cw, ch, ox, oy + shift, 7 * zoom, s);
        // Code 127 becomes a solid cw x ch block of the middle fill colour, with no outline or
        // shadow.
        if (code == 127) g = Pic(cw, ch, mix(s.top, s.bottom, 0.5f));
        f.strip.place(g, i * cw, 0);
    }
    return f;
}

}  // namespace

// 8 x 8 frames with advance 8: the 6-wide glyph leaves two spare columns, and the 1-pixel shadow
// falls into one of them.
Font defaultFont() {
    Style s;
    s.top = hex(0xf4f0e2);
    s.bottom = hex(0xc4bca6);
    s.shadow = hex(0x16120e);
    return build(8, 8, 8, 0, false, 0, 0, s);
}

Font displayFont() {
    Style s;
    s.top = hex(0xffe680);
    s.bottom = hex(0xd88a1c);
    s.line = hex(0x140a02);
    s.lines = 1;
    // Offset (1, 1) leaves a one-pixel margin above and left inside the 8 x 10 frame, which the
    // outline can use.
    return build(8, 10, 8, 0, false, 1, 1, s);
}

Font sylfaenFont() {
    Style s;
    s.top = hex(0xfff8ea);
    s.bottom = hex(0xd8aa6a);
    s.line = hex(0x3c0c08);
    s.lines = 1;
    s.shadow = hex(0x000000);
    // One doubling gives a 12 x 16 mask, placed at (4, 2) in a 20 x 24 frame; dropped letters move
    // 2 rows lower.
    return build(20, 24, 20, 1, false, 4, 2, s);
}

Font dominicanHalfFont() {
    Style s;
    s.top = hex(0xfbe08a);
    s.bottom = hex(0xb8601a);
    s.line = hex(0x2a0606);
    s.lines = 1;
    // One doubling with serifs gives a 12 x 16 mask, placed at (2, 1) in a 16 x 20 frame.
    return build(16, 20, 16, 1, true, 2, 1, s);
}

// Two doublings give a 24 x 32 mask, which is condensed to 18 x 32 and placed at (5, 3) in 24 x 40
// frames; dropped letters move 6 rows lower.
Font dominicanFont() {
    Style s;
    s.top = hex(0xfff2a8);
    s.bottom = hex(0xc06a10);
    s.line = hex(0x6a140a);
    s.line2 = hex(0x120303);
    s.lines = 2;
    s.shadow = hex(0x000000);
    s.shadowOffset = 2;
    s.bevel = true;
    // Narrow, tall letters: the titles' design positions centre "VARDRUN" on the menu
    // screen with 24 units a letter.
    return build(24, 40, 24, 2, true, 5, 3, s, true);
}

void drawText(Pic& dst, int x, int y, const std::string& text, const Font& f) {
    for (size_t k = 0; k < text.size(); ++k) {
        // Read as unsigned, so bytes above 127 give codes 128 to 255 rather than negative ones;
        // all of these except 128 are then skipped.
        int code = static_cast<unsigned char>(text[k]);
        // Skipped characters still advance k, so each leaves a gap one advance wide, matching
        // textWidth.
        if (code < 32 || code > 128) continue;
        // The frame index is code - 32; code 128 reads the last frame, built from an empty mask.
        Pic glyph = f.strip.cropped((code - 32) * f.cw, 0, f.cw, f.ch);
        dst.draw(glyph, x + f.advance * static_cast<int>(k), y + (dropped(code) ? 2 : 0));
    }
}

// Every character, printable or not, counts one advance.
int textWidth(const std::string& text, const Font& f) {
    return f.advance * static_cast<int>(text.size());
}

// Each entry pairs a file name with a function that builds its font, so a strip is made only when
// that function is called.
void addFontArt(std::vector<Art>& out) {
    out.push_back({"spr_gamefont_strip97.png", [] { return defaultFont().strip; }});
    out.push_back({"font_display.png", [] { return displayFont().strip; }});
    out.push_back({"font_sylfaen.png", [] { return sylfaenFont().strip; }});
    out.push_back({"font_dominican_half.png", [] { return dominicanHalfFont().strip; }});
    out.push_back({"font_dominican.png", [] { return dominicanFont().strip; }});
}
