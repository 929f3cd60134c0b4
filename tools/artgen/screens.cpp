// The HUD strip, the cross-hair, the menu cursor, the eight help pages and the small
// pictures the shell loads but never shows.
#include <cctype>
#include <cmath>

#include "art.h"
#include "creatures.h"
#include "font.h"
#include "help_text.h"
#include "items.h"
#include "noise.h"
#include "paint.h"
#include "textures.h"

namespace {

// Palette shared by the HUD and the help pages.
const Col kBronze = hex(0xb08438);
const Col kBronzeDark = hex(0x5a3e18);
const Col kSlate = hex(0x1c1e26);

// Dark worn stone, the ground of the HUD and the help pages.
Pic slab(int w, int h, int seed) {
    Pic p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Noise at a scale of 32 pixels with a period of 64 cells repeats only every 2048
            // pixels, wider than any slab here. Brightness runs from 0.75 to 1.35 of kSlate, and
            // about 5% of pixels are darkened further as speckle.
            float n = fbm(x / 32.0f, y / 32.0f, 64, 4, seed);
            Col c = scale(kSlate, 0.75f + 0.6f * n);
            if (hash01(x, y, seed + 1) < 0.05f) c = scale(c, 0.8f);
            p.at(x, y) = c;
        }
    return p;
}

// A sunken box: dark inside, shadowed upper-left rim, lit lower-right rim.
void well(Pic& p, int x, int y, int w, int h) {
    // The rims are drawn after the fill. The lit bottom and right edges come last, so they own the
    // bottom-left and top-right corners.
    p.fillRect(x, y, w, h, hex(0x0c0d12));
    p.fillRect(x, y, w, 1, hex(0x050507));
    p.fillRect(x, y, 1, h, hex(0x050507));
    p.fillRect(x, y + h - 1, w, 1, hex(0x4a4c58));
    p.fillRect(x + w - 1, y, 1, h, hex(0x4a4c58));
}

// A raised bronze double frame.
void bronzeFrame(Pic& p, int x, int y, int w, int h) {
    // Three nested 1-pixel frames, so the content starts 3 pixels in.
    p.frameRect(x, y, w, h, kBronzeDark);
    p.frameRect(x + 1, y + 1, w - 2, h - 2, kBronze);
    p.frameRect(x + 2, y + 2, w - 4, h - 4, kBronzeDark);
}

void rivet(Pic& p, int x, int y) {
    p.set(x, y, hex(0xf0d080));
    p.set(x + 1, y, kBronze);
    p.set(x, y + 1, kBronze);
    p.set(x + 1, y + 1, kBronzeDark);
}

// Two lobes and a point shaded about the vertical axis, with a flat highlight drawn last. Hard
// edges are resolved first so the outline follows whole pixels.
Pic heartIcon() {
    Painter p(20, 20);
    p.circle({6.5f, 7}, 4.8f, hex(0xd8202a));
    p.circle({13.5f, 7}, 4.8f, hex(0xd8202a));
    p.polygon({{2, 8.5f}, {18, 8.5f}, {10, 18}}, hex(0xc01822), 0.5f, {10, 8}, {10, 18}, 8);
    p.circle({6, 6}, 1.6f, hex(0xffb0b0), 0);
    return outlined(p.resolve(), hex(0x140404));
}

Pic manaIcon() {
    Painter p(20, 20);
    p.polygon({{10, 1}, {15, 11}, {5, 11}}, hex(0x3a6af0), 0.3f);
    p.circle({10, 12.5f}, 5.8f, hex(0x3a6af0));
    p.circle({8, 11}, 1.8f, hex(0xc0d8ff), 0);
    return outlined(p.resolve(), hex(0x04081a));
}

