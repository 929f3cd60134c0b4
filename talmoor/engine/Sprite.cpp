/*
 * Draws animated sprites and tiles with immediate-mode OpenGL as blended textured quads. A sprite
 * picks its frame's texture rectangle from a horizontal strip (Pick), shifts by its origin, culls
 * and offsets against the static ClipPlane, draws either the whole frame or only its visible
 * bands, and then advances its animation with Step. A tileset maps a tile number to a cell of its
 * sheet and draws it the same way. Both take their pictures from the asset registry and bind them
 * before drawing.
 */
#include "talmoor/engine/Sprite.h"

#include <array>
#include <utility>

#include <SFML/OpenGL.hpp>

#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"

// Each class has its own plane, shared by all its instances; drawing subtracts its corner, so
// positions become relative to it.
Rect Sprite::ClipPlane(0, 0, 640, 480);
Rect Tileset::ClipPlane(0, 0, 640, 480);

namespace {
// Blending with source alpha, one minus source alpha (it stays on afterwards).
void Blend() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// One quad from (x, y) to (x + w, y + h) with the texture's top at the top.
void Quad(const TexRect& t, int32_t x, int32_t y, int32_t w, int32_t h) {
    glBegin(GL_QUADS);
    glTexCoord2f(t.Left, t.Top);
    glVertex2i(x, y);
    glTexCoord2f(t.Right, t.Top);
    glVertex2i(x + w, y);
    glTexCoord2f(t.Right, t.Bottom);
    glVertex2i(x + w, y + h);
    glTexCoord2f(t.Left, t.Bottom);
    glVertex2i(x, y + h);
    glEnd();
}

void BlendedQuad(const TexRect& t, int32_t x, int32_t y, int32_t w, int32_t h) {
    Blend();
    Quad(t, x, y, w, h);
}
}  // namespace

// A default sprite has alpha 0, so it draws fully transparent.
Sprite::Sprite() : alpha(0) { name = "Sprite"; }

Sprite::Sprite(const std::string& assetName, int32_t sub_images) {
    name = "Sprite";
    image = Assets::GetImage(assetName);
    number_images = sub_images;
    // Frames share the width equally: a 128-pixel strip of 4 frames gives 32; a remainder is
    // dropped.
    w = static_cast<int32_t>(image->GetWidth() / static_cast<unsigned>(number_images));
    h = static_cast<int32_t>(image->GetHeight());
    BBox = Rect(0, 0, w, h);
    p_set = true;
}

Sprite::Sprite(const Sprite& other) : Object() {
    // The base copy also copies the id, so the one just given by Object() is put back.
    const int32_t newId = id;
    static_cast<Object&>(*this) = other;
    id = newId;
    alpha = other.alpha;
    flip_x = other.flip_x;
    flip_y = other.flip_y;
    w = other.w;
    h = other.h;
    current_image = other.current_image;
    number_images = other.number_images;
    ox = other.ox;
    oy = other.oy;
    framecounter = other.framecounter;
    framespeed = other.framespeed;
    BBox = other.BBox;
    p_set = other.p_set;
    image = other.image;
    loop = other.loop;
}

TexRect Sprite::Pick() const {
    const float hw = static_cast<float>(w * number_images);
    TexRect r;
    // With w 32, 4 frames and frame 2, the strip is 128 wide: Left 0.5, Right 0.75.
    r.Left = (1.0f / hw) * static_cast<float>(w * current_image);
    r.Right = r.Left + (1.0f / hw) * static_cast<float>(w);
    r.Top = 0;
    r.Bottom = 1;
    return r;
}

Sprite::FramePart Sprite::VisibleFramePart() const {
    FramePart f;
    if (!image || w <= 0 || h <= 0) return f;
    const int32_t frameX = w * current_image;
    const std::array<int, 4> part = image->VisiblePart(frameX, 0, w, h);
    f.left = static_cast<float>(part[0] - frameX) / w;
    f.right = f.left + static_cast<float>(part[2]) / w;
    // Rows count from the top in the image but from the bottom here: with h 32 and rows 4 to 23
    // visible, bottom is 0.25 and top 0.875.
    f.bottom = 1 - static_cast<float>(part[1] + part[3]) / h;
    f.top = 1 - static_cast<float>(part[1]) / h;
    return f;
}

void Sprite::Bind() {
    if (image) image->Bind();
}

