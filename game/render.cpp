#include "game/render.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <memory>
#include <utility>

#include "game/enemy.h"
#include "game/grid.h"
#include "game/player.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

// Cells scanned before the player's own, and from it on, along each axis.
const int kWindowReach = 20;
// Cells behind the view are still drawn when their corner is this close (squared).
const float kNearSQR = 9.0f;

using Face = Voxel::Face;
using Piece = ChunkFaces::Piece;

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
            const PlanPoint corner = CellCorner({ix, iy});
            if (player.PointInView(corner.x, corner.z) ||
                player.DistanceToSQR(corner.x, corner.z) < kNearSQR)
                cells.push_back(IndexOfCell(m.width, {ix, iy}));
        }
    return cells;
}

namespace {

// One face, or part of one, to draw.
struct Entry {
    Image* image;
    uint32_t box;  // in ChunkFaces::boxes, which grows as cells are first seen
    Face face;
    Piece piece;
    uint32_t rank;  // of the image, in the order the images are drawn
};

// The faces of the cells of one frame, gathered and then drawn.
class CellFrame {
   public:
    // `cells` are those drawn; of them, only the unhidden ones give faces.
    CellFrame(ChunkFaces& faces, const MXLMap& m, const std::vector<int>& cells,
              const std::vector<CellSpan>& solids)
        : faces_(faces), m_(m), window_(WindowOf(m, cells)) {
        drawn_.assign(static_cast<size_t>(window_.end_col - window_.first_col) *
                          (window_.end_row - window_.first_row),
                      false);
        for (int index : cells) drawn_[Slot(index)] = true;
        sight_ = UnhiddenCells(faces, m, cells, view_, solids);
    }

    const CellSight& Sight() const { return sight_; }

