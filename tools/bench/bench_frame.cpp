// bench_frame: what the whole in-game frame costs, in fixed views across every level.
//
// Run from the game's data folder under an X server (it switches the frame limit off):
//   cd build/gamedata && xvfb-run -a -s "-screen 0 640x480x24" ../bench_frame [frames]
// Mesa's software rasteriser runs on LP_NUM_THREADS threads: 2 unless the caller sets it,
// as on a two-core machine.
//
// Every level of the asset list is built as the game builds it. The player stands on the
// start cell, on the open cell nearest the level's middle and on the open cell farthest
// from the start, looking along the four axes; a grunt and a gargoyle stand ahead, bolts
// hang in the air before them over a flask and the golden key (the level's own actors and
// pickups are cleared away; its doors stay, closed), and the inventory holds a flask. In each
// view the ways of drawing take turns frame by frame (so a busy machine slows them alike),
// each timed frame right after an untimed one of its own way, and each prints its median time (drawing, present and glFinish) and the fragments its
// frame gives (GL_SAMPLES_PASSED):
//   bare frame     clear and present
//   empty frame    the engine's frame with nothing in it (Engine::Update, Engine::Render)
//   before         the frame as it used to be drawn: the sky first without depth, every
//                  box of the visible cells whole, in the order of the cells, the whole
//                  window, and the clear fade overlay drawn
//   faces          only the faces that can be seen, of the cells that nearer solid boxes
//                  (the closed doors' too) do not hide
//   sky behind     and the sky drawn behind the opaque faces
//   HUD clip       and the 3D view, and the weapon over it, kept off the rows the HUD
//                  strip covers
//   things first   and the doors, and the enemies whose poses blend to themselves, drawn
//                  before the cells' faces, whose fragments behind them are then dropped
//                  unshaded (unless glass is drawn among the cells)
//   game drawing   and no clear fade overlay: the game's own drawing, composed here
//   game frame     the frame the loop runs (RunFrame): the engine's update (events and
//                  clears, as in the bare frame) and InGameView with the player's and the
//                  world's updates
// (the doors are drawn as the game draws them now in every way, only what the eye can see,
// and the sprites too, only the bands of their frames that show)
// and how many pixels differ, in all and by more than one level in a colour: the cells of
// "faces" against every box drawn whole with the see-through ones last (where a cut face
// meets its neighbour, and where the fog and the texture of a cut face round the other way,
// by one level), that picture against every box in cell order (what now shows through
// glass), and each frame from "sky behind" on against the one before it (0: the same
// picture). The last line is `ratio R`: the median game frame over the views divided by
// the median bare frame.
#define GL_GLEXT_PROTOTYPES
#include <SFML/OpenGL.hpp>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/enemy.h"
#include "game/enemy_chasers.h"
#include "game/grid.h"
#include "game/door_split.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/config.h"
#include "shell/hud.h"
#include "shell/overlay.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"
#include "tools/bench/box_by_box.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pixels = std::vector<unsigned char>;

struct View {
    std::string name;
    int col, row;
    float ry;
};

// A way of drawing the composed frame.
struct Way {
    const char* name;
    bool faces, skyBehind, clip, thingsFirst, clearFade;
};

const Way kWays[] = {
    {"before", false, false, false, false, true},
    {"faces", true, false, false, false, true},
    {"sky behind", true, true, false, false, true},
    {"HUD clip", true, true, true, false, true},
    {"things first", true, true, true, true, true},
    {"game drawing", true, true, true, true, false},
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

// Pixels that differ at all, and by more than one level in a colour.
std::string Differing(const Pixels& a, const Pixels& b) {
    int any = 0, more = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
        any += most > 0;
        more += most > 1;
    }
    return std::to_string(any) + " (" + std::to_string(more) + ")";
}