// The bar across the bottom of the view: health and magic numbers on the left, the
// selected item in the middle, the stat texts on the right.
Pic hud() {
    Pic p = slab(640, 80, 201);
    p.fillRect(0, 0, 640, 1, hex(0x000000));
    p.fillRect(0, 1, 640, 2, kBronze);
    p.fillRect(0, 3, 640, 1, kBronzeDark);
    p.fillRect(0, 79, 640, 1, hex(0x000000));
    Font label = displayFont();
    // Each label sits above the well that holds its number.
    drawText(p, 30, 12, "HEALTH", label);
    drawText(p, 140, 12, "MAGIC", label);
    well(p, 26, 24, 84, 32);
    well(p, 136, 24, 84, 32);
    p.draw(heartIcon(), 5, 30);
    p.draw(manaIcon(), 114, 30);
    // The well starts 3 pixels inside the frame and is 6 pixels smaller, so it fills the frame's
    // inside exactly: 287 + 3 = 290 and 46 - 6 = 40.
    bronzeFrame(p, 287, 23, 46, 40);
    well(p, 290, 26, 40, 34);
    bronzeFrame(p, 402, 14, 234, 54);
    well(p, 405, 17, 228, 48);
    // Rivets in matching pairs near the top and bottom edges.
    for (int x : {4, 236, 396, 634}) {
        rivet(p, x, 8);
        rivet(p, x, 72);
    }
    return p;
}

// A small cross with a gap in the middle; its centre lands on the middle of the view when
// the picture is drawn at (315, 195).
Pic crosshair() {
    Pic p(11, 91);
    // The cross's centre pixel. The arms run from 2 to 5 pixels out, leaving a one-pixel gap
    // around the centre dot.
    const int cx = 5, cy = 45;
    auto arm = [&](int dx, int dy) {
        for (int k = 2; k <= 5; ++k) p.set(cx + dx * k, cy + dy * k, hex(0xf0f0e0));
    };
    arm(1, 0);
    arm(-1, 0);
    arm(0, 1);
    arm(0, -1);
    p.set(cx, cy, hex(0xff3020));
    // The outline uses 4 neighbours at alpha 0.8.
    return outlined(p, hex(0x000000, 0.8f));
}

// The menu cursor: a skull whose eyes flicker and whose jaw chatters, 6 frames.
Pic skullFrame(int f) {
    Painter p(28, 20);
    // The jaw drop and the eye colour rise to frame 3 and fall back, so frame 5 leads smoothly
    // into frame 0.
    const float jaw[6] = {0, 0.6f, 1.2f, 1.6f, 1.2f, 0.6f};
    const Col eyes[6] = {hex(0xff3010), hex(0xff6a10), hex(0xffb020),
                         hex(0xffe060), hex(0xffb020), hex(0xff6a10)};
    Col bone = hex(0xe8dcc0);
    // The jaw is drawn first so the skull circle covers its top edge. Its lower corners move down
    // with jaw[f].
    p.polygon({{10, 11}, {18, 11}, {17.5f, 16 + jaw[f]}, {10.5f, 16 + jaw[f]}}, bone, 0.5f,
              {14, 11}, {14, 17}, 4);
    p.circle({14, 8}, 6.6f, bone);
    p.ellipse({11.3f, 8.5f}, 1.9f, 2.2f, hex(0x1a0a06), 0);
    p.ellipse({16.7f, 8.5f}, 1.9f, 2.2f, hex(0x1a0a06), 0);
    p.circle({11.3f, 8.7f}, 0.9f, eyes[f], 0);
    p.circle({16.7f, 8.7f}, 0.9f, eyes[f], 0);
    p.polygon({{14, 10.5f}, {15, 12.5f}, {13, 12.5f}}, hex(0x1a0a06));
    for (float x : {11.5f, 13.2f, 14.8f, 16.5f})
        p.line({x, 13.6f}, {x, 15.4f + jaw[f]}, 0.5f, hex(0x6a5a40));
    return outlined(p.resolve(), hex(0x120806));
}

Pic skullSelector() {
    std::vector<Pic> frames;
    for (int f = 0; f < 6; ++f) frames.push_back(skullFrame(f));
    return strip(frames);
}

// --- Help pages -----------------------------------------------------------------------------

struct Page {
    // Every page is a 320 x 240 slab with seed 300 + number, a bronze frame, a centred heading,
    // rules, and a footer with the keys and "n/8".
    Pic pic;
    Font title = dominicanHalfFont(), body = defaultFont(), key = displayFont();

