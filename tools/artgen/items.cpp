// Pickups (32 x 32, also the inventory icons), the bolts (3 frames of 32 x 32) and the
// weapons in hand (256 x 256).
#include "items.h"

#include <cmath>

#include "art.h"
#include "paint.h"

namespace {

const Col kInk = hex(0x120c0a);
const Col kGlass = hex(0xb8d0dc);
const Col kCork = hex(0x8a5a2e);

// Every item image ends the same way: the painter's resolved picture is outlined, in kInk unless
// another colour is given.
Pic finish(const Painter& p, Col line = kInk) { return outlined(p.resolve(), line); }

// The part of a circle below the line y = cut, as a polygon.
std::vector<V2> circleBelow(V2 c, float r, float cut) {
    std::vector<V2> pts;
    // The angle steps 7.5 at a time from 0 to 360, 49 points in all. Points above cut are moved
    // onto the cut line, flattening the top of the circle into a level surface. In bottle, with
    // centre y 21, radius 8.2 and cut 17, the liquid spans y 17 to about 29.2.
    for (int i = 0; i <= 48; ++i) {
        V2 q = c + polar(i * 7.5f, r);
        if (q.y >= cut)
            pts.push_back(q);
        else
            pts.push_back({q.x, cut});
    }
    return pts;
}

Col brighter(Col c, float t) { return mix(c, hex(0xffffff), t); }

// A round-bellied bottle: the health and magic flasks.
Pic bottle(Col liquid) {
    Painter p(32, 32);
    V2 c{16, 21};
    p.capsule({16, 5}, {16, 14}, 3.2f, 3.6f, kGlass, 0.6f);
    p.circle(c, 9.5f, kGlass, 1);
    p.polygon(circleBelow(c, 8.2f, 17), liquid, 1, {16, 10}, {16, 30}, 8.2f);
    // The surface ellipse is centred on y 17, the same level as the cut passed to circleBelow, so
    // it caps the liquid.
    p.ellipse({16, 17}, 7, 1.2f, brighter(liquid, 0.35f), 0);
    p.ellipse({12, 18}, 2, 3.5f, hex(0xffffff), 0);
    p.ellipse({16, 6}, 4.5f, 1.6f, kGlass, 1);
    p.capsule({16, 1.5f}, {16, 5}, 2.6f, 2.8f, kCork, 0.7f);
    return finish(p);
}

// A slim vial: the health and magic vials.
Pic vial(Col liquid) {
    Painter p(32, 32);
    p.capsule({16, 11}, {16, 26}, 4.6f, 4.6f, kGlass, 0.8f);
    // The liquid capsule is the glass one narrowed by 1.2 and started at y 16 instead of 11,
    // leaving the top of the vial empty; the surface ellipse at 15.5 marks its level.
    p.capsule({16, 16}, {16, 26}, 3.4f, 3.4f, liquid, 1);
    p.ellipse({16, 15.5f}, 3.2f, 1, brighter(liquid, 0.35f), 0);
    p.line({14, 13}, {14, 23}, 1.2f, hex(0xffffff));
    p.ellipse({16, 10}, 5.5f, 1.6f, kGlass, 1);
    p.capsule({16, 5}, {16, 9}, 3.2f, 3.2f, kCork, 0.7f);
    return finish(p);
}

// Quicksilver: a tall thin vial of silver with a purple sheen.
Pic quicksilverVial() {
    Painter p(32, 32);
    p.capsule({16, 7}, {16, 27}, 3.6f, 3.6f, kGlass, 0.8f);
    p.capsule({16, 13}, {16, 27}, 2.6f, 2.6f, hex(0xd4d0e8), 1);
    p.line({16, 16}, {16, 25}, 1.0f, hex(0x9a70c8));
    p.ellipse({16, 6}, 4.8f, 1.5f, hex(0x6a4a8a), 1);
    p.capsule({16, 2}, {16, 5}, 2.4f, 2.4f, hex(0x6a4a8a), 0.7f);
    return finish(p);
}

// Strength: a wide conical flask of green draught.
Pic strengthVial() {
    Painter p(32, 32);
    // A narrow neck down to y 14 opens into a cone with a base 22 wide at y 28; the liquid is a
    // smaller trapezoid starting at y 16.
    p.polygon({{13, 8}, {19, 8}, {19, 14}, {27, 28}, {5, 28}, {13, 14}}, kGlass, 0.6f, {16, 8},
              {16, 28}, 11);
    p.polygon({{14.2f, 16}, {17.8f, 16}, {25, 27}, {7, 27}}, hex(0x2ec070), 0.8f, {16, 16},
              {16, 27}, 9);
    p.ellipse({16, 16.5f}, 2.6f, 0.8f, hex(0x8af0b0), 0);
    p.line({11, 25}, {14, 19}, 1.2f, hex(0xffffff));
    p.ellipse({16, 8}, 4.5f, 1.4f, kGlass, 1);
    p.capsule({16, 3.5f}, {16, 7}, 2.8f, 2.8f, kCork, 0.7f);
    return finish(p);
}

// Endurance: a squat square bottle of rose-red tonic with a shield mark.
Pic enduranceVial() {
    Painter p(32, 32);
    p.polygon({{13, 7}, {19, 7}, {19, 11}, {25, 13}, {25, 28}, {7, 28}, {7, 13}, {13, 11}}, kGlass,
              0.6f, {16, 7}, {16, 28}, 10);
    // The tonic rect, a lighter band along its top, and a yellow shield mark over it.
    p.rect(8.5f, 16, 15, 11, hex(0xd85a48));
    p.rect(8.5f, 15.5f, 15, 1.2f, hex(0xf8a090));
    p.polygon({{13, 18}, {19, 18}, {19, 22}, {16, 25.5f}, {13, 22}}, hex(0xf0d070), 0.5f, {16, 18},
              {16, 25}, 3);
    p.line({9.5f, 14}, {9.5f, 26}, 1.2f, hex(0xffffff));
    p.ellipse({16, 7}, 4.5f, 1.4f, kGlass, 1);
    p.capsule({16, 2.5f}, {16, 6}, 2.8f, 2.8f, kCork, 0.7f);
    return finish(p);
}

// A stone tablet with a glowing carved sign; `sign` draws the sign in the given colour.
template <class F>
Pic rune(Col glow, F sign) {
    // F is called as sign(painter, colour, width). The sign is drawn twice: first 3.2 wide in the
    // glow scaled to 0.45, then 1.5 wide in the full glow, so a darker rim frames the bright
    // stroke.
    Painter p(32, 32);
    // An octagonal slab, with a lighter inner face set two pixels in.
    std::vector<V2> slab = {{9, 3}, {23, 3}, {27, 8}, {27, 24}, {23, 29}, {9, 29}, {5, 24}, {5, 8}};
    p.polygon(slab, hex(0x6e6a64), 0.7f, {16, 3}, {16, 29}, 11);
    p.polygon({{10, 5}, {22, 5}, {25, 9}, {25, 23}, {22, 27}, {10, 27}, {7, 23}, {7, 9}},
              hex(0x848078), 0);
    sign(p, scale(glow, 0.45f), 3.2f);
    sign(p, glow, 1.5f);
    return finish(p);
}

Pic runeIce() {
    return rune(hex(0x8cecff), [](Painter& p, Col c, float wdt) {
        // Three strokes through the centre at 0, 60 and 120, each reaching 8 to either side, make
        // a six-armed star.
        for (float a : {0.0f, 60.0f, 120.0f}) {
            V2 d = polar(a, 8);
            p.line(V2{16, 16} - d, V2{16, 16} + d, wdt, c);
            for (float s : {-1.0f, 1.0f}) {
                // On each half-arm, 0.6 of the way out (4.8 pixels), two 3-pixel barbs branch 40
                // to either side. On the negative half 180 is added so they point away from the
                // centre, like those on the positive half.
                V2 tip = V2{16, 16} + d * (0.6f * s);
                p.line(tip, tip + polar(a + 40 * s + (s < 0 ? 180 : 0), 3), wdt * 0.8f, c);
                p.line(tip, tip + polar(a - 40 * s + (s < 0 ? 180 : 0), 3), wdt * 0.8f, c);
            }
        }
    });
}

Pic runeFire() {
    return rune(hex(0xff8a3a), [](Painter& p, Col c, float wdt) {
        // Three strokes rise from (16, 25): a left one bending up to (16, 7), a right one to (19,
        // 11) and a short middle one.
        p.line({16, 25}, {11, 17}, wdt, c);
        p.line({11, 17}, {14, 12}, wdt, c);
        p.line({14, 12}, {16, 7}, wdt, c);
        p.line({16, 25}, {21, 17}, wdt, c);
        p.line({21, 17}, {19, 11}, wdt, c);
        p.line({16, 25}, {16, 15}, wdt, c);
    });
}

Pic runeHealing() {
    return rune(hex(0x6aff7a), [](Painter& p, Col c, float wdt) {
        // A plain cross, its strokes 1.4 times the given width.
        p.line({16, 8}, {16, 24}, wdt * 1.4f, c);
        p.line({8, 16}, {24, 16}, wdt * 1.4f, c);
    });
}

Pic runeSpeed() {
    return rune(hex(0xfff26a), [](Painter& p, Col c, float wdt) {
        // Three joined strokes make a zigzag from upper right to lower left.
        p.line({19, 6}, {12, 17}, wdt, c);
        p.line({12, 17}, {20, 15}, wdt, c);
        p.line({20, 15}, {13, 26}, wdt, c);
    });
}

Pic runeDefense() {
    return rune(hex(0x9ab8ff), [](Painter& p, Col c, float wdt) {
        std::vector<V2> shield = {{10, 8}, {22, 8}, {22, 16}, {16, 25}, {10, 16}};
        // Index (i + 1) % size joins the last corner back to the first, closing the shield.
        for (size_t i = 0; i < shield.size(); ++i)
            p.line(shield[i], shield[(i + 1) % shield.size()], wdt, c);
        p.line({16, 9}, {16, 22}, wdt * 0.7f, c);
    });
}

Pic goldKey() {
    Painter p(32, 32);
    // Sets the transform the painter applies to the calls after it, so the key is laid out level
    // and the whole drawing is turned by -40 about (16, 16).
    p.xf = Xf::rotate({16, 16}, -40);
    Col gold = hex(0xf2c23a), dark = hex(0xa8741a);
    // Sixteen capsules join neighbouring points 22.5 apart on a circle of radius 5.2 about (8,
    // 16), forming the closed ring of the bow.
    for (int i = 0; i < 16; ++i)
        p.capsule(V2{8, 16} + polar(i * 22.5f, 5.2f), V2{8, 16} + polar((i + 1) * 22.5f, 5.2f),
                  1.9f, 1.9f, gold, 1);
    p.capsule({13, 16}, {28, 16}, 2.0f, 2.0f, gold, 1);
    // Each tooth is a dark rect followed by a gold one with the same first two arguments but
    // smaller sizes, so a dark sliver remains beside the gold.
    p.rect(21, 17, 2.4f, 5, dark);
    p.rect(25, 17, 2.4f, 6.5f, dark);
    p.rect(21, 17, 2.0f, 4.5f, gold);
    p.rect(25, 17, 2.0f, 6, gold);
    p.circle({13, 16}, 2.6f, hex(0xffe890), 1);
    return finish(p, hex(0x2a1604));
}

// One frame of a spinning bolt: a glowing core inside rotating spikes or tongues.
Pic boltFrame(int frame, Col outer, Col mid, Col core, int spikes, float spikeLen, bool flames) {
    Painter p(32, 32);
    V2 c{16, 16};
    // The three frames each turn by a third of the spike spacing: with 6 spikes, 0, 20 and 40. A
    // fourth step would repeat the first frame, so the loop shows no jump.
    float turn = frame * 360.0f / spikes / 3;
    for (int i = 0; i < spikes; ++i) {
        float a = turn + i * 360.0f / spikes;
        // Flame tongues are capsules swept 35 from radius 4 out to spikeLen, tapering from 4.5 to
        // 1. Otherwise each spike is a triangle with its base at radius 6, 18 either side of its
        // tip's angle.
        if (flames)
            p.capsule(c + polar(a, 4), c + polar(a + 35, spikeLen), 4.5f, 1.0f, outer, 0.5f);
        else
            p.polygon({c + polar(a - 18, 6), c + polar(a, spikeLen), c + polar(a + 18, 6)}, outer,
                      0);
    }
    // Outer halo, middle disc, and a core moved one pixel up and left.
    p.circle(c, 8.5f, outer, 0.6f);
    p.circle(c, 6.5f, mid, 0.8f);
    p.circle(c + V2{-1, -1}, 3.5f, core, 0);
    // The outline uses the outer colour scaled by 0.35 instead of kInk.
    return outlined(p.resolve(), scale(outer, 0.35f));
}

Pic boltStrip(Col outer, Col mid, Col core, int spikes, float len, bool flames) {
    return strip({boltFrame(0, outer, mid, core, spikes, len, flames),
                  boltFrame(1, outer, mid, core, spikes, len, flames),
                  boltFrame(2, outer, mid, core, spikes, len, flames)});
}

// --- Weapons in hand, drawn over the view at 640 x 480 -------------------------------------

const Col kSkin = hex(0xd89c74);
const Col kLeather = hex(0x6a4226);
const Col kWrap = hex(0xc8b48c);

// The right fist seen from behind: forearm from the lower right, the back of the hand with
// its row of knuckles, the thumb folded on the inner side.
void drawFist(Painter& p) {
    // The forearm, and the leather bracer over it, start beyond the lower right of the 256-pixel
    // canvas and run toward the wrist.
    p.capsule({290, 330}, {168, 140}, 54, 44, kSkin, 1);
    p.capsule({262, 290}, {196, 184}, 55, 48, kLeather, 1);
    // Three dark straps cross the bracer at 15, 50 and 85 percent of its length.
    for (float t : {0.15f, 0.5f, 0.85f}) {
        V2 a = lerp({262, 290}, {196, 184}, t);
        p.capsule(a + V2{-44, 28}, a + V2{44, -28}, 4, 4, hex(0x3e2414), 0.5f);
    }
    // Knuckle heights follow 40 + 2 (i - 1.5)^2, giving 44.5, 40.5, 40.5 and 44.5, so the middle
    // two stand highest and the row arches.
    for (int i = 0; i < 4; ++i)
        p.circle({82 + i * 27.0f, 40 + (i - 1.5f) * (i - 1.5f) * 2}, 15, kSkin, 1);
    p.ellipse({126, 82}, 64, 46, kSkin, 1);
    for (int i = 0; i < 4; ++i)
        p.ellipse({84 + i * 27.0f, 44 + (i - 1.5f) * (i - 1.5f) * 2}, 6, 3.5f,
                  brighter(kSkin, 0.2f), 0);
    // Creases between the knuckles, in darker skin.
    for (int i = 0; i < 3; ++i)
        p.line({98 + i * 27.0f, 38}, {100 + i * 26.0f, 58}, 3, scale(kSkin, 0.7f));
    p.capsule({78, 126}, {66, 74}, 19, 15, kSkin, 1);
    p.ellipse({70, 80}, 8, 6, brighter(kSkin, 0.25f), 0.5f);
    // A cloth wrap across the back of the hand.
    p.polygon({{92, 108}, {188, 88}, {192, 104}, {96, 126}}, kWrap, 0.6f, {140, 98}, {144, 116},
              10);
}

Pic fistRight() {
    Painter p(256, 256, 2);
    drawFist(p);
    return finish(p, hex(0x1a0e08));
}

// A broadsword held in the right hand, the blade rising toward the middle of the view.
Pic sword() {
    Painter p(256, 256, 2);
    V2 hilt{154, 150}, tip{26, 14};
    // along is the unit vector from hilt to tip, and across is its perpendicular (-y, x). Here the
    // blade rises by (-128, -136), about 187 long, so along is about (-0.69, -0.73).
    V2 along = (tip - hilt) * (1.0f / std::hypot(tip.x - hilt.x, tip.y - hilt.y));
    V2 across{-along.y, along.x};
    V2 end{236, 262};
    // The grip runs from the hilt to (236, 262), just past the canvas corner, before the blade,
    // guard and hand are painted.
    p.capsule(hilt, end, 11, 12, hex(0x4a2a16), 1);
    // The blade keeps nearly its full width (17 at the hilt, 15 here) up to 80 percent of its
    // length, then narrows to the tip. A darker groove runs to 75 percent, and a bright edge line
    // runs along the + side.
    V2 shoulder = lerp(hilt, tip, 0.8f);
    p.polygon({hilt + across * 17, shoulder + across * 15, tip, shoulder - across * 15,
               hilt - across * 17},
              hex(0xb4bec8), 0.8f, hilt, tip, 17);
    p.polygon({hilt + across * 3, lerp(hilt, tip, 0.75f) + across * 2,
               lerp(hilt, tip, 0.75f) - across * 2, hilt - across * 3},
              hex(0x6a7684), 0);
    p.line(hilt + across * 15, shoulder + across * 14, 2, hex(0xeef4fa));
    p.line(shoulder + across * 14, tip, 2, hex(0xeef4fa));
    // The crossguard reaches 46 either side of the hilt, with round knobs at its ends and a red
    // stone at its middle.
    p.capsule(hilt + across * 46, hilt - across * 46, 9, 9, hex(0xc8962e), 1);
    p.circle(hilt + across * 46, 11, hex(0xe0b040), 1);
    p.circle(hilt - across * 46, 11, hex(0xe0b040), 1);
    p.circle(hilt, 12, hex(0x9a2a20), 1);
    p.ellipse({206, 210}, 40, 34, kSkin, 1);
    // Four fingers, each stepped (13, 11) further down the grip, lie over the palm.
    for (int i = 0; i < 4; ++i)
        p.capsule(V2{170, 182} + V2{i * 13.0f, i * 11.0f}, V2{192, 170} + V2{i * 13.0f, i * 11.0f},
                  10, 9, brighter(kSkin, 0.1f), 1);
    p.capsule({226, 256}, {262, 300}, 46, 50, kLeather, 1);
    return finish(p, hex(0x100c0c));
}

// The mage's staff held upright to the right of the cross-hair; while casting, the orb
// blazes in a crown of flame.
void drawStaff(Painter& p, bool firing) {
    V2 top{200, 84}, bottom{250, 300};
    p.capsule(top, bottom, 9, 11, hex(0x5a3618), 1);
    for (float t : {0.12f, 0.35f})
        p.capsule(lerp(top, bottom, t) + V2{-12, 3}, lerp(top, bottom, t) + V2{12, -3}, 3, 3,
                  hex(0xb08a3a), 0.8f);
    V2 orb{194, 54};
    // While casting, twelve tongues 30 apart, starting at 10, reach from radius 18 out to 50, 60
    // or 70 in turn. Each is swept 25 and they alternate between two oranges. A glow disc of
    // radius 32 follows, and the orb painted later lies over both.
    if (firing) {
        for (int i = 0; i < 12; ++i) {
            float a = i * 30.0f + 10;
            p.capsule(orb + polar(a, 18), orb + polar(a + 25, 50 + (i % 3) * 10), 11, 2,
                      i % 2 ? hex(0xff9a2a) : hex(0xffd25a), 0.3f);
        }
        p.circle(orb, 32, hex(0xffb040), 0.5f);
    }
    // Two prongs, mirrored by s, run from the staff's top to the sides of the orb and curl up past
    // it.
    for (float s : {-1.0f, 1.0f}) {
        p.capsule(top, orb + V2{s * 24, 2}, 5, 4, hex(0xa0a4ac), 1);
        p.capsule(orb + V2{s * 24, 2}, orb + V2{s * 16, -20}, 4, 2.5f, hex(0xa0a4ac), 1);
    }
    // The orb's two main colours change with firing; the small white glint stays the same.
    p.circle(orb, 22, firing ? hex(0xa0f0ff) : hex(0x5a4ac0), 1);
    p.circle(orb + V2{-3, -3}, 12, firing ? hex(0xffffff) : hex(0x8a84f0), 0.8f);
    p.circle(orb + V2{-8, -9}, 4, hex(0xffffff), 0);
    p.capsule(top + V2{0, 8}, top + V2{0, 16}, 13, 12, hex(0xa0a4ac), 1);
    p.ellipse({236, 196}, 32, 28, kSkin, 1);
    for (int i = 0; i < 4; ++i)
        p.capsule(V2{212, 176} + V2{i * 7.0f, i * 13.0f}, V2{232, 170} + V2{i * 7.0f, i * 13.0f}, 9,
                  8, brighter(kSkin, 0.1f), 1);
    p.capsule({248, 232}, {270, 290}, 40, 46, kLeather, 1);
}

Pic staff(bool firing) {
    Painter p(256, 256, 2);
    drawStaff(p, firing);
    return finish(p, hex(0x100c0c));
}

}  // namespace