    // The faces of solid boxes that face the eye, by image and then front to back.
    std::vector<Entry> Opaque() {
        // Squared distance from the eye to the cell's centre, in plan.
        std::vector<std::pair<float, int>> byDistance;
        byDistance.reserve(sight_.cells.size());
        for (int index : sight_.cells) {
            const PlanPoint centre = CellCentre(CellOfIndex(m_.width, index));
            const float dx = centre.x - view_.eye[0];
            const float dz = centre.z - view_.eye[2];
            byDistance.push_back({dx * dx + dz * dz, index});
        }
        std::sort(byDistance.begin(), byDistance.end());
        std::vector<Entry> out;
        for (const auto& d : byDistance) Gather(d.second, true, out);
        // The images in the order of their nearest faces; the faces of each stay front to back.
        std::vector<Image*> images;
        for (Entry& e : out) {
            auto it = std::find(images.begin(), images.end(), e.image);
            e.rank = static_cast<uint32_t>(it - images.begin());
            if (it == images.end()) images.push_back(e.image);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
        return out;
    }

    // The faces of the other boxes, in the order of the cells and their boxes.
    std::vector<Entry> SeeThrough() {
        std::vector<Entry> out;
        for (int index : sight_.cells) Gather(index, false, out);
        return out;
    }

   private:
    static ChunkWindow WindowOf(const MXLMap& m, const std::vector<int>& cells) {
        ChunkWindow w{m.width, m.height, 0, 0};
        for (int index : cells) {
            const Cell c = CellOfIndex(m.width, index);
            w.first_col = std::min(w.first_col, c.col);
            w.first_row = std::min(w.first_row, c.row);
            w.end_col = std::max(w.end_col, c.col + 1);
            w.end_row = std::max(w.end_row, c.row + 1);
        }
        return w;
    }

    size_t Slot(int index) const {
        const Cell c = CellOfIndex(m_.width, index);
        return static_cast<size_t>(c.row - window_.first_row) *
                   (window_.end_col - window_.first_col) +
               (c.col - window_.first_col);
    }

    bool Drawn(int index) const {
        if (index < 0) return false;
        const Cell c = CellOfIndex(m_.width, index);
        if (c.col < window_.first_col || c.col >= window_.end_col ||
            c.row < window_.first_row || c.row >= window_.end_row)
            return false;
        return drawn_[Slot(index)];
    }

    float Outward(const ChunkFaces::Box& b, Face f) const {
        return Voxel::Outward(static_cast<float>(b.box.col), b.box.top,
                              static_cast<float>(b.box.row), b.box.height, f, view_.eye);
    }

    bool EyeInside(const ChunkFaces::Box& b) const {
        const float* e = view_.eye;
        const PlanPoint c = CellCorner({b.box.col, b.box.row});
        const Span s = SpanOf(b.box);
        return e[0] > c.x && e[0] < c.x + 1 && e[2] > c.z && e[2] < c.z + 1 && e[1] > s.lo &&
               e[1] < s.hi;
    }

    bool InView(const ChunkFaces::Box& b, Face f, const Piece& p) const {
        const PlanPoint c = CellCorner({b.box.col, b.box.row});
        float x0 = c.x, x1 = x0 + 1;
        float z0 = c.z, z1 = z0 + 1;
        float y0 = p.from, y1 = p.to;
        switch (f) {
            case Voxel::kTop: y0 = y1 = b.box.top; break;
            case Voxel::kBottom: y0 = y1 = b.Bottom(); break;
            case Voxel::kSideX1: x0 = x1; break;
            case Voxel::kSideX: x1 = x0; break;
            case Voxel::kSideZ1: z0 = z1; break;
            default: z1 = z0; break;
        }
        return !view_.Outside(x0, y0, z0, x1, y1, z1);
    }

    // Appends the faces of the cell's solid boxes (or of its other boxes) to draw.
    void Gather(int index, bool solid, std::vector<Entry>& out) {
        const ChunkFaces::Range range = faces_.Cell(index);
        for (uint32_t k = range.first; k < range.end; ++k) {
            const ChunkFaces::Box& b = faces_.boxes[k];
            if (b.solid != solid) continue;
            const bool inside = EyeInside(b);
            const size_t before = out.size();
            for (int f = 0; f < Voxel::kFaces; ++f) {
                const Face face = Face(f);
                const float outward = Outward(b, face);
                const Piece whole{b.Bottom(), b.box.top};
                auto add = [&](const Piece& p) {
                    if (InView(b, face, p)) out.push_back({b.image, k, face, p, 0});
                };
                if (outward > 0) {
                    const bool side = f >= Voxel::kSideX1;
                    if (side && !Drawn(NeighbourCell(m_, index, face))) {
                        add(whole);
                    } else {
                        for (uint32_t i = b.first[f]; i < b.first[f + 1]; ++i)
                            add(faces_.pieces[i]);
                    }
                } else if (outward < 0 && (!solid || inside)) {
                    // Seen from within: glass shows both sides, and an eye inside a
                    // solid box sees its faces from inside as well.
                    add(whole);
                }
            }
            // A sprite's image, and one that is not registered (reported now), are taken
            // as they are drawn.
            if (out.size() > before && !b.image) {
                Image* image = Voxel::Lookup(b.box.tex);
                for (size_t i = before; i < out.size(); ++i) out[i].image = image;
            }
        }
    }

    ChunkFaces& faces_;
    const MXLMap& m_;
    ChunkWindow window_;
    std::vector<bool> drawn_;
    ViewVolume view_;
    CellSight sight_;
};

// In the cell's light as it is now: trigger regions light cells as the player goes.
void Draw(const Voxel& v, const ChunkFaces& faces, const MXLMap& m,
          const std::vector<Entry>& entries) {
    Voxel::Batch batch(v);
    for (const Entry& e : entries) {
        const ChunkBox& b = faces.boxes[e.box].box;
        const int cell = IndexOfCell(m.width, {b.col, b.row});
        batch.Add(e.image, m.light_r[cell], m.light_g[cell], m.light_b[cell],
                  Voxel::BoxFace(static_cast<float>(b.col), b.top, static_cast<float>(b.row),
                                 b.height, Voxel::Frame(b.tex), e.face, e.piece.from,
                                 e.piece.to));
    }
}

// The faces of the level last drawn, kept while its map stays loaded.
ChunkFaces* CurrentFaces(const MXLMap& m) {
    static std::unique_ptr<ChunkFaces> faces;
    if (!faces || !faces->IsFor(m)) faces = std::make_unique<ChunkFaces>(m);
    return faces.get();
}

}  // namespace

CellSight renderChunk(Voxel& v, MXLMap* m, tPlayer& player, float /*ZF*/,
                      const std::function<void()>& behind, const std::vector<CellSpan>& solids,
                      const std::function<void(const CellSight&)>& first) {
    spr_portal_warp->Step();
    spr_portal_world->Step();
    glEnable(GL_DEPTH_TEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    const std::vector<int> cells = VisibleCells(*m, player);
    if (cells.empty()) {
        if (first) first({});
        if (behind) behind();
        return {};
    }
    glDisable(GL_LIGHTING);
    // The box renderer keeps the light of the last cell drawn, as if each cell had set it.
    const int last = cells.back();
    v.SetBlend(m->light_r[last], m->light_g[last], m->light_b[last]);

    ChunkFaces& faces = *CurrentFaces(*m);
    CellFrame frame(faces, *m, cells, solids);
    const std::vector<Entry> seeThrough = frame.SeeThrough();
    CellSight sight = frame.Sight();
    sight.see_through = !seeThrough.empty();
    const GLboolean blending = glIsEnabled(GL_BLEND), alphaTest = glIsEnabled(GL_ALPHA_TEST);
    if (first) {
        first(sight);
        glDisable(GL_LIGHTING);
    }
    // Opaque images need neither blending nor the alpha test, and without the alpha test
    // the rasteriser can drop hidden fragments before texturing them.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    Draw(v, faces, *m, frame.Opaque());
    if (blending) glEnable(GL_BLEND);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    if (behind && sight.above) {
        behind();
        glDisable(GL_LIGHTING);
    }
    Draw(v, faces, *m, seeThrough);
    return sight;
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

void RenderEnemies(tPlayer* p, const CellSight& sight, EnemyPass pass) {
    for (int i = 0; i < g_ecount; ++i) {
        if (!g_elist[i]) continue;
        if (pass != EnemyPass::kAll &&
            (pass == EnemyPass::kBeforeCells) != g_elist[i]->DrawnBeforeCells(sight))
            continue;
        g_elist[i]->Render(p, sight);
    }
}

void destroyEnemyList() {
    if (!g_elist) return;
    clearEnemyList();
    delete[] g_elist;
    g_elist = nullptr;
}