    Page(const std::string& heading, int number) : pic(slab(320, 240, 300 + number)) {
        bronzeFrame(pic, 0, 0, 320, 240);
        int w = textWidth(heading, title);
        drawText(pic, (320 - w) / 2, 6, heading, title);
        pic.fillRect(16, 28, 288, 1, kBronze);
        pic.fillRect(16, 29, 288, 1, kBronzeDark);
        pic.fillRect(16, 222, 288, 1, kBronzeDark);
        drawText(pic, 12, 227, "LEFT/RIGHT", key);
        drawText(pic, 100, 227, "turn page", body);
        drawText(pic, 184, 227, "ESC", key);
        drawText(pic, 216, 227, "back", body);
        drawText(pic, 268, 227, std::to_string(number) + "/8", key);
    }
    void text(int x, int y, const std::vector<std::string>& lines, int spacing = 10) {
        // Line i is drawn spacing * i pixels below y.
        for (size_t i = 0; i < lines.size(); ++i) drawText(pic, x, y + spacing * i, lines[i], body);
    }
    void keys(int x, int y, const std::string& k) { drawText(pic, x, y, k, key); }
    // A key cap with its label, returns the x after it.
    int cap(int x, int y, const std::string& label) {
        // 3 pixels of padding on each side of the label. The light top and dark bottom and right
        // edges make the cap look raised. The 3-pixel gap in the returned x lets caps chain as x =
        // cap(x, ...).
        int w = textWidth(label, key) + 6;
        pic.fillRect(x, y, w, 14, hex(0x3a3c46));
        pic.fillRect(x, y, w, 1, hex(0x7a7c88));
        pic.fillRect(x, y + 13, w, 1, hex(0x101014));
        pic.fillRect(x + w - 1, y, 1, 14, hex(0x101014));
        drawText(pic, x + 3, y + 2, label, key);
        return x + w + 3;
    }
};

Pic firstFrame(const std::string& ident, int frames) {
    // Takes the leftmost of frames equal-width frames in the creature's strip.
    Pic s = creatureStrip(ident);
    return s.cropped(0, 0, s.w / frames, s.h);
}

// "+5 HP", "ATKSPD +2, 10 s": what a vial or a spell gives, and for how long.
std::string Raises(const char* stat, int amount, int seconds) {
    const std::string by = "+" + std::to_string(amount);
    // A zero duration puts the amount before the stat; otherwise the stat comes first, then the
    // seconds.
    if (seconds == 0) return by + " " + stat;
    return std::string(stat) + " " + by + ", " + std::to_string(seconds) + " s";
}

Pic helpWelcome() {
    Page pg("VARDRUN", 1);
    pg.text(16, 36, help::kWelcome);
    pg.text(16, 116, help::kWelcomeMore);
    pg.pic.draw(firstFrame("ENM_DEATHK", 1), 128, 150);
    pg.pic.draw(pickupImage("SPR_GOLDKEY"), 80, 176);
    pg.pic.draw(pickupImage("SPR_RUNE_ICEBOLT"), 208, 176);
    return pg.pic;
}

Pic helpMoving() {
    Page pg("MOVING", 2);
    int y = 38;
    // Rows step 20 pixels. The door row has two text lines, so the step after it is 30.
    pg.cap(16, y, "MOUSE");
    pg.text(100, y + 3, {"look around"});
    y += 20;
    int x = pg.cap(16, y, "W");
    x = pg.cap(x, y, "S");
    pg.text(100, y + 3, {"walk forward, back"});
    y += 20;
    x = pg.cap(16, y, "A");
    pg.cap(x, y, "D");
    pg.text(100, y + 3, {"step left, right"});
    y += 20;
    pg.cap(16, y, "SPACE");
    pg.text(100, y + 3, {"open or close a door", "(stand close and face it)"});
    y += 30;
    pg.cap(16, y, "ESC");
    pg.text(100, y + 3, {"pause: save, load or quit"});
    pg.text(16, 162, help::kMoving);
    return pg.pic;
}