// Each known identifier picks its drawing; any other, SPR_GOLDKEY included, gets the gold key.
Pic pickupImage(const std::string& ident) {
    if (ident == "SPR_BOTTLE_HP") return bottle(hex(0xd41c24));
    if (ident == "SPR_BOTTLE_MP") return bottle(hex(0x2a4ae0));
    if (ident == "SPR_FLASK_HP") return vial(hex(0xe0242a));
    if (ident == "SPR_FLASK_MP") return vial(hex(0x3058f0));
    if (ident == "SPR_BOOST_ATKSPEED") return quicksilverVial();
    if (ident == "SPR_BOOST_ATK") return strengthVial();
    if (ident == "SPR_BOOST_DEF") return enduranceVial();
    if (ident == "SPR_RUNE_ICEBOLT") return runeIce();
    if (ident == "SPR_RUNE_DARKBOLT") return runeFire();
    if (ident == "SPR_RUNE_HEALING") return runeHealing();
    if (ident == "SPR_RUNE_QUICKSILVER") return runeSpeed();
    if (ident == "SPR_RUNE_IRONSKIN") return runeDefense();
    return goldKey();
}

// FistL is FistR mirrored. Any identifier other than the three named here gets the staff, lit only
// for StaffFire.
Pic weaponImage(const std::string& ident) {
    if (ident == "FistR") return fistRight();
    if (ident == "FistL") return fistRight().flippedX();
    if (ident == "Sword") return sword();
    return staff(ident == "StaffFire");
}

