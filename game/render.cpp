#include "game/render.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine_ext/voxel.h"
#include "game/enemy.h"
#include "game/grid.h"
#include "game/player.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

Sprite* spr_portal_world = nullptr;
Sprite* spr_portal_warp = nullptr;

namespace {

// Cells scanned before the player's own, and from it on, along each axis.
const int kWindowReach = 20;
// Cells behind the view are still drawn when their corner is this close (squared).
const float kNearSQR = 9.0f;
// How far outside a side of the view volume a box must lie before it is skipped.
const float kCullMargin = 0.01f;

BoxTexture ByIndex(int index) {
    BoxTexture t;
    t.index = index;
    return t;
}

BoxTexture ByName(const char* name) {
    BoxTexture t;
    t.name = name;
    return t;
}

BoxTexture BySprite(Sprite* sprite) {
    BoxTexture t;
    t.sprite = sprite;
    return t;
}

// The image Voxel::Draw binds for a texture, or nullptr where it binds none and the box
// takes the texture bound before: an identifier that is not registered (reported by the
// registry's exception) or a sprite without an image.
Image* Lookup(const BoxTexture& t) {
    if (t.sprite) return t.sprite->image;
    if (t.name) {
        try {
            return Assets::GetImage(t.name);
        } catch (const Exception&) {
            return nullptr;
        }
    }
    return Assets::GetImageByIndex(t.index);
}

TexRect Frame(const BoxTexture& t) { return t.sprite ? t.sprite->Pick() : TexRect{0, 0, 1, 1}; }

void RepeatBoundTexture() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

ChunkWindow ViewWindow(const MXLMap& m, float x, float z) {
    const long long sx = TruncToInt(x);
    const long long sy = TruncToInt(-z);
    ChunkWindow w;
    w.first_col = static_cast<int>(std::max(0LL, sx - kWindowReach));
    w.first_row = static_cast<int>(std::max(0LL, sy - kWindowReach));
    w.end_col = static_cast<int>(std::min(sx + kWindowReach, static_cast<long long>(m.GetWidth())));
    w.end_row =
        static_cast<int>(std::min(sy + kWindowReach, static_cast<long long>(m.GetHeight())));
    return w;
}

std::vector<int> VisibleCells(const MXLMap& m, const tPlayer& player) {
    const ChunkWindow w = ViewWindow(m, player.x, player.z);
    std::vector<int> cells;
    for (int iy = w.first_row; iy < w.end_row; ++iy)
        for (int ix = w.first_col; ix < w.end_col; ++ix) {
            const float cx = static_cast<float>(ix);
            const float cz = static_cast<float>(-iy);
            if (player.PointInView(cx, cz) || player.DistanceToSQR(cx, cz) < kNearSQR)
                cells.push_back(iy * m.width + ix);
        }
    return cells;
}

void AppendCellBoxes(const MXLMap& m, int index, std::vector<ChunkBox>& out) {
    const _TSTile& cell = m.mapdata[index];
    const int base = FloorBase(cell.e);
    auto box = [&](float top, float height, BoxTexture tex) {
        ChunkBox b;
        b.col = index % m.width;
        b.row = index / m.width;
        b.top = top;
        b.height = height;
        b.tex = tex;
        b.r = m.light_r[index];
        b.g = m.light_g[index];
        b.b = m.light_b[index];
        out.push_back(b);
    };
    // The portal columns stand on their own: no floor, and drawn whatever the cell's image.
    if (cell.col == 10 || cell.col == 11) {
        box(base + 5, 10, BySprite(cell.col == 10 ? spr_portal_world : spr_portal_warp));
        return;
    }
    if (cell.t < 0) return;

    const BoxTexture own = ByIndex(cell.t);
    const float surface = base - 0.1f;  // of water and lava
    switch (cell.col) {
        case 0:  // floor
        case 2:  // closed door: its door object draws the leaves
            box(base, 32, own);
            break;
        case 1:  // wall
            box(base + 6, 32, own);
            break;
        case 3:
            box(surface, 10, ByName("WATER"));
            break;
        case 4:
            box(surface, 10, ByName("LAVA"));
            break;
        case 5:  // floor and ceiling
            box(base, 32, own);
            box(base + 6, 1, own);
            break;
        case 6:  // ledge: a body in the next image, capped in the cell's own
            box(base + 4, 10, ByIndex(cell.t < INT_MAX ? cell.t + 1 : cell.t));
            box(base + 5, 1, own);
            break;
        case 7:
            box(surface, 10, ByName("WATER"));
            box(base + 6, 1, own);
            break;
        case 8:
            box(surface, 10, ByName("LAVA"));
            box(base + 6, 1, own);
            break;
        case 13:  // floor with a ceiling one to four units higher than kind 5's
        case 14:
        case 15:
        case 16:
            box(base, 32, own);
            box(base + cell.col - 6, 1, own);
            break;
        case 17:  // glass window between floor and ceiling
            box(base, 32, own);
            box(base + 6, 1, own);
            box(base + 5, 5, ByName("GLASS1"));
            break;
        default:  // 9, 12 and unknown kinds are empty
            break;
    }
}

void KeepInView(std::vector<ChunkBox>& boxes) {
    if (boxes.size() < 2) return;
    float p[16], mv[16], clip[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // Column-major: element (row i, column j) at [j * 4 + i].
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += p[k * 4 + i] * mv[j * 4 + k];
            clip[j * 4 + i] = sum;
        }
    // The six sides of the view volume in world space, -w <= x, y, z <= w, each as
    // (a, b, c, d) with a x + b y + c z + d >= 0 inside and (a, b, c) of unit length.
    float planes[6][4];
    int count = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            float* pl = planes[count];
            for (int j = 0; j < 4; ++j) pl[j] = clip[j * 4 + 3] + sign * clip[j * 4 + axis];
            const float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
            if (len == 0) continue;  // degenerate: this side cuts nothing away
            for (float& v : planes[count]) v /= len;
            ++count;
        }
    auto outside = [&](const ChunkBox& b) {
        const float x0 = static_cast<float>(b.col), x1 = x0 + 1;
        const float y0 = std::min(b.top - b.height, b.top), y1 = std::max(b.top - b.height, b.top);
        const float z0 = static_cast<float>(-b.row), z1 = z0 + 1;
        for (int i = 0; i < count; ++i) {
            const float* pl = planes[i];
            // The corner of the box furthest inside this side.
            const float reach = pl[0] * (pl[0] > 0 ? x1 : x0) + pl[1] * (pl[1] > 0 ? y1 : y0) +
                                pl[2] * (pl[2] > 0 ? z1 : z0) + pl[3];
            if (reach < -kCullMargin) return true;
        }
        return false;
    };
    const auto last = boxes.end() - 1;
    boxes.erase(std::remove_if(boxes.begin(), last, outside), last);
}