Pic helpFighting() {
    Page pg("FIGHTING", 3);
    int x = 16;
    for (const help::Blow& b : help::kBlows) {
        // Each key cap is followed by its weapon name, and the next entry starts 72 pixels further
        // on. The staff key is appended after the loop.
        x = pg.cap(x, 34, std::to_string(b.key));
        pg.text(x + 2, 37, {b.weapon});
        x += 72;
    }
    x = pg.cap(x, 34, std::to_string(help::kStaffKey));
    pg.text(x + 2, 37, {"staff"});
    pg.cap(16, 52, "LEFT MOUSE BUTTON");
    pg.text(176, 55, {"attack"});
    // What a blow takes: from grunts and ninjas, and from the other foes at ATK 1 and 3.
    pg.keys(16, 74, "A BLOW TAKES");
    // The headings sit above value columns at 140, 212 and 260.
    pg.keys(124, 70, "GRUNTS,");
    pg.keys(124, 80, "NINJAS");
    pg.keys(204, 70, "OTHER FOES");
    pg.keys(204, 80, "ATK 1");
    pg.keys(252, 80, "ATK 3");
    int y = 94;
    for (const help::Blow& b : help::kBlows) {
        std::string name = b.weapon;
        // Upper-cased, to match the key font's labels in this table.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        pg.keys(16, y, name);
        pg.text(140, y, {std::to_string(b.full)});
        pg.text(212, y, {std::to_string(b.atk1)});
        pg.text(260, y, {std::to_string(b.atk3)});
        y += 12;
    }
    pg.text(16, 124, help::kFighting);
    return pg.pic;
}

Pic helpBag() {
    Page pg("YOUR BAG", 4);
    int x = pg.cap(16, 36, "Q");
    x = pg.cap(x, 36, "E");
    pg.text(x + 6, 39, {"choose the previous, next item"});
    x = pg.cap(16, 56, "F");
    pg.text(x + 6, 59, {"use the chosen item"});
    int y = 78;
    // One row of 34 pixels per flask, image on the left.
    for (const help::Flask& f : help::kFlasks) {
        pg.pic.draw(pickupImage(f.ident), 16, y);
        pg.text(56, y + 4,
                {std::string(f.name) + ": drink for " + std::to_string(f.amount) + " " + f.stat});
        y += 34;
    }
    pg.text(16, 146, {"Flasks stack up to " + std::to_string(help::kStack) + "."});
    pg.text(16, 158, help::kBag);
    return pg.pic;
}

Pic helpVials() {
    Page pg("VIALS", 5);
    pg.text(16, 34, {"A vial works as you step on it."});
    int y = 46;
    for (const help::Vial& v : help::kVials) {
        pg.pic.draw(pickupImage(v.ident), 20, y);
        pg.keys(60, y + 7, v.name);
        pg.text(60, y + 19, {Raises(v.stat, v.amount, v.seconds)});
        y += 34;
    }
    // The note column sits right of the vial list, with 12-pixel line spacing.
    pg.text(180, 60, help::kVialsNote, 12);
    return pg.pic;
}

Pic helpRunes() {
    Page pg("RUNES AND SPELLS", 6);
    pg.text(16, 33, help::kRunes);
    int y = 54;
    for (const help::Spell& sp : help::kSpells) {
        pg.pic.draw(pickupImage(sp.ident), 16, y);
        pg.keys(56, y + 6, sp.rune);
        // A positive damage selects the damage text; otherwise the stat gain goes through Raises.
        const std::string effect = sp.damage > 0 ? std::to_string(sp.damage) + " damage"
                                                 : Raises(sp.stat, sp.amount, sp.seconds);
        pg.text(56, y + 18, {effect + ", " + std::to_string(sp.cost) + " MP"});
        y += 33;
    }
    pg.text(228, 62, help::kRunesNote, 12);
    return pg.pic;
}