// The frame's pixels, read after Render: under Xvfb the back buffer keeps the frame shown.
Pixels ReadFrame() {
    glFinish();
    Pixels rgb(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Cells the player can stand in: floors, with or without a ceiling, that no door uses.
bool Open(const _TSTile& c) {
    const bool floorKind = c.col == 0 || c.col == 5 || (c.col >= 13 && c.col <= 16);
    return floorKind && c.t >= 0 && !(c.hi >= 5 && c.hi <= 8);
}

// The start cell, the open cell nearest the middle and the open cell farthest from the
// start, each looking along the four axes.
std::vector<View> ViewsOf(const MXLMap& m) {
    int start = -1, middle = -1, farthest = -1;
    for (int i = 0; i < m.numtiles; ++i)
        if (m.mapdata[i].o == 0) start = i;
    auto dist2 = [&](int i, float col, float row) {
        const Cell c = CellOfIndex(m.width, i);
        const float dx = static_cast<float>(c.col) - col;
        const float dy = static_cast<float>(c.row) - row;
        return dx * dx + dy * dy;
    };
    for (int i = 0; i < m.numtiles; ++i) {
        if (!Open(m.mapdata[i])) continue;
        if (start < 0) start = i;
        if (middle < 0 || dist2(i, m.width / 2.0f, m.height / 2.0f) <
                              dist2(middle, m.width / 2.0f, m.height / 2.0f))
            middle = i;
    }
    const Cell first = CellOfIndex(m.width, start);
    const float sc = static_cast<float>(first.col), sr = static_cast<float>(first.row);
    for (int i = 0; i < m.numtiles; ++i)
        if (Open(m.mapdata[i]) && (farthest < 0 || dist2(i, sc, sr) > dist2(farthest, sc, sr)))
            farthest = i;
    std::vector<View> views;
    const std::pair<const char*, int> spots[] = {
        {"start", start}, {"middle", middle}, {"far", farthest}};
    for (const auto& spot : spots) {
        if (spot.second < 0) continue;
        const Cell at = CellOfIndex(m.width, spot.second);
        for (int turn = 0; turn < 4; ++turn)
            views.push_back({std::string(spot.first) + "+" + std::to_string(turn * 90), at.col,
                             at.row, turn * 90.0f});
    }
    return views;
}

class Bench {
   public:
    explicit Bench(ShellState& s) : s_(s), player_(*s.player), map_(*s.map) {}

    // Builds the level as the game does, under its fading overlay, until it is loaded.
    void BuildLevel(int level) {
        enemyCells_.clear();  // the level's build replaces the enemies placed on the last one
        map_.Load(Assets::GetLevel(level));
        current_map_index = level;
        for (int i = 0; i < 100 && !map_.isLoaded; ++i) InGameView(s_);
    }

    // The player on the view's cell, level, healthy; the enemies placed ahead back on
    // their cells.
    void Place(const View& v) {
        const PlanPoint corner = CellCorner({v.col, v.row});
        player_.x = corner.x;
        player_.z = corner.z;
        player_.y = static_cast<float>(
            FloorBase(map_.mapdata[IndexOfCell(map_.width, {v.col, v.row})].e));
        player_.ry = v.ry;
        player_.rx = 90;
        player_.grav = 0;
        player_.water_offset = 0;
        player_.bob_offset = 0;
        player_.hp = player_.st_maxhp;
        player_.hurt = 0;
        player_.fx_a = 0;
        player_.SetViewPoint();
        for (size_t i = 0; i < enemyCells_.size(); ++i) g_elist[i]->pos = enemyCells_[i];
    }

    // Instead of the level's own actors and pickups, a grunt and a gargoyle standing ahead
    // and bolts hanging in the air before them over a flask and the golden key, in the open
    // cells there.
    void PlaceActors() {
        clearEnemyList();
        enemyCells_.clear();
        delete g_tprojectiles;
        g_tprojectiles = new tProjectiles;
        delete g_tpickups;
        g_tpickups = new tPickups;
        const PlanPoint eye = CentreFromCorner(player_.x, player_.z);
        for (float d : {2.0f, 3.0f, 4.0f, 5.0f}) {
            const PlanPoint ahead{eye.x + d * player_.pvx, eye.z + d * player_.pvz};
            const Cell at = CellUnder(ahead.x, ahead.z);
            if (at.col < 0 || at.col >= map_.width || at.row < 0 || at.row >= map_.height) break;
            const _TSTile& cell = map_.mapdata[IndexOfCell(map_.width, at)];
            if (!Open(cell)) break;
            const float feet = static_cast<float>(FloorBase(cell.e));
            if (d == 3.0f || d == 5.0f) {
                // On the corner of that cell, in row space.
                const PlanPoint corner = CellCorner(at);
                enemyCells_.push_back(WorldToRowSpace(MXVector(corner.x, feet, corner.z)));
                const MXVector& spot = enemyCells_.back();
                if (d == 3.0f)
                    addEnemy(new Enemy(spot.x, spot.y, spot.z));
                else
                    addEnemy(new EnemyGargoyle(spot.x, spot.y, spot.z));
            } else {
                const MXVector spot = WorldToRowSpace(MXVector(ahead.x, feet, ahead.z));
                g_tpickups->Add(MakePickup(spot, d == 2.0f ? 3 : 16));
                g_tprojectiles->Add(new t_projectile(spot + MXVector(0, 1.5f, 0), MXVector(), 0,
                                                     10, 0.2f, 1 << 30,
                                                     new Sprite("SHOT_PLAYER_ICEBOLT", 3)));
            }
        }
    }

    // Every animation on its first image, so that two frames drawn alike look alike.
    void RewindAnimations() {
        std::vector<Sprite*> sprites{spr_portal_world, spr_portal_warp};
        for (t_projectile* p : g_tprojectiles->ls_p) sprites.push_back(p->sprite);
        for (int i = 0; i < g_ecount; ++i) sprites.push_back(g_elist[i]->spr);
        for (Sprite* sprite : sprites) {
            sprite->current_image = 0;
            sprite->framecounter = 0;
        }
    }

    void BareFrame() {
        s_.engine->Update();
        s_.engine->GetRenderContext().display();
    }

    void EmptyFrame() {
        s_.engine->Update();
        s_.engine->Render();
    }

    // The in-game frame drawn one way, without the updates: the world stays as placed.
    void Composed(const Way& way) {
        Engine& engine = *s_.engine;
        engine.Update();
        glDisable(GL_DEPTH_TEST);  // as the frame loop leaves it for every screen
        engine.go3D();
        if (way.clip) ClipAboveHudStrip(*s_.spr_hud, engine);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        player_.SetViewPoint();
        player_.HudTexts();
        const CellSight sight = World(way);
        player_.SetViewPoint();
        RenderEnemies(&player_, sight, way.thingsFirst ? EnemyPass::kAfterCells : EnemyPass::kAll);
        if (!way.thingsFirst || sight.see_through)
            for (Door_Split* door : list_doors) door->Render(sight);
        g_tprojectiles->Render(sight);
        g_tpickups->Render(sight);
        engine.go2D();
        glDisable(GL_LIGHTING);
        player_.RenderWeapon();
        s_.spr_crosshair->Draw(315, 195);
        glDisable(GL_SCISSOR_TEST);
        DrawHudStrip(*s_.spr_hud);
        g_tinvent->Draw();
        if (way.clearFade) DrawOverlay(0, 0, 0, 0);
        engine.Render();
    }

    // The sky and the cells, one way; what the cells hide (nothing when drawn box by box).
    // The doors hide what lies behind them only when they are drawn after.
    CellSight World(const Way& way, bool doorsAfter = true) {
        if (!way.skyBehind) DrawSky(s_);
        glEnable(GL_FOG);
        s_.vx->SetBaseLighting(global_config.gamma / 100.0f);
        std::vector<CellSpan> doorSolids;
        if (doorsAfter)
            for (const Door_Split* door : list_doors) door->Solids(map_, doorSolids);
        if (way.faces)
            return renderChunk(
                *s_.vx, &map_, player_, 0.0f,
                way.skyBehind ? std::function<void()>([this] { DrawSky(s_); }) : nullptr,
                doorSolids,
                way.thingsFirst ? [this](const CellSight& sight) {
                    if (!sight.see_through)
                        for (Door_Split* door : list_doors) door->Render(sight);
                    RenderEnemies(&player_, sight, EnemyPass::kBeforeCells);
                } : std::function<void(const CellSight&)>());
        DrawBoxByBox(*s_.vx, map_, player_, false);
        return {};
    }

    // Only the sky and the cells: faces, or every box whole (see-through ones last or not).
    Pixels WorldPicture(int how) {
        RewindAnimations();
        s_.engine->Update();
        s_.engine->go3D();
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        player_.SetViewPoint();
        if (how == 0) {
            World(kWays[2], false);
        } else {
            DrawSky(s_);
            glEnable(GL_FOG);
            s_.vx->SetBaseLighting(global_config.gamma / 100.0f);
            DrawBoxByBox(*s_.vx, map_, player_, how == 1);
        }
        Pixels p = ReadFrame();
        s_.engine->Render();
        return p;
    }

    Pixels FramePicture(const Way& way) {
        RewindAnimations();
        Composed(way);
        return ReadFrame();
    }

    // Fragments the body's frame shades, and those that pass the depth test.
    static std::pair<GLuint, GLuint> Fragments(const std::function<void()>& body) {
        GLuint queries[2], shaded = 0, passed = 0;
        glGenQueries(2, queries);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
        glBeginQuery(GL_SAMPLES_PASSED, queries[1]);
        body();
        glEndQuery(GL_SAMPLES_PASSED);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &shaded);
        glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &passed);
        glDeleteQueries(2, queries);
        return {shaded, passed};
    }

    // The median wall and processor milliseconds (all threads: the rasteriser's too) of
    // each body's frames, taking turns frame by frame. Each timed frame follows an untimed
    // one of its own body, so that what a frame leaves behind (the server's copy of the
    // picture presented, caches, the rasteriser's threads) falls on a frame of its own kind
    // and not on its neighbour's. `before` runs ahead of each frame.
    struct Times {
        std::vector<double> wall, cpu;
    };
    static Times Medians(const std::vector<std::function<void()>>& bodies,
                         const std::function<void()>& before, int frames) {
        std::vector<std::vector<double>> wall(bodies.size()), cpu(bodies.size());
        for (int i = 0; i < frames + 5; ++i)
            for (size_t k = 0; k < bodies.size(); ++k) {
                before();
                bodies[k]();
                glFinish();
                before();
                const auto t0 = Clock::now();
                const double c0 = CpuMs();
                bodies[k]();
                glFinish();
                const double c1 = CpuMs();
                const auto t1 = Clock::now();
                if (i < 5) continue;
                wall[k].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                cpu[k].push_back(c1 - c0);
            }
        Times t;
        for (size_t k = 0; k < bodies.size(); ++k) {
            t.wall.push_back(Median(wall[k]));
            t.cpu.push_back(Median(cpu[k]));
        }
        return t;
    }

    static double CpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }

   private:
    ShellState& s_;
    tPlayer& player_;
    MXLMap& map_;
    std::vector<MXVector> enemyCells_;  // where each enemy of the list stands
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed
    setenv("LP_NUM_THREADS", "2", 0);

    StillInput still;
    SetInputSource(&still);
    ShellState s;
    StartUp(s);
    s.engine->GetRenderContext().setFramerateLimit(0);
    s.engine->ff_phase = 0;
    s.engine->ff_alpha = 0;
    s.gamestarted = true;
    stateMainMenu = false;
    // The frame loop copies the settings' switches into the registry every frame: off for
    // the run, and put back before the settings are written at the end.
    const bool music = global_config.music, sound = global_config.sound;
    global_config.music = global_config.sound = false;
    CopySettingsToAssets();

    std::printf("%s, LP_NUM_THREADS=%s, %d frames per figure\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                std::getenv("LP_NUM_THREADS"), frames);
    g_tinvent->Add(MakeItem(POTION_BOTTLE));
    Bench bench(s);
    std::vector<std::string> names{"bare frame", "empty frame"};
    for (const Way& w : kWays) names.push_back(w.name);
    names.push_back("game frame");
    const size_t kBefore = 2, kGame = names.size() - 1;
    std::string header = "               ";
    for (const std::string& n : names) header += " " + std::string(13 - n.size(), ' ') + n;

    // Per way, one figure per view.
    std::vector<std::vector<double>> wall(names.size()), cpu(names.size()),
        shaded(names.size()), passed(names.size());
    int views = 0;
    for (size_t level = 0; level < Assets::nt_levels.size(); ++level) {
        bench.BuildLevel(static_cast<int>(level));
        std::printf("\nlevel %zu \"%s\", %d x %d cells\n%s\n", level,
                    Assets::nt_levels[level].c_str(), s.map->width, s.map->height,
                    header.c_str());
        for (const View& view : ViewsOf(*s.map)) {
            ++views;
            bench.Place(view);
            bench.PlaceActors();
            std::vector<std::function<void()>> bodies{[&] { bench.BareFrame(); },
                                                      [&] { bench.EmptyFrame(); }};
            for (const Way& w : kWays) bodies.push_back([&bench, &w] { bench.Composed(w); });
            bodies.push_back([&] { RunFrame(s); });
            const Bench::Times t = Bench::Medians(bodies, [&] { bench.Place(view); }, frames);
            std::vector<std::pair<GLuint, GLuint>> f;
            for (const auto& body : bodies) {
                bench.Place(view);
                f.push_back(Bench::Fragments(body));
            }
            auto row = [&](const char* label, const std::function<double(size_t)>& value,
                           std::vector<std::vector<double>>& into) {
                std::printf("  %-13s", label);
                for (size_t k = 0; k < bodies.size(); ++k) {
                    into[k].push_back(value(k));
                    std::printf(" %13.2f", value(k));
                }
                std::printf("\n");
            };
            std::printf("view %s at (%d, %d), %d enemies, %zu bolts, %zu pickups, %zu doors\n",
                        view.name.c_str(), view.col, view.row, g_ecount,
                        g_tprojectiles->ls_p.size(), g_tpickups->ls_p.size(), list_doors.size());
            row("wall ms", [&](size_t k) { return t.wall[k]; }, wall);
            row("cpu ms", [&](size_t k) { return t.cpu[k]; }, cpu);
            row("shaded M", [&](size_t k) { return f[k].first / 1e6; }, shaded);
            row("passed M", [&](size_t k) { return f[k].second / 1e6; }, passed);

            bench.Place(view);
            const Pixels faces = bench.WorldPicture(0), lastSeeThrough = bench.WorldPicture(1),
                         cellOrder = bench.WorldPicture(2);
            std::vector<Pixels> shots;
            for (const Way& w : kWays) shots.push_back(bench.FramePicture(w));
            std::printf("  pixels differing (by more than one level): faces %s, through glass "
                        "%s; sky behind %s, HUD clip %s, things first %s, no clear fade %s\n",
                        Differing(faces, lastSeeThrough).c_str(),
                        Differing(lastSeeThrough, cellOrder).c_str(),
                        Differing(shots[1], shots[2]).c_str(), Differing(shots[2], shots[3]).c_str(),
                        Differing(shots[3], shots[4]).c_str(), Differing(shots[4], shots[5]).c_str());
        }
    }

    std::printf("\nmedian over %d views, and the slowest view\n", views);
    std::printf("  %-13s %9s %9s %9s %9s %9s\n", "", "wall ms", "slowest", "cpu ms", "shaded M",
                "passed M");
    for (size_t k = 0; k < names.size(); ++k)
        std::printf("  %-13s %9.2f %9.2f %9.2f %9.2f %9.2f\n", names[k].c_str(), Median(wall[k]),
                    *std::max_element(wall[k].begin(), wall[k].end()), Median(cpu[k]),
                    Median(shaded[k]), Median(passed[k]));
    std::printf("ratio before %.1f, cpu %.1f; the game's cpu %.1f\n",
                Median(wall[kBefore]) / Median(wall[0]), Median(cpu[kBefore]) / Median(cpu[0]),
                Median(cpu[kGame]) / Median(cpu[0]));
    std::printf("ratio %.1f\n", Median(wall[kGame]) / Median(wall[0]));
    SetInputSource(nullptr);
    global_config.music = music;
    global_config.sound = sound;
    ShutDown(s);
    return 0;
}