void DrawBoxRuns(const Voxel& v, const std::vector<ChunkBox>& boxes) {
    Image* bound = nullptr;
    bool open = false;
    float r = 0, g = 0, b = 0;
    for (const ChunkBox& box : boxes) {
        Image* image = Lookup(box.tex);
        const bool newImage = image && image != bound;
        // The colour is set outside the batch, as one colour for all its corners: given
        // per corner the rasterizer may round the shades differently.
        const bool newColour = v.lbase * box.r != r || v.lbase * box.g != g || v.lbase * box.b != b;
        if (!open || newImage || newColour) {
            if (open) glEnd();
            if (newImage) {
                image->Bind();
                bound = image;
            }
            RepeatBoundTexture();
            r = v.lbase * box.r;
            g = v.lbase * box.g;
            b = v.lbase * box.b;
            glColor4f(r, g, b, 1.0f);
            glBegin(GL_QUADS);
            open = true;
        }
        for (const Voxel::Vertex& c :
             Voxel::Box(static_cast<float>(box.col), box.top, static_cast<float>(box.row),
                        box.height, Frame(box.tex))) {
            glNormal3f(c.nx, c.ny, c.nz);
            glTexCoord2f(c.s, c.t);
            glVertex3f(c.x, c.y, c.z);
        }
    }
    if (open) glEnd();
}

void renderChunk(Voxel& v, MXLMap* m, tPlayer& player, float /*ZF*/) {
    spr_portal_warp->Step();
    spr_portal_world->Step();
    glEnable(GL_DEPTH_TEST);
    RepeatBoundTexture();

    const std::vector<int> cells = VisibleCells(*m, player);
    if (cells.empty()) return;
    glDisable(GL_LIGHTING);
    std::vector<ChunkBox> boxes;
    boxes.reserve(cells.size() * 2);
    for (int index : cells) AppendCellBoxes(*m, index, boxes);
    // The box renderer keeps the light of the last cell drawn, as if each cell had set it.
    const int last = cells.back();
    v.SetBlend(m->light_r[last], m->light_g[last], m->light_b[last]);
    KeepInView(boxes);
    DrawBoxRuns(v, boxes);
}

Enemy** g_elist = nullptr;
int g_ecount = 0;

Enemy** initEnemyList() {
    g_elist = new Enemy*[kEnemySlots]();
    g_ecount = 0;
    return g_elist;
}

void addEnemy(Enemy* e) {
    if (g_ecount < kEnemySlots)
        g_elist[g_ecount++] = e;
    else
        delete e;  // nothing would ever update, draw or free it
}

void clearEnemyList() {
    for (int i = 0; i < g_ecount; ++i) {
        delete g_elist[i];
        g_elist[i] = nullptr;
    }
    g_ecount = 0;
}

void UpdateEnemies(tPlayer& p, MXLMap& m) {
    for (int i = 0; i < g_ecount; ++i)
        if (g_elist[i]) g_elist[i]->Update(p, m);
}

void RenderEnemies(tPlayer* p) {
    for (int i = 0; i < g_ecount; ++i)
        if (g_elist[i]) g_elist[i]->Render(p);
}

void destroyEnemyList() {
    if (!g_elist) return;
    clearEnemyList();
    delete[] g_elist;
    g_elist = nullptr;
}