void addItemArt(std::vector<Art>& out) {
    for (const char* id :
         {"SPR_BOTTLE_HP", "SPR_BOTTLE_MP", "SPR_FLASK_HP", "SPR_FLASK_MP", "SPR_BOOST_ATK",
          "SPR_BOOST_ATKSPEED", "SPR_BOOST_DEF", "SPR_RUNE_ICEBOLT", "SPR_RUNE_DARKBOLT",
          "SPR_RUNE_HEALING", "SPR_RUNE_QUICKSILVER", "SPR_RUNE_IRONSKIN", "SPR_GOLDKEY"}) {
        // The identifier is copied into a std::string captured by value, so each function holds
        // its own name when it runs later.
        std::string name = id;
        out.push_back({fileNameOf(name), [name] { return pickupImage(name); }});
    }
    for (const char* id : {"FistL", "FistR", "Sword", "Staff", "StaffFire"}) {
        std::string name = id;
        out.push_back({fileNameOf(name), [name] { return weaponImage(name); }});
    }
    // Enemy and player bolts all come from boltStrip, differing in colours, spike count and
    // length; only the two dark bolts use flame tongues.
    out.push_back({"enm_shot_icebolt1.png", [] {
                       return boltStrip(hex(0x6ab4f0), hex(0xb8e4ff), hex(0xffffff), 6, 14, false);
                   }});
    out.push_back({"enm_shot_darkbolt1.png", [] {
                       return boltStrip(hex(0x6a1a9a), hex(0xb040e0), hex(0xf0b0ff), 5, 15, true);
                   }});
    out.push_back({"enm_shot_chaosbolt.png", [] {
                       return boltStrip(hex(0x8a0c0c), hex(0x1a0404), hex(0xffd040), 7, 15, false);
                   }});
    out.push_back({"shot_player_icebolt.png", [] {
                       return boltStrip(hex(0x2ad0f0), hex(0xc8f8ff), hex(0xffffff), 4, 15, false);
                   }});
    out.push_back({"shot_player_darkbolt.png", [] {
                       return boltStrip(hex(0xc02ab8), hex(0x3a0a4a), hex(0xff8af0), 6, 15, true);
                   }});
}
