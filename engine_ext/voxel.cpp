/*
 * Draws boxes one unit square in plan in immediate mode. Each simple Draw form wraps its argument
 * in a BoxTexture. Lookup turns that texture into an image and Frame turns it into a texture
 * rectangle. BoxFace builds each face's quad, and a Batch submits the quads, rebinding the image
 * and resetting the colour only when they change. DrawSeen also leaves out faces turned away from
 * an eye point, judged by Outward, and turns blending and the alpha test off around its batch. The
 * constructor cuts the terrain tileset into 16 by 16 tiles and keeps each tile's rectangle in
 * txlist.
 */
#include "engine_ext/voxel.h"

#include <algorithm>

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"

Voxel::Voxel() : g_tset(new Tileset("terrain")) {
    g_tset->Setup(16, 16);
    // Setup must come first, because the counts divide the image size by the tile size. For
    // example, a 256 by 128 image gives 16 tiles a row and 8 rows, so 128 rectangles go into
    // txlist.
    const int32_t perRow = g_tset->GetWidth() / g_tset->GetTileWidth();
    const int32_t rows = g_tset->GetHeight() / g_tset->GetTileHeight();
    for (int32_t i = 0; i < perRow * rows; ++i) txlist.push_back(g_tset->BindTile(i, true));
}

Voxel::~Voxel() { delete g_tset; }

void Voxel::SetBlend(float r, float g, float b) {
    br = r;
    bg = g;
    bb = b;
}

void Voxel::SetBaseLighting(float base) { lbase = base; }

void Voxel::Draw(float x, float y, float z, const std::string& tex, float height) {
    BoxTexture t;
    // The c_str pointer is only needed through the nested Draw call, which reads it in Lookup
    // while `tex` still lives.
    t.name = tex.c_str();
    Draw(x, y, z, t, height);
}

void Voxel::Draw(float x, float y, float z, Sprite* spr, float height) {
    BoxTexture t;
    t.sprite = spr;
    Draw(x, y, z, t, height);
}

void Voxel::Draw(float x, float y, float z, int t, float height) {
    BoxTexture tex;
    tex.index = t;
    Draw(x, y, z, tex, height);
}

void Voxel::Draw(float x, float y, float z, const BoxTexture& tex, float height,
                 bool stretched) {
    // Lookup may give nullptr, and Batch::Add then draws with whatever texture is bound.
    Image* image = Lookup(tex);
    const TexRect frame = Frame(tex);
    // A new Batch starts with no image bound, so each Draw call binds its image once. With one
    // image and one colour, all six faces go out in a single quads batch that the destructor
    // closes.
    Batch batch(*this);
    // Passing y - height and y as the cut heights gives the whole, uncut side.
    for (int f = 0; f < kFaces; ++f)
        batch.Add(image, br, bg, bb,
                  BoxFace(x, y, z, height, frame, Face(f), y - height, y, stretched));
}

Image* Voxel::Lookup(const BoxTexture& tex) {
    // A sprite takes precedence over both the name and the index.
    if (tex.sprite) return tex.sprite->image;
    try {
        // A name takes precedence over the index. The Exception thrown for an unregistered name is
        // caught below.
        return tex.name ? Assets::GetImage(tex.name) : Assets::GetImageByIndex(tex.index);
    } catch (const Exception&) {
        // Reported already; the box takes whatever texture is bound.
        return nullptr;
    }
}

Image* Voxel::Find(const BoxTexture& tex) {
    if (tex.sprite) return tex.sprite->image;
    return tex.name ? Assets::FindImage(tex.name) : Assets::GetImageByIndex(tex.index);
}

TexRect Voxel::Frame(const BoxTexture& tex) {
    // Without a sprite the whole image is shown, from 0 to 1 in both directions.
    return tex.sprite ? tex.sprite->Pick() : TexRect{0, 0, 1, 1};
}