Pic helpDoors() {
    Page pg("DOORS AND PORTALS", 7);
    Pic leaf = levelTextures().back();
    Pic door(32, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) door.at(x, y) = leaf.at(x * 2, y * 4 / 3);
    pg.pic.draw(door, 16, 36);
    pg.text(56, 34, help::kDoors);
    pg.pic.draw(pickupImage("SPR_GOLDKEY"), 16, 108);
    pg.text(56, 110, help::kKey);
    // The first 64 x 64 of each portal picture, halved to 32 x 32.
    Pic world = portalImage(false).cropped(0, 0, 64, 64).halved();
    Pic warp = portalImage(true).cropped(0, 0, 64, 64).halved();
    pg.pic.draw(world, 16, 142);
    pg.pic.draw(warp, 16, 180);
    pg.text(56, 146, help::kWorldPortal);
    pg.text(56, 184, help::kWarpPortal);
    return pg.pic;
}

Pic helpFoes() {
    Page pg("FOES", 8);
    struct Foe {
        const char* ident;
        int frames;
        const char* name;
    } foes[7] = {{"ENM_GRUNT", 1, "GRUNT"},       {"ENM_GRUNT2", 1, "HOODED"},
                 {"ENM_GRUNT3", 1, "NINJA"},      {"ENM_GARMAGE", 6, "GARMAGE"},
                 {"ENM_GARGOYLE", 6, "GARGOYLE"}, {"ENM_ABERRANT", 1, "ABERRANT"},
                 {"ENM_DEATHK", 1, "KNIGHT"}};
    for (int i = 0; i < 7; ++i) {
        Pic f = firstFrame(foes[i].ident, foes[i].frames);
        // Frames taller than 64 are halved. Each sits at the bottom of a 64-pixel box, centred
        // across it, with its name centred under the box.
        if (f.h > 64) f = f.halved();
        int col = i % 4, row = i / 4;
        // Four columns 76 pixels apart. The second row is shifted half a column, so its three foes
        // sit between the four above.
        int x = 12 + col * 76 + (row ? 38 : 0), y = 30 + row * 78;
        pg.pic.draw(f, x + (64 - f.w) / 2, y + (64 - f.h));
        pg.keys(x + 32 - textWidth(foes[i].name, pg.key) / 2, y + 64, foes[i].name);
    }
    pg.text(16, 188, help::kFoes);
    return pg.pic;
}

// Title art: the dungeon wall behind the name of the game.
Pic titleBackground() {
    Pic wall = levelTextures()[0];
    Pic p(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            float dx = (x - 160) / 160.0f, dy = (y - 120) / 120.0f;
            // Vignette: k is 0.75 at the centre, 0.2 at the middle of a side, and at the corners
            // 0.75 - 1.1 is clamped up to 0.15.
            float k = std::max(0.15f, 0.75f - 0.55f * (dx * dx + dy * dy));
            // wrapped tiles the wall texture across the whole screen.
            p.at(x, y) = scale(wall.wrapped(x, y), k);
        }
    Font big = dominicanFont();
    drawText(p, (320 - textWidth("VARDRUN", big)) / 2, 20, "VARDRUN", big);
    p.draw(skullFrame(3), 146, 200);
    return p;
}

// A flat 4 x 4 picture.
Pic solid(unsigned rgb) { return Pic(4, 4, hex(rgb)); }

}  // namespace

// main matches these names exactly against the requested file names and fails if any entry is not
// asked for, so each name must match one build output.
void addScreenArt(std::vector<Art>& out) {
    out.push_back({"hud.png", hud});
    out.push_back({"crosshair.png", crosshair});
    out.push_back({"skull_selector.png", skullSelector});
    out.push_back({"help_page_01.png", helpWelcome});
    out.push_back({"help_page_02.png", helpMoving});
    out.push_back({"help_page_03.png", helpFighting});
    out.push_back({"help_page_04.png", helpBag});
    out.push_back({"help_page_05.png", helpVials});
    out.push_back({"help_page_06.png", helpRunes});
    out.push_back({"help_page_07.png", helpDoors});
    out.push_back({"help_page_08.png", helpFoes});
    out.push_back({"bg_title_beta.png", titleBackground});
    out.push_back({"pixel_wall.png", [] { return solid(0x8c8a86); }});
    out.push_back({"pixel_floor.png", [] { return solid(0x6e5a3c); }});
    out.push_back({"pixel_player.png", [] { return solid(0xe03020); }});
}