void Sprite::Step() {
    if (!loop && current_image >= number_images - 1) {
        current_image = number_images - 1;
        return;
    }
    framecounter += framespeed;
    // The counter resets rather than keeping its remainder, so speed 0.25 advances every fourth
    // call and any speed of 1 or more advances every call.
    if (framecounter >= 1) {
        ++current_image;
        framecounter = 0;
        if (current_image >= number_images) current_image = 0;
    }
}

void Sprite::Draw(int32_t x, int32_t y) {
    TexRect t = Pick();
    if (flip_x) std::swap(t.Left, t.Right);
    if (flip_y) std::swap(t.Top, t.Bottom);
    Bind();
    x -= ox;
    y -= oy;
    const Rect& c = ClipPlane;
    // A sprite culled here returns before Step, so it does not animate while off the plane.
    if (x > c.x + c.w || x + w < c.x || y > c.y + c.h || y + h < c.y) return;
    x -= c.x;
    y -= c.y;

    // The quad lies in the projection's own units whatever the modelview matrix holds.
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1, 1, 1, alpha);
    Blend();
    // Where a frame is one to one with its pixels, only the bands of it that show are
    // drawn: wholly transparent pixels blend to what lies below, yet cost their shading.
    const int32_t frameX = w * current_image;
    if (image && image->GetWidth() == static_cast<unsigned>(w * number_images) &&
        image->GetHeight() == static_cast<unsigned>(h) && w > 0 && h > 0) {
        for (const std::array<int, 4>& b : image->VisibleBands(frameX, 0, w, h)) {
            // The band's columns and rows within the frame, as drawn (flips mirror them).
            const int32_t left = b[0] - frameX, top = b[1];
            // Mirroring within the frame: with w 32, a band at 4 that is 10 wide lands at 18 when
            // flipped.
            const int32_t sx = flip_x ? w - left - b[2] : left;
            const int32_t sy = flip_y ? h - top - b[3] : top;
            TexRect part;
            // The band's texture coordinates are interpolated within t, which already carries the
            // flips.
            part.Left = t.Left + (t.Right - t.Left) * static_cast<float>(sx) / w;
            part.Right = t.Left + (t.Right - t.Left) * static_cast<float>(sx + b[2]) / w;
            part.Top = t.Top + (t.Bottom - t.Top) * static_cast<float>(sy) / h;
            part.Bottom = t.Top + (t.Bottom - t.Top) * static_cast<float>(sy + b[3]) / h;
            Quad(part, x + sx, y + sy, b[2], b[3]);
        }
    } else {
        Quad(t, x, y, w, h);
    }
    glPopMatrix();

    Step();
}

Tileset::Tileset(const std::string& assetName) {
    name = "Tileset";
    tiledata = Assets::GetImage(assetName);
}

TexRect Tileset::TileRect(int32_t t) const {
    TexRect r;
    const int32_t iw = static_cast<int32_t>(tiledata->GetWidth());
    const int32_t ih = static_cast<int32_t>(tiledata->GetHeight());
    // Any zero or negative size gives an all-zero rectangle rather than a division by zero.
    if (width <= 0 || height <= 0 || iw == 0 || ih == 0) return r;
    const int32_t perRow = iw / width;
    if (perRow == 0) return r;
    // Sixteen-pixel tiles on a 256-pixel sheet give 16 a row: tile 35 is row 2, column 3, Left
    // 48/256.
    const int32_t row = t / perRow;
    const int32_t col = t % perRow;
    const float fw = 1.0f / static_cast<float>(iw);
    const float fh = 1.0f / static_cast<float>(ih);
    r.Left = static_cast<float>(col * width) * fw;
    r.Top = static_cast<float>(row * height) * fh;
    r.Right = r.Left + static_cast<float>(width) * fw;
    r.Bottom = r.Top + static_cast<float>(height) * fh;
    return r;
}

TexRect Tileset::BindTile(int32_t t, bool building) {
    tiledata->Bind();
    if (building) return TexRect{};
    return TileRect(t);
}

void Tileset::Draw(int32_t t, int32_t x, int32_t y) {
    if (!Rect(x, y, width, height).ColRect(ClipPlane)) return;
    const TexRect r = TileRect(t);
    tiledata->Bind();
    // Unlike Sprite::Draw, this keeps the current modelview matrix, so tiles move with whatever
    // transform is loaded.
    glPushMatrix();
    BlendedQuad(r, x - ClipPlane.x, y - ClipPlane.y, width, height);
    glPopMatrix();
}