void Voxel::DrawSeen(float x, float y, float z, const BoxTexture& tex, float height,
                     bool stretched, const float eye[3]) {
    Image* image = Lookup(tex);
    // A missing or non-opaque image falls back to plain Draw, since culling faces or turning
    // blending off would change what shows through it.
    if (!image || !image->IsOpaque()) {
        Draw(x, y, z, tex, height, stretched);
        return;
    }
    bool inside = true;
    // The eye is inside only when it lies strictly on the inner side of all six face planes; then
    // every face is drawn.
    for (int f = 0; f < kFaces; ++f) inside &= Outward(x, y, z, height, Face(f), eye) < 0;
    // The caller's blending and alpha-test states are saved here so they can be restored exactly
    // afterwards.
    const GLboolean blending = glIsEnabled(GL_BLEND), alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    {
        const TexRect frame = Frame(tex);
        // The inner scope destroys the Batch, and so calls glEnd, before the states are
        // re-enabled, since GL forbids glEnable between glBegin and glEnd.
        Batch batch(*this);
        // A face is drawn only when the eye lies strictly outside its plane. An eye exactly in the
        // plane sees the face edge on, and it is skipped.
        for (int f = 0; f < kFaces; ++f)
            if (inside || Outward(x, y, z, height, Face(f), eye) > 0)
                batch.Add(image, br, bg, bb,
                          BoxFace(x, y, z, height, frame, Face(f), y - height, y, stretched));
    }
    if (blending) glEnable(GL_BLEND);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
}

float Voxel::Outward(float x, float y, float z, float height, Face face, const float eye[3]) {
    // Z flips the map row to world z, as BoxFace does, so the box spans world z from Z to Z + 1.
    const float Z = -z;
    switch (face) {
        // For example, with the top at y = 3, an eye at height 5 gives 2 (outside) and an eye at
        // height 2 gives -1 (inside).
        case kTop: return eye[1] - y;
        case kBottom: return y - height - eye[1];
        case kSideX1: return eye[0] - (x + 1);
        case kSideX: return x - eye[0];
        case kSideZ1: return eye[2] - (Z + 1);
        // This default case is kSideZ, the face at world z = Z, whose outer side lies toward
        // smaller z.
        default: return Z - eye[2];
    }
}

void Voxel::DrawStretched(float x, float y, float z, Sprite* spr, float height) {
    BoxTexture t;
    t.sprite = spr;
    Draw(x, y, z, t, height, true);
}

std::array<Voxel::Vertex, 24> Voxel::Box(float x, float y, float z, float height,
                                         const TexRect& tex, bool stretched) {
    std::array<Vertex, 24> out{};
    for (int f = 0; f < kFaces; ++f) {
        const Quad q = BoxFace(x, y, z, height, tex, Face(f), y - height, y, stretched);
        // Face f fills corners 4f to 4f + 3, so the 24 corners follow Face order.
        std::copy(q.begin(), q.end(), out.begin() + f * 4);
    }
    return out;
}

Voxel::Quad Voxel::BoxFace(float x, float y, float z, float height, const TexRect& tex,
                           Face face, float from, float to, bool stretched) {
    const float X = x, Z = -z;
    const float L = tex.Left, T = tex.Top, R = tex.Right;
    if (face == kTop || face == kBottom) {
        // The quad is flat at height h and spans the whole frame. The bottom is listed with the
        // same corner order as the top.
        const float h = face == kTop ? y : y - height;
        const float X1 = x + 1, Z1 = -z + 1;
        // The bottom takes the top's upward normal.
        return {{{X, h, Z, 0, 1, 0, L, T},
                 {X1, h, Z, 0, 1, 0, R, T},
                 {X1, h, Z1, 0, 1, 0, R, tex.Bottom},
                 {X, h, Z1, 0, 1, 0, L, tex.Bottom}}};
    }
    // Down a side the texture runs from T at the top to `height` at the bottom (to the
    // frame's bottom edge when stretched); the top and bottom of the whole side take those
    // exactly, so an uncut side is the side of Box.
    const float end = stretched ? tex.Bottom : height;
    // Heights exactly at y and y - height return T and end unrounded, so cut pieces meet. Between
    // them the coordinate is linear. For example, with y = 5, height 2, T = 0 and end 2, h = 4.5
    // gives 0.5. Unstretched with height 3, the coordinate runs 0 to 3, so GL_REPEAT tiles the
    // frame three times down the side.
    auto along = [&](float h) {
        if (h == y) return T;
        if (h == y - height) return end;
        return T + (y - h) * ((end - T) / height);
    };
    // The face normal in plan, and the plan offsets from (X, Z) of the face's two top corners.
    struct Side {
        float nx, nz;
        float ax, az, bx, bz;  // offsets of the first and second corner along the top edge
    };
    static const Side sides[4] = {
        {1, 0, 1, 1, 1, 0},   // x + 1: from z + 1 to z
        {-1, 0, 0, 0, 0, 1},  // x: from z to z + 1
        {0, 1, 0, 1, 1, 1},   // z + 1: from x to x + 1
        {0, -1, 1, 0, 0, 0},  // z: from x + 1 to x
    };
    // Only the four side faces reach this line, so the index runs from 0 to 3 in Face order.
    const Side& s = sides[face - kSideX1];
    const float ax = X + s.ax, az = Z + s.az, bx = X + s.bx, bz = Z + s.bz;
    // The corners go first top, second top, second bottom, first bottom, an order GL_QUADS draws
    // as one quad.
    const float st = along(to), sb = along(from);
    return {{{ax, to, az, s.nx, 0, s.nz, L, st},
             {bx, to, bz, s.nx, 0, s.nz, R, st},
             {bx, from, bz, s.nx, 0, s.nz, R, sb},
             {ax, from, az, s.nx, 0, s.nz, L, sb}}};
}

