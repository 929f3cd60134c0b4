#include "engine_ext/voxel.h"

#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"

namespace {
const TexRect kWholeImage{0, 0, 1, 1};

// A failed image lookup has been reported already; the box takes whatever texture is bound.
template <typename Bind>
void bindGuarded(Bind bind) {
    try {
        bind();
    } catch (const Exception&) {
    }
}
}  // namespace

Voxel::Voxel() : g_tset(new Tileset("terrain")) {
    g_tset->Setup(16, 16);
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
    bindGuarded([&] { Assets::GetImage(tex)->Bind(); });
    Submit(x, y, z, height, kWholeImage);
}

void Voxel::Draw(float x, float y, float z, Sprite* spr, float height) {
    bindGuarded([&] { spr->Bind(); });
    Submit(x, y, z, height, spr->Pick());
}

void Voxel::Draw(float x, float y, float z, int t, float height) {
    bindGuarded([&] { Assets::GetImageByIndex(t)->Bind(); });
    Submit(x, y, z, height, kWholeImage);
}

void Voxel::DrawStretched(float x, float y, float z, Sprite* spr, float height) {
    bindGuarded([&] { spr->Bind(); });
    Submit(x, y, z, height, spr->Pick(), true);
}

std::array<Voxel::Vertex, 24> Voxel::Box(float x, float y, float z, float height,
                                         const TexRect& tex, bool stretched) {
    const float X = x, X1 = x + 1, Y = y, B = y - height, Z = -z, Z1 = -z + 1;
    const float L = tex.Left, T = tex.Top, R = tex.Right, Bo = tex.Bottom;
    struct Face {
        float nx, ny, nz;
        float corner[4][3];
        bool side;
    };
    const Face faces[6] = {
        {0, 1, 0, {{X, Y, Z}, {X1, Y, Z}, {X1, Y, Z1}, {X, Y, Z1}}, false},
        {0, 1, 0, {{X, B, Z}, {X1, B, Z}, {X1, B, Z1}, {X, B, Z1}}, false},
        {1, 0, 0, {{X1, Y, Z1}, {X1, Y, Z}, {X1, B, Z}, {X1, B, Z1}}, true},
        {-1, 0, 0, {{X, Y, Z}, {X, Y, Z1}, {X, B, Z1}, {X, B, Z}}, true},
        {0, 0, 1, {{X, Y, Z1}, {X1, Y, Z1}, {X1, B, Z1}, {X, B, Z1}}, true},
        {0, 0, -1, {{X1, Y, Z}, {X, Y, Z}, {X, B, Z}, {X1, B, Z}}, true},
    };
    std::array<Vertex, 24> out{};
    for (int f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        const float bottom = face.side && !stretched ? height : Bo;
        const float st[4][2] = {{L, T}, {R, T}, {R, bottom}, {L, bottom}};
        for (int k = 0; k < 4; ++k) {
            out[f * 4 + k] = {face.corner[k][0], face.corner[k][1], face.corner[k][2], face.nx,
                              face.ny,           face.nz,           st[k][0],          st[k][1]};
        }
    }
    return out;
}

void Voxel::Submit(float x, float y, float z, float height, const TexRect& tex,
                   bool stretched) {
    glColor4f(lbase * br, lbase * bg, lbase * bb, 1.0f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBegin(GL_QUADS);
    for (const Vertex& v : Box(x, y, z, height, tex, stretched)) {
        glNormal3f(v.nx, v.ny, v.nz);
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
}

void Voxel::TrueDraw(float x, float y, float z, float r, float g, float b) {
    const float s = 0.0625f;
    const TexRect t = g_tset->BindTile(0, false);
    glPushMatrix();
    glTranslatef(x, y, -z);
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

void Voxel::BuildLists() {}
