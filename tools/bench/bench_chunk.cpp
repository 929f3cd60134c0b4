// bench_chunk: what the map cells cost per frame on the largest level.
//
// Run from the game's data folder under an X server (it switches the frame limit off):
//   xvfb-run -a -s "-screen 0 640x480x24" ../bench_chunk [frames]
//
// The player stands on the level's start cell and on its centre cell, looking in four
// directions each. For every view it draws the in-game 3D frame (projection, camera, alpha
// test, fog, blending as in play, then the cells) in several ways of submitting the same
// boxes and prints the median frame time against a frame that only clears and presents,
// the boxes per frame, the image batches, and how many pixels differ from drawing every
// box with Voxel::Draw. "by image" sorts the boxes by image, which changes what is seen
// through the translucent glass; the two diagnostics are not the game's picture.
#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/player.h"
#include "game/render.h"
#include "shell/config.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

namespace {

using Clock = std::chrono::steady_clock;

struct View {
    std::string name;
    float x, z, ry;
};

// One way of drawing the cells of a frame; the camera is set when it is called.
struct Method {
    const char* name;
    std::function<void(Voxel&, MXLMap&, tPlayer&)> draw;
};

std::vector<ChunkBox> PlannedBoxes(MXLMap& map, const tPlayer& player) {
    std::vector<ChunkBox> boxes;
    for (int index : VisibleCells(map, player)) AppendCellBoxes(map, index, boxes);
    return boxes;
}

// The frame set-up the chunk renderer shares in every method.
void Prologue() {
    spr_portal_warp->Step();
    spr_portal_world->Step();
    glEnable(GL_DEPTH_TEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glDisable(GL_LIGHTING);
}

// Every box on its own through the box renderer, as the cells are walked.
void PerBox(Voxel& v, MXLMap& map, tPlayer& player) {
    Prologue();
    for (const ChunkBox& b : PlannedBoxes(map, player)) {
        v.SetBlend(b.r, b.g, b.b);
        const float x = static_cast<float>(b.col), z = static_cast<float>(b.row);
        if (b.tex.sprite)
            v.Draw(x, b.top, z, b.tex.sprite, b.height);
        else if (b.tex.name)
            v.Draw(x, b.top, z, std::string(b.tex.name), b.height);
        else
            v.Draw(x, b.top, z, b.tex.index, b.height);
    }
}

void Runs(Voxel& v, MXLMap& map, tPlayer& player) {
    Prologue();
    DrawBoxRuns(v, PlannedBoxes(map, player));
}

auto TextureKey(const ChunkBox& b) {
    return std::make_tuple(b.tex.sprite, b.tex.name, b.tex.index);
}

// For comparison only: one batch per image, which changes what shows through glass.
void SortedInView(Voxel& v, MXLMap& map, tPlayer& player) {
    Prologue();
    std::vector<ChunkBox> boxes = PlannedBoxes(map, player);
    KeepInView(boxes);
    std::stable_sort(boxes.begin(), boxes.end(), [](const ChunkBox& a, const ChunkBox& b) {
        return TextureKey(a) < TextureKey(b);
    });
    DrawBoxRuns(v, boxes);
}

void Chosen(Voxel& v, MXLMap& map, tPlayer& player) { renderChunk(v, &map, player, 0.0f); }

// Diagnostics, not the game's picture. The chosen way into an 8 x 6 viewport: what is
// left is the cost of submitting the boxes, the rest of a frame is filling pixels.
void SubmitOnly(Voxel& v, MXLMap& map, tPlayer& player) {
    glViewport(0, 0, 8, 6);
    renderChunk(v, &map, player, 0.0f);
    glViewport(0, 0, 640, 480);
}

// The chosen way with the 32-unit floor and wall slabs cut to half a unit: the share of
// the fill spent on their deep sides, hidden in the ground behind the floors.
void ShallowSlabs(Voxel& v, MXLMap& map, tPlayer& player) {
    Prologue();
    std::vector<ChunkBox> boxes = PlannedBoxes(map, player);
    for (ChunkBox& b : boxes)
        if (b.height == 32) b.height = 0.5f;
    KeepInView(boxes);
    DrawBoxRuns(v, boxes);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

// The batches of DrawBoxRuns: a new one where the image or the light changes.
int Batches(const std::vector<ChunkBox>& boxes) {
    auto key = [](const ChunkBox& b) { return std::make_tuple(TextureKey(b), b.r, b.g, b.b); };
    int batches = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (i == 0 || key(boxes[i]) != key(boxes[i - 1])) ++batches;
    return batches;
}

class Bench {
   public:
    Bench(Engine& engine, Voxel& vx, MXLMap& map, tPlayer& player)
        : engine_(engine), vx_(vx), map_(map), player_(player) {}

    // The world part of the in-game frame up to the cells, as play sets it up.
    void Begin() {
        engine_.Update();
        engine_.go3D();
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        player_.SetViewPoint();
        glEnable(GL_FOG);
        vx_.SetBaseLighting(global_config.gamma / 100.0f);
    }

    // Median milliseconds of a frame (drawing, present and glFinish) of each way: an empty
    // frame first, then the methods. The ways take turns frame by frame, so that a busy
    // machine slows them all alike.
    std::vector<double> MediansInTurn(const std::vector<Method>& methods, int frames) {
        std::vector<std::function<void()>> bodies{[&] { engine_.Update(); }};
        for (const Method& m : methods)
            bodies.push_back([&] {
                Begin();
                m.draw(vx_, map_, player_);
            });
        std::vector<std::vector<double>> ms(bodies.size());
        for (int i = 0; i < frames + 10; ++i)
            for (size_t k = 0; k < bodies.size(); ++k) {
                const auto t0 = Clock::now();
                bodies[k]();
                engine_.Render();
                glFinish();
                const auto t1 = Clock::now();
                if (i >= 10)
                    ms[k].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        std::vector<double> medians;
        for (std::vector<double>& v : ms) medians.push_back(Median(v));
        return medians;
    }

    // The drawn frame with both portals on their first image, read back before presenting.
    std::vector<unsigned char> Pixels(const Method& m) {
        for (Sprite* s : {spr_portal_world, spr_portal_warp}) {
            s->current_image = 0;
            s->framecounter = 0;
        }
        Begin();
        m.draw(vx_, map_, player_);
        glFinish();
        std::vector<unsigned char> rgb(640 * 480 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        engine_.Render();
        return rgb;
    }

   private:
    Engine& engine_;
    Voxel& vx_;
    MXLMap& map_;
    tPlayer& player_;
};

int DifferentPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

// Loads every level and keeps the one with the most cells; returns its index.
int LoadLargestLevel(MXLMap& map) {
    int best = 0;
    long long bestCells = -1;
    for (size_t i = 0; i < Assets::nt_levels.size(); ++i) {
        map.Load(Assets::nt_levels[i]);
        const long long cells = static_cast<long long>(map.width) * map.height;
        if (cells > bestCells) {
            bestCells = cells;
            best = static_cast<int>(i);
        }
    }
    map.Load(Assets::nt_levels[best]);
    return best;
}

// The start cell (object code 0) and its heading; the map's first cell when it has none.
View StartView(const MXLMap& map) {
    for (int i = 0; i < map.numtiles; ++i)
        if (map.mapdata[i].o == 0)
            return {"start", static_cast<float>(i % map.width),
                    static_cast<float>(-(i / map.width)), static_cast<float>(map.mapdata[i].lo)};
    return {"start", 0, 0, 0};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed

    global_config.Load();
    Engine engine(640, 480, false);
    engine.GetRenderContext().setFramerateLimit(0);
    engine.ff_alpha = 0;
    Assets::LoadPack(global_config.pack_assets);
    Assets::LoadList(global_config.list_assets);
    spr_portal_world = new Sprite("WORLD_PORTAL", 8);
    spr_portal_warp = new Sprite("WARP_PORTAL", 8);
    Voxel vx;
    MXLMap map;
    const int level = LoadLargestLevel(map);
    tPlayer player;

    glShadeModel(GL_SMOOTH);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogf(GL_FOG_DENSITY, 0.1f);
    const GLfloat black[] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, black);

    const View start = StartView(map);
    const View centre{"centre", static_cast<float>(map.width / 2),
                      static_cast<float>(-(map.height / 2)), 0};
    std::vector<View> views;
    for (const View& v : {start, centre})
        for (int turn = 0; turn < 4; ++turn)
            views.push_back(
                {v.name + "+" + std::to_string(turn * 90), v.x, v.z, v.ry + turn * 90.0f});

    const std::vector<Method> methods = {
        {"per box (Voxel::Draw)", PerBox},           {"runs, all boxes", Runs},
        {"runs, in view volume (chosen)", Chosen},   {"by image, in view volume", SortedInView},
        {"diagnostic: submission only", SubmitOnly}, {"diagnostic: slabs 0.5 deep", ShallowSlabs},
    };

    std::printf("level %d \"%s\", %d x %d cells; %s; %d frames per figure\n", level,
                Assets::nt_levels[level].c_str(), map.width, map.height,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames);
    Bench bench(engine, vx, map, player);
    // Per method, its frame and its cells' share (frame - empty frame) in every view.
    std::vector<std::vector<double>> frame(methods.size()), cells(methods.size());
    std::vector<double> empties;
    for (const View& view : views) {
        player.x = view.x;
        player.z = view.z;
        player.y = 0;
        player.ry = view.ry;
        player.rx = 90;
        player.SetViewPoint();  // the view vector the visibility test reads

        const std::vector<ChunkBox> planned = PlannedBoxes(map, player);
        bench.Begin();
        std::vector<ChunkBox> inView = planned;
        KeepInView(inView);
        engine.Render();
        const std::vector<double> ms = bench.MediansInTurn(methods, frames);
        empties.push_back(ms[0]);
        std::printf(
            "view %-10s at (%.0f, %.0f): %zu cells drawn, %zu boxes (%d batches), "
            "%zu in the view volume (%d batches); empty frame %.2f ms\n",
            view.name.c_str(), view.x, -view.z, VisibleCells(map, player).size(), planned.size(),
            Batches(planned), inView.size(), Batches(inView), ms[0]);

        const std::vector<unsigned char> reference = bench.Pixels(methods[0]);
        for (size_t k = 0; k < methods.size(); ++k) {
            frame[k].push_back(ms[k + 1]);
            cells[k].push_back(ms[k + 1] - ms[0]);
            std::printf("  %-31s %7.2f ms  (cells %6.2f ms)  pixels differing: %d\n",
                        methods[k].name, ms[k + 1], ms[k + 1] - ms[0],
                        DifferentPixels(reference, bench.Pixels(methods[k])));
        }
    }

    std::printf("\nmedian over the views: empty frame %.2f ms; frame, and cells alone\n",
                Median(empties));
    for (size_t k = 0; k < methods.size(); ++k)
        std::printf("  %-31s %7.2f ms  %7.2f ms\n", methods[k].name, Median(frame[k]),
                    Median(cells[k]));
    return 0;
}