// This closes the open glBegin, so the batch must be gone before any state change that glBegin
// forbids.
Voxel::Batch::~Batch() {
    if (open_) glEnd();
}

void Voxel::Batch::Add(Image* image, float r, float g, float b, const Quad& quad) {
    // A null image, or the image already bound, is not rebound. Because bound_ starts null, a
    // batch's first non-null image is always bound.
    const bool newImage = image && image != bound_;
    // The colour is scaled before the comparison below, so equal inputs stay in one run. For
    // example, 0.5 with lbase 0.8 becomes 0.4.
    r *= v_.lbase;
    g *= v_.lbase;
    b *= v_.lbase;
    // The colour is set outside a batch, one colour for all its corners: given per
    // corner, the rasteriser may round the shades differently.
    if (!open_ || newImage || r != r_ || g != g_ || b != b_) {
        // The open quads batch must end before a bind or a texture parameter can change.
        if (open_) glEnd();
        if (newImage) {
            image->Bind();
            bound_ = image;
        }
        // Wrap is set again on whatever texture is bound each time a run starts, so a side whose t
        // runs past the frame repeats it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        r_ = r;
        g_ = g;
        b_ = b;
        glColor4f(r, g, b, 1.0f);
        // The batch stays open across calls to Add until the image or colour changes or the
        // destructor runs.
        glBegin(GL_QUADS);
        open_ = true;
    }
    // The normal and texture coordinate are current state that the next glVertex3f takes up.
    for (const Vertex& c : quad) {
        glNormal3f(c.nx, c.ny, c.nz);
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x, c.y, c.z);
    }
}

void Voxel::TrueDraw(float x, float y, float z, float r, float g, float b) {
    // The cube's edge is s = 1/16.
    const float s = 0.0625f;
    // The texture coordinates come from tile 0, yet texturing is turned off below, so the cube
    // shows only its colour.
    const TexRect t = g_tset->BindTile(0, false);
    glPushMatrix();
    glTranslatef(x, y, -z);
    // On return, blending and texturing are left off and depth test and colour material on; only
    // the matrix is restored.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(r, g, b);
    // Each face as a strip: two corners along its top edge, then the two below them.
    const float faces[6][4][3] = {
        {{0, s, 0}, {s, s, 0}, {0, s, s}, {s, s, s}},  // top
        {{0, 0, 0}, {s, 0, 0}, {0, 0, s}, {s, 0, s}},  // bottom
        {{s, s, s}, {s, s, 0}, {s, 0, s}, {s, 0, 0}},  // x + s
        {{0, s, 0}, {0, s, s}, {0, 0, 0}, {0, 0, s}},  // x
        {{0, s, s}, {s, s, s}, {0, 0, s}, {s, 0, s}},  // z + s
        {{s, s, 0}, {0, s, 0}, {s, 0, 0}, {0, 0, 0}},  // z
    };
    const float st[4][2] = {
        {t.Left, t.Top}, {t.Right, t.Top}, {t.Left, t.Bottom}, {t.Right, t.Bottom}};
    // Each face's four corners make a strip of two triangles, matched to the st rows by index.
    for (const auto& face : faces) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(st[k][0], st[k][1]);
            glVertex3f(face[k][0], face[k][1], face[k][2]);
        }
        glEnd();
    }
    glPopMatrix();
}

// Builds nothing, so dsp_vox stays 0.
void Voxel::BuildLists() {}
