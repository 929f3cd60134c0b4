// The chunk renderer: which cells it scans and draws around the player, which boxes each
// cell kind draws, which parts of their faces can be seen, and that drawing only those
// gives the picture of drawing every box whole with the box renderer.
#define GL_GLEXT_PROTOTYPES
#include "game/render.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/door_hidden.h"
#include "game/player.h"
#include "draw_fixture.h"
#include "enemy_fixture.h"
#include "game/item/pickup.h"
#include "play_fixture.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "talmoor/engine/Sprite.h"
#include "tools/bench/box_by_box.h"

namespace {

// The player facing along (vx, vz) in the x/z plane, level: PointInView then keeps the
// points on the side of the line through (x - 0.5, z + 0.5) that the view vector points to.
void Face(tPlayer& p, float x, float z, float vx, float vz) {
    p.x = x;
    p.z = z;
    p.pvx = vx;
    p.pvy = 0;
    p.pvz = vz;
}

// Stand-ins for the portal sprites while a test runs.
class ScopedPortals {
   public:
    ScopedPortals(Sprite* world, Sprite* warp) : world_(spr_portal_world), warp_(spr_portal_warp) {
        spr_portal_world = world;
        spr_portal_warp = warp;
    }
    ~ScopedPortals() {
        spr_portal_world = world_;
        spr_portal_warp = warp_;
    }

   private:
    Sprite* world_;
    Sprite* warp_;
};

std::string Describe(const BoxTexture& t) {
    if (t.sprite == spr_portal_world) return "world";
    if (t.sprite == spr_portal_warp) return "warp";
    if (t.name) return t.name;
    return "t" + std::to_string(t.index);
}

// "top height texture" of each box, in drawing order.
std::vector<std::string> Describe(const std::vector<ChunkBox>& boxes) {
    std::vector<std::string> out;
    for (const ChunkBox& b : boxes) {
        char text[64];
        std::snprintf(text, sizeof text, "%g %g ", b.top, b.height);
        out.push_back(text + Describe(b.tex));
    }
    return out;
}

using Strings = std::vector<std::string>;

class ChunkTest : public ::testing::Test {
   protected:
    PlayerImages images;
    ScriptedInput input;
    tPlayer player;
    TempDir dir;
    MXLMap map;
    Sprite world, warp;
    ScopedPortals portals{&world, &warp};

    void Load(const GridMap& grid) { grid.LoadInto(map, dir, "chunk.map"); }

    static GridMap Floor(int width, int height) {
        return GridMap(Strings(height, std::string(width, '.')));
    }
};

TEST_F(ChunkTest, WindowReachesTwentyCellsBackAndNineteenOnCutAtTheEdges) {
    struct Case {
        int width, height;
        float x, z;
        int first_col, end_col, first_row, end_row;
    };
    const Case cases[] = {
        {100, 100, 3, -50, 0, 23, 30, 70},  // columns 0 to 22, rows 30 to 69
        {100, 100, 50, -3, 30, 70, 0, 23},
        {100, 100, 95, -95, 75, 100, 75, 100},    // the last column and row included
        {100, 100, 3.9f, -50.9f, 0, 23, 30, 70},  // the corner truncates, not the centre
        {20, 20, 0, 0, 0, 20, 0, 20},             // a small map is scanned whole
        {20, 20, 19, -19, 0, 20, 0, 20},
        {100, 100, -0.5f, 0.5f, 0, 20, 0, 20},  // -0.5 truncates to column 0
    };
    for (const Case& c : cases) {
        Load(Floor(c.width, c.height));
        const ChunkWindow w = ViewWindow(map, c.x, c.z);
        SCOPED_TRACE("player at " + std::to_string(c.x) + ", " + std::to_string(c.z));
        EXPECT_EQ(w.first_col, c.first_col);
        EXPECT_EQ(w.end_col, c.end_col);
        EXPECT_EQ(w.first_row, c.first_row);
        EXPECT_EQ(w.end_row, c.end_row);
    }
}

TEST_F(ChunkTest, PlayersFarOffTheGridScanNothingAndNothingOutsideTheGrid) {
    Load(Floor(10, 8));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, z;
        bool any;
    };
    const Case cases[] = {
        {29, -3, true},   // 19 columns past the last: the last column is still scanned
        {30, -3, false},  // 20 past: nothing
        {3, -27, true},     {3, -28, false},    {-19, -3, true},  // column 0 is the last of the
                                                                  // window
        {-20, -3, false},   {3, 20, false},                       // rows before the first
        {1e9f, -3, false},  {-1e9f, -3, false}, {3, -1e30f, false}, {inf, -inf, false},
        {-inf, inf, false}, {nan, nan, false},  // the window is at (0, 0), but no corner passes a
                                                // test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player at " + std::to_string(c.x) + ", " + std::to_string(c.z));
        // Facing both ways in turn: between them every cell of the window is in view.
        std::set<int> seen;
        for (float v : {1.0f, -1.0f}) {
            Face(player, c.x, c.z, v, 0);
            for (int index : VisibleCells(map, player)) seen.insert(index);
        }
        EXPECT_EQ(!seen.empty(), c.any);
        for (int index : seen) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, map.numtiles);
        }
    }

    MXLMap empty;
    Face(player, 0, 0, 1, 0);
    EXPECT_TRUE(VisibleCells(empty, player).empty());
}

TEST_F(ChunkTest, CellsInFrontOrWithinThreeUnitsAreDrawnRowsFirst) {
    Load(Floor(30, 30));
    // At the corner (10, -10) looking toward lower columns: in view are the corners at
    // column 9.5 and below; behind, only those closer than 3 units count.
    Face(player, 10, -10, -1, 0);
    const std::vector<int> cells = VisibleCells(map, player);
    const std::set<int> drawn(cells.begin(), cells.end());
    struct Case {
        int col, row;
        bool drawn;
    };
    const Case cases[] = {
        {9, 29, true},                    // in front, far to the side
        {0, 0, true},    {10, 10, true},  // behind: the player's own corner
        {12, 10, true},                   // behind, squared distance 4
        {12, 12, true},                   // 8
        {13, 10, false},                  // exactly 9
        {13, 11, false},                  // 10
        {10, 13, false},                  // 9
        {29, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawn.count(c.row * 30 + c.col) > 0, c.drawn)
            << "cell " << c.col << ", " << c.row;
    EXPECT_EQ(cells.size(), 30u * 10 + 15);  // columns 0 to 9, and 15 corners behind
    for (size_t i = 1; i < cells.size(); ++i) EXPECT_LT(cells[i - 1], cells[i]);
}

TEST_F(ChunkTest, EachKindDrawsItsBoxes) {
    // One cell with image 4 and elevation 34: floor base 2.
    struct Case {
        int col;
        Strings boxes;
    };
    const Case cases[] = {
        {0, {"2 32 t4"}},
        {1, {"8 32 t4"}},
        {2, {"2 32 t4"}},
        {3, {"1.9 10 WATER"}},
        {4, {"1.9 10 LAVA"}},
        {5, {"2 32 t4", "8 1 t4"}},
        {6, {"6 10 t5", "7 1 t4"}},
        {7, {"1.9 10 WATER", "8 1 t4"}},
        {8, {"1.9 10 LAVA", "8 1 t4"}},
        {9, {}},
        {10, {"7 10 world"}},
        {11, {"7 10 warp"}},
        {12, {}},
        {13, {"2 32 t4", "9 1 t4"}},
        {14, {"2 32 t4", "10 1 t4"}},
        {15, {"2 32 t4", "11 1 t4"}},
        {16, {"2 32 t4", "12 1 t4"}},
        {17, {"2 32 t4", "8 1 t4", "7 5 GLASS1"}},
        {18, {}},
        {-1, {}},
        {1000, {}},
    };
    for (const Case& c : cases) {
        GridMap grid = Floor(1, 1);
        grid.at(0, 0) = _TSTile{4, 5, 34, -1, 0, 0, c.col};
        Load(grid);
        std::vector<ChunkBox> boxes;
        AppendCellBoxes(map, 0, boxes);
        EXPECT_EQ(Describe(boxes), c.boxes) << "kind " << c.col;
    }
}

TEST_F(ChunkTest, CellsWithoutAnImageDrawOnlyTheirPortals) {
    for (int kind = -1; kind <= 18; ++kind) {
        GridMap grid = Floor(1, 1);
        grid.at(0, 0) = _TSTile{-1, 5, 32, -1, 0, 0, kind};
        Load(grid);
        std::vector<ChunkBox> boxes;
        AppendCellBoxes(map, 0, boxes);
        const Strings want = kind == 10   ? Strings{"5 10 world"}
                             : kind == 11 ? Strings{"5 10 warp"}
                                          : Strings{};
        EXPECT_EQ(Describe(boxes), want) << "kind " << kind;
    }
}

TEST_F(ChunkTest, FloorBaseComesFromTheElevationWithinItsRange) {
    struct Case {
        int e;
        float floorTop;
    };
    const Case cases[] = {{0, -32}, {32, 0},      {64, 32},    {-1, 0},
                          {65, 0},  {INT_MIN, 0}, {INT_MAX, 0}};
    for (const Case& c : cases) {
        GridMap grid = Floor(1, 1);
        grid.at(0, 0).e = c.e;
        Load(grid);
        std::vector<ChunkBox> boxes;
        AppendCellBoxes(map, 0, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FLOAT_EQ(boxes[0].top, c.floorTop) << "e " << c.e;
    }
}

TEST_F(ChunkTest, LedgeOnTheLastImageIndexDoesNotOverflow) {
    GridMap grid = Floor(1, 1);
    grid.at(0, 0) = _TSTile{INT_MAX, 5, 32, -1, 0, 0, 6};
    Load(grid);
    std::vector<ChunkBox> boxes;
    AppendCellBoxes(map, 0, boxes);
    // Any index past the registry draws image 0, so the body keeps the out-of-range index.
    EXPECT_EQ(Describe(boxes),
              (Strings{"4 10 t" + std::to_string(INT_MAX), "5 1 t" + std::to_string(INT_MAX)}));
}

TEST_F(ChunkTest, BoxesCarryTheirCellAndItsLight) {
    GridMap grid = Floor(3, 2);
    grid.at(2, 1).col = 5;
    Load(grid);
    map.light_r[5] = 0.25f;
    map.light_g[5] = 0.5f;
    map.light_b[5] = 0.75f;
    std::vector<ChunkBox> boxes;
    AppendCellBoxes(map, 5, boxes);
    ASSERT_EQ(boxes.size(), 2u);
    for (const ChunkBox& b : boxes) {
        EXPECT_EQ(b.col, 2);
        EXPECT_EQ(b.row, 1);
        EXPECT_FLOAT_EQ(b.r, 0.25f);
        EXPECT_FLOAT_EQ(b.g, 0.5f);
        EXPECT_FLOAT_EQ(b.b, 0.75f);
    }
}

// Pictures a test registers, each two colours wide and `frames` times two pixels across;
// removed from the registry again when the test ends.
class Pictures {
   public:
    explicit Pictures(const TempDir& dir) : dir_(dir) {}
    ~Pictures() {
        for (const std::string& ident : added_) RemoveImage(ident);
    }
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // Returns the picture's image index.
    int Add(const std::string& ident, sf::Color a, sf::Color b, int frames = 1) {
        sf::Image img;
        img.create(2 * frames, 2, a);
        for (int f = 0; f < frames; ++f) {
            img.setPixel(2 * f + 1, 0, b);
            img.setPixel(2 * f, 1, b);
        }
        const std::string file = dir_.file(ident + ".png");
        EXPECT_TRUE(img.saveToFile(file));
        Assets::AddImage(file, ident);
        added_.push_back(ident);
        return static_cast<int>(Assets::nt_images.size()) - 1;
    }

   private:
    const TempDir& dir_;
    std::vector<std::string> added_;
};

// The faces worked out for a level: which boxes hide what, and which parts of each face
// are left to be seen. Images only in memory: no window needed.
class ChunkFacesTest : public ::testing::Test {
   protected:
    TempDir dir;
    ScopedChdir cwd{dir.path()};  // the log of an image looked up in vain stays in the folder
    ScopedImages terrain{{"terrain"}};
    Pictures pictures{dir};
    MXLMap map;
    int stone = pictures.Add("stone", sf::Color(200, 40, 40), sf::Color(120, 20, 20));

    void SetUp() override {
        pictures.Add("WATER", sf::Color(30, 90, 220), sf::Color(60, 160, 240));
        pictures.Add("GLASS1", sf::Color(180, 220, 240, 90), sf::Color(40, 40, 40));
    }

    // "from to" of each uncovered piece of one face of box `box` of the cell.
    static Strings Pieces(ChunkFaces& faces, int cell, int box, Voxel::Face face) {
        const ChunkFaces::Range range = faces.Cell(cell);
        const ChunkFaces::Box& b = faces.boxes.at(range.first + box);
        Strings out;
        for (uint32_t i = b.first[face]; i < b.first[face + 1]; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, "%g %g", faces.pieces[i].from, faces.pieces[i].to);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(ChunkFacesTest, OnlySolidBoxesCoverAndSidesAreCutToWhatIsLeft) {
    // Row 0: a wall, floors at 0 and 2 above it, a floor with a ceiling, water.
    // Row 1: a ledge, a glass window between two floors with ceilings, a floor at the edge.
    GridMap grid({"#..._~", "L.|.._"});
    grid.at(2, 0).e = 34;  // base 2
    grid.at(3, 0).col = 5;
    grid.at(1, 1).col = 5;
    grid.at(3, 1).col = 5;
    grid.at(4, 0).col = 0;
    grid.at(5, 1).col = 0;
    for (_TSTile& c : grid.cells) c.t = stone;
    grid.LoadInto(map, dir, "faces.map");
    ChunkFaces faces(map);
    auto cell = [&](int col, int row) { return row * map.width + col; };
    using V = Voxel;
    struct Case {
        const char* what;
        int col, row, box;
        Voxel::Face face;
        Strings pieces;
    };
    const Case cases[] = {
        {"wall above the floor beside it", 0, 0, 0, V::kSideX1, {"0 6"}},
        {"wall at the map's edge", 0, 0, 0, V::kSideX, {"-26 6"}},
        {"wall beside the ledge below it", 0, 0, 0, V::kSideZ, {"-26 -6", "5 6"}},
        {"floor beside the wall, below it", 1, 0, 0, V::kSideX, {"-32 -26"}},
        {"floor beside a floor 2 higher", 1, 0, 0, V::kSideX1, {"-32 -30"}},
        {"raised floor above the lower one", 2, 0, 0, V::kSideX, {"0 2"}},
        {"raised floor beside a floor with ceiling", 2, 0, 0, V::kSideX1, {"0 2"}},
        {"floor's top under its own ceiling", 3, 0, 0, V::kTop, {"-32 0"}},
        {"ceiling beside an open floor", 3, 0, 1, V::kSideX1, {"5 6"}},
        {"ceiling beside a ceiling", 3, 0, 1, V::kSideZ, {}},
        {"floor beside water, a rim above it", 4, 0, 0, V::kSideX1, {"-32 -10.1", "-0.1 0"}},
        {"water beside the floor", 5, 0, 0, V::kSideX, {}},
        {"ledge body under its cap", 0, 1, 0, V::kTop, {}},
        {"ledge cap on its body", 0, 1, 1, V::kBottom, {}},
        {"ledge cap's top", 0, 1, 1, V::kTop, {"4 5"}},
        {"glass between floor and ceiling: top", 2, 1, 2, V::kTop, {}},
        {"glass between floor and ceiling: bottom", 2, 1, 2, V::kBottom, {}},
        {"glass beside a floor with ceiling", 2, 1, 2, V::kSideX, {"0 5"}},
        {"floor's top under glass", 2, 1, 0, V::kTop, {"-32 0"}},
        {"ceiling beside the glass cell's ceiling", 1, 1, 1, V::kSideX1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(faces, cell(c.col, c.row), c.box, c.face), c.pieces) << c.what;

    const ChunkFaces::Range glass = faces.Cell(cell(2, 1));
    ASSERT_EQ(glass.end - glass.first, 3u);
    EXPECT_TRUE(faces.boxes[glass.first].solid);
    EXPECT_FALSE(faces.boxes[glass.first + 2].solid);
    EXPECT_EQ(faces.boxes[glass.first + 2].image, Assets::GetImage("GLASS1"));
}

TEST_F(ChunkFacesTest, AnUnregisteredImageHidesNothingAndIsLookedUpWhenDrawn) {
    GridMap grid({"~."});
    for (_TSTile& c : grid.cells) c.t = stone;
    grid.LoadInto(map, dir, "faces.map");
    RemoveImage("WATER");
    testing::internal::CaptureStderr();
    ChunkFaces faces(map);
    const ChunkFaces::Range water = faces.Cell(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no report yet
    EXPECT_FALSE(faces.boxes[water.first].solid);
    EXPECT_EQ(faces.boxes[water.first].image, nullptr);
    EXPECT_EQ(Pieces(faces, 1, 0, Voxel::kSideX), (Strings{"-32 0"}));
}

TEST_F(ChunkFacesTest, AreForOneLoadOfOneMap) {
    GridMap grid({".."});
    grid.LoadInto(map, dir, "faces.map");
    ChunkFaces faces(map);
    MXLMap other;
    grid.LoadInto(other, dir, "other.map");
    EXPECT_TRUE(faces.IsFor(map));
    EXPECT_FALSE(faces.IsFor(other));
    grid.LoadInto(map, dir, "faces.map");
    EXPECT_FALSE(faces.IsFor(map));
}

// The chunk renderer drawing in a real window, with images of distinct colours.
class ChunkDrawTest : public DrawTest {
   protected:
    std::unique_ptr<Voxel> vx;
    std::unique_ptr<Sprite> world, warp;
    std::unique_ptr<ScopedPortals> portals;
    MXLMap map;

    void SetUp() override {
        DrawTest::SetUp();
        vx = std::make_unique<Voxel>();
    }
    void TearDown() override {
        portals.reset();
        world.reset();
        warp.reset();
        vx.reset();
        DrawTest::TearDown();
    }

    Pictures pictures{dir};

    int AddPicture(const std::string& ident, sf::Color a, sf::Color b, int frames = 1) {
        return pictures.Add(ident, a, b, frames);
    }

    // The glass and the portal sprites, made as the shell makes them.
    void AddGlassAndPortals() {
        AddPicture("GLASS1", sf::Color(180, 220, 240, 90), sf::Color(40, 40, 40, 255));
        AddPicture("WORLD_PORTAL", sf::Color(0, 60, 200), sf::Color(200, 240, 255), 8);
        AddPicture("WARP_PORTAL", sf::Color(120, 0, 160), sf::Color(180, 255, 200), 8);
        world = std::make_unique<Sprite>("WORLD_PORTAL", 8);
        warp = std::make_unique<Sprite>("WARP_PORTAL", 8);
        portals = std::make_unique<ScopedPortals>(world.get(), warp.get());
    }

    // Every cell kind on an 8 by 6 map, with images of their own and differing floors and
    // light; the portal sprites made as the shell makes them.
    void MakeLevel() {
        const int stone = AddPicture("stone", sf::Color(200, 40, 40), sf::Color(120, 20, 20));
        const int moss = AddPicture("moss", sf::Color(40, 200, 40), sf::Color(20, 120, 20));
        AddPicture("moss_body", sf::Color(40, 40, 200), sf::Color(20, 20, 120));
        AddPicture("WATER", sf::Color(30, 90, 220), sf::Color(60, 160, 240));
        AddPicture("LAVA", sf::Color(250, 120, 0), sf::Color(250, 220, 60));
        AddGlassAndPortals();

        GridMap grid({
            "########",
            "#..~^|L#",
            "#XT.D..#",
            "#......#",
            "#....L|#",
            "########",
        });
        const int kinds[] = {5, 7, 8, 13, 14, 15, 16, 9, 12};
        for (int i = 0; i < 9; ++i) grid.at(1 + i % 6, 3 + i / 6).col = kinds[i];
        for (int row = 0; row < grid.height; ++row)
            for (int col = 0; col < grid.width; ++col) {
                _TSTile& c = grid.at(col, row);
                c.t = (c.col == 6) ? moss : ((col + row) % 2 ? stone : moss);
                c.e = 31 + (col * 3 + row) % 4;
                c.l = 4 + (col + 2 * row) % 7;
            }
        grid.LoadInto(map, dir, "level.map");
        // Beyond the south edge, looking north over the whole map.
        Face(*player, 4, 12, 0, -1);
    }

    std::map<std::string, int> cellPictures;  // registered by MakeGrid, by name

    // A map of the test's own from `rows` (as GridMap reads them), under ceilings where
    // asked; the player in it, level. Every cell has its own picture, so each shows where
    // it is.
    void MakeGrid(const std::vector<std::string>& rows, bool ceilings) {
        GridMap grid(rows);
        for (int col = 0; col < grid.width; ++col)
            for (int row = 0; row < grid.height; ++row) {
                _TSTile& c = grid.at(col, row);
                const auto shade = static_cast<sf::Uint8>(60 + 17 * col + 20 * row);
                const std::string name = "cell" + std::to_string(col) + "_" + std::to_string(row);
                if (!cellPictures.count(name))
                    cellPictures[name] = AddPicture(name, sf::Color(shade, 200 - shade / 2, 40),
                                                    sf::Color(shade / 2, 100, 80));
                c.t = cellPictures[name];
                if (ceilings && c.col == 0) c.col = 5;
                c.l = 8;
            }
        if (!portals) AddGlassAndPortals();
        grid.LoadInto(map, dir, "grid.map");
        player->y = 0;
        player->rx = 90;
    }

    // A corridor of floors from column 1 to 5 between walls, with or without a window in
    // column 3.
    void MakeCorridor(bool ceilings, bool window) {
        MakeGrid({"#######", window ? "#..|..#" : "#.....#", "#######"}, ceilings);
    }

    // Two rooms of 4 by 3 cells, parted by a wall with a window in its middle row.
    void MakeRooms(bool ceilings) {
        MakeGrid({"###########",
                  "#....#....#",
                  "#....|....#",
                  "#....#....#",
                  "###########"},
                 ceilings);
    }

    // What the chunk renderer finds it can leave out in the player's own camera.
    CellSight SightNow() {
        BeginFrame(true);
        const ViewVolume view;
        ChunkFaces faces(map);
        CellSight sight = UnhiddenCells(faces, map, VisibleCells(map, *player), view);
        engine->Render();
        return sight;
    }

    static bool Shown(const CellSight& sight, int index) {
        return std::find(sight.cells.begin(), sight.cells.end(), index) != sight.cells.end();
    }

    // The frame's state in play up to the cells, with the camera high above the south edge
    // (or, with `eye`, the player's own camera).
    void BeginFrame(bool eye = false) {
        for (Sprite* s : {world.get(), warp.get()}) {
            s->current_image = 0;
            s->framecounter = 0;
        }
        engine->Update();
        engine->go3D();
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (eye)
            player->SetViewPoint();
        else
            gluLookAt(4, 16, -1, 4, 0, -2.5, 0, 0, -1);
        vx->SetBaseLighting(0.9f);
    }

    // The frame that `draw` gives, and the fragments it shaded (or, with `counted`
    // GL_SAMPLES_PASSED, those that passed the depth test).
    std::vector<unsigned char> Picture(const std::function<void()>& draw, bool eye = false,
                                       GLuint* shaded = nullptr,
                                       GLenum counted = GL_FRAGMENT_SHADER_INVOCATIONS_ARB) {
        BeginFrame(eye);
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(counted, query);
        draw();
        glEndQuery(counted);
        if (shaded) glGetQueryObjectuiv(query, GL_QUERY_RESULT, shaded);
        glDeleteQueries(1, &query);
        std::vector<unsigned char> rgb = ReadFrame();
        engine->Render();
        return rgb;
    }

};

TEST_F(ChunkDrawTest, DrawsThePictureOfEveryBoxDrawnWholeFromFarFewerFragments) {
    MakeLevel();
    ASSERT_EQ(VisibleCells(map, *player).size(), 48u);
    GLuint eachShaded = 0, facesShaded = 0;
    const auto each =
        Picture([&] { DrawBoxByBox(*vx, map, *player, true); }, false, &eachShaded);
    const auto faces = Picture([&] { renderChunk(*vx, &map, *player, 0.0f); }, false, &facesShaded);

    std::set<unsigned> colours;
    size_t lit = 0;
    for (size_t i = 0; i < each.size(); i += 3) {
        colours.insert(each[i] << 16 | each[i + 1] << 8 | each[i + 2]);
        lit += (each[i] | each[i + 1] | each[i + 2]) != 0;
    }
    EXPECT_GT(lit, 640u * 480 / 5);
    EXPECT_GT(colours.size(), 20u);
    // Only where a cut face meets its neighbour can a pixel fall the other way.
    EXPECT_LE(Differing(each, faces), 40u);
    EXPECT_LT(facesShaded * 2, eachShaded);
}

TEST_F(ChunkDrawTest, CellsLitAnewAfterTheirFacesWereWorkedOutShowTheirNewLight) {
    MakeLevel();
    const auto before = Picture([&] { renderChunk(*vx, &map, *player, 0.0f); });
    // As a trigger region lights the cells round the player.
    for (int i = 0; i < map.numtiles; ++i) map.light_r[i] = map.light_g[i] = map.light_b[i] = 1;
    const auto each = Picture([&] { DrawBoxByBox(*vx, map, *player, true); });
    const auto faces = Picture([&] { renderChunk(*vx, &map, *player, 0.0f); });
    EXPECT_GT(Differing(before, faces), 10000u);
    EXPECT_LE(Differing(each, faces), 40u);
}

TEST_F(ChunkDrawTest, GlassShowsWhatLiesBehindItWhicheverWayItIsSeen) {
    MakeCorridor(true, true);
    struct Case {
        float x, ry;
    };
    const Case cases[] = {{1, 180}, {5, 0}};  // looking east, then west
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.ry));
        player->x = c.x;
        player->z = -1;
        player->ry = c.ry;
        player->SetViewPoint();
        const auto last = Picture([&] { DrawBoxByBox(*vx, map, *player, true); }, true);
        const auto inOrder = Picture([&] { DrawBoxByBox(*vx, map, *player, false); }, true);
        const auto faces = Picture([&] { renderChunk(*vx, &map, *player, 0.0f); }, true);
        EXPECT_LE(Differing(last, faces), 40u);
        // Drawn in the order of the cells, what came after the window did not show through.
        EXPECT_GT(Differing(inOrder, last), 1000u);
    }
}

TEST_F(ChunkDrawTest, AnEyeInsideASolidBoxSeesItFromWithin) {
    MakeCorridor(true, false);
    // The eye in the western wall (a falling view can sink into a floor the same way),
    // looking along the corridor: the wall's faces, seen from inside, fill the view, where
    // drawing only the faces that face the eye would show nothing but the clear colour.
    player->x = -0.2f;
    player->z = -1;
    player->ry = 180;
    player->SetViewPoint();
    // Nothing is left out as hidden: the eye's own box could not hide it.
    EXPECT_EQ(SightNow().cells, VisibleCells(map, *player));
    const auto faces = Picture([&] { renderChunk(*vx, &map, *player, 0.0f); }, true);
    size_t lit = 0;
    for (size_t i = 0; i < faces.size(); i += 3)
        lit += (faces[i] | faces[i + 1] | faces[i + 2]) != 0;
    EXPECT_EQ(lit, faces.size() / 3);
}

TEST_F(ChunkDrawTest, StepsThePortalsEveryCallAndSetsTheStateForTheCells) {
    MakeLevel();
    struct Case {
        float x, z;
        bool cellsDrawn;
    };
    const Case cases[] = {{4, 12, true}, {40, -3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player at " + std::to_string(c.x));
        Face(*player, c.x, c.z, 0, -1);
        BeginFrame();
        glDisable(GL_DEPTH_TEST);
        float before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        bool behindDrawn = false;
        renderChunk(*vx, &map, *player, 0.0f, [&] { behindDrawn = true; });
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        engine->Render();

        EXPECT_EQ(world->current_image, 1);
        EXPECT_EQ(warp->current_image, 1);
        EXPECT_TRUE(behindDrawn);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_FALSE, c.cellsDrawn);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    }
    // The box renderer keeps the light of the last cell drawn: the map's last.
    const int last = map.numtiles - 1;
    EXPECT_FLOAT_EQ(vx->br, map.light_r[last]);
    EXPECT_FLOAT_EQ(vx->bg, map.light_g[last]);
    EXPECT_FLOAT_EQ(vx->bb, map.light_b[last]);
}

TEST_F(ChunkDrawTest, OnlyBoxesWhollyOutsideTheViewAreLeftOut) {
    engine->go3D();
    gluLookAt(0.5, 2, 0.5, 0.5, 2, -10, 0, 1, 0);  // looking toward higher rows
    const ViewVolume view;
    EXPECT_NEAR(view.eye[0], 0.5f, 1e-5f);
    EXPECT_NEAR(view.eye[1], 2.0f, 1e-5f);
    EXPECT_NEAR(view.eye[2], 0.5f, 1e-5f);
    struct Case {
        int col, row;
        float top;
        bool kept;
    };
    const Case cases[] = {
        {0, 5, 0, true},       // ahead
        {-3, 5, 0, true},      // ahead, straddling the left edge of the view
        {0, -5, 0, false},     // behind
        {-40, 5, 0, false},    // far to the left
        {40, 5, 0, false},     // far to the right
        {0, 5, 40, false},     // high above
        {0, 5, -40, false},    // deep below
        {0, 2000, 0, false},   // beyond the far plane
        {0, 0, 2.05f, true},   // touching the eye's cell from below
    };
    for (const Case& c : cases) {
        // A box of height 1 in the cell, as the chunk renderer places it.
        const float x = static_cast<float>(c.col), z = -static_cast<float>(c.row);
        EXPECT_EQ(!view.Outside(x, c.top - 1, z, x + 1, c.top, z + 1), c.kept)
            << c.col << ", " << c.row << ", " << c.top;
    }
}

TEST_F(ChunkDrawTest, CellsHiddenBehindSolidBoxesAreLeftOutAndThePictureStays) {
    struct Case {
        const char* what;
        float x, y, z, rx, ry;
        bool ceilings;
        int hidden, shown;  // a cell that must be left out, one that must not
    };
    const int width = 11;
    const Case cases[] = {
        // From the west room's north row, looking east: the wall hides the cell behind it,
        // the window shows the east room's south-east part.
        {"level, east", 2, 0, -1, 90, 180, true, 1 * width + 6, 3 * width + 8},
        {"level, east, open above", 2, 0, -1, 90, 180, false, 1 * width + 6, 3 * width + 8},
        // Looking up, the floors beyond the window are out of sight, its far wall is not.
        {"looking up", 2, 0, -1, 40, 180, false, 3 * width + 8, 2 * width + 10},
        // High above the walls, looking down over them into the east room; the wall's
        // side below the eye's lowest line is left out.
        {"from above", 1, 12, -2, 130, 180, false, 3 * width + 0, 2 * width + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRooms(c.ceilings);
        player->x = c.x;
        player->y = c.y;
        player->z = c.z;
        player->rx = c.rx;
        player->ry = c.ry;
        player->SetViewPoint();
        const std::vector<int> cells = VisibleCells(map, *player);
        const CellSight sight = SightNow();
        EXPECT_TRUE(std::find(cells.begin(), cells.end(), c.hidden) != cells.end());
        EXPECT_FALSE(Shown(sight, c.hidden));
        EXPECT_TRUE(Shown(sight, c.shown));
        const auto each = Picture([&] { DrawBoxByBox(*vx, map, *player, true); }, true);
        const auto faces = Picture([&] { renderChunk(*vx, &map, *player, 0.0f); }, true);
        EXPECT_LE(Differing(each, faces), 40u);
    }
}

TEST_F(ChunkDrawTest, TheSkyGoesBehindTheCellsAndIsLeftOutWhereNoLineOfSightRisesPastThem) {
    AddPicture("background_01", sf::Color(20, 30, 90), sf::Color(250, 250, 220));
    ShellState s;
    s.hw = s.hh = 300;
    struct Case {
        const char* what;
        bool ceilings;
        float rx;
        bool above, skyShows;  // what the cells tell, and whether sky pixels show
    };
    const Case cases[] = {
        {"under ceilings", true, 90, false, false},
        // The dividing wall rises above every line, but the thin slab over its window
        // cannot tell for sure.
        {"open above", false, 90, true, false},
        {"open above, looking up", false, 40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRooms(c.ceilings);
        player->x = 2;
        player->z = -1;
        player->rx = c.rx;
        player->ry = 180;
        player->SetViewPoint();
        EXPECT_EQ(SightNow().above, c.above);
        bool skyDrawn = false;
        const auto first = Picture(
            [&] {
                glDisable(GL_DEPTH_TEST);
                DrawSky(s);
                renderChunk(*vx, &map, *player, 0.0f);
            },
            true);
        const auto behind = Picture(
            [&] {
                renderChunk(*vx, &map, *player, 0.0f, [&] {
                    skyDrawn = true;
                    DrawSky(s);
                });
            },
            true);
        EXPECT_EQ(skyDrawn, c.above);
        size_t sky = 0;
        for (size_t i = 0; i < first.size(); i += 3)
            sky += (first[i] == 20 && first[i + 2] == 90) ||
                   (first[i] == 250 && first[i + 2] == 220);
        EXPECT_EQ(sky > 10000, c.skyShows);
        // Drawn behind the opaque faces, or not at all, the sky leaves the picture as drawn
        // first.
        EXPECT_EQ(Differing(first, behind), 0u);
    }
}

TEST_F(ChunkDrawTest, TheViewKnowsTheRiseAndTheHeadingsOfItsLines) {
    struct Case {
        const char* what;
        double dx, dy, dz;  // looking along
        float lo, hi;       // rise over run
        bool allAround;
    };
    const float t = std::tan(30 * 3.14159265f / 180);  // half the view's height, level
    const Case cases[] = {
        {"level", 0, 0, -1, -t, t, false},
        {"straight up", 0, 1, -1e-4, 0, std::numeric_limits<float>::infinity(), true},
        {"straight down", 0, -1, -1e-4, -std::numeric_limits<float>::infinity(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->go3D();
        gluLookAt(0.5, 2, 0.5, 0.5 + c.dx, 2 + c.dy, 0.5 + c.dz, 0, 1, 0);
        const ViewVolume view;
        EXPECT_EQ(view.all_around, c.allAround);
        if (std::isinf(c.hi)) {
            EXPECT_TRUE(std::isinf(view.slope_hi) && view.slope_hi > 0);
        } else if (std::isinf(c.lo)) {
            EXPECT_TRUE(std::isinf(view.slope_lo) && view.slope_lo < 0);
        } else {
            EXPECT_NEAR(view.slope_lo, c.lo, 1e-3);
            EXPECT_NEAR(view.slope_hi, c.hi, 1e-3);
            // Towards -z, and as far to either side as the corners of the view.
            const float side = std::atan(1.33f * t);
            EXPECT_NEAR(view.heading_lo, -3.14159265f / 2 - side, 1e-3);
            EXPECT_NEAR(view.heading_hi, -3.14159265f / 2 + side, 1e-3);
        }
        engine->Render();
    }
}

// An eye anywhere at all, as a damaged save or a closed window's GL state may give it,
// costs bounded work: every call returns, and leaves nothing out that it cannot place.
// The whole table takes about a second.
TEST_F(ChunkDrawTest, AnEyeFarOffOrNotANumberGivesBoundedWorkAndASaneResult) {
    ScopedDeadline deadline(30, "the sight and the drawing of an eye far off or not a number");
    MakeRooms(false);
    std::vector<int> all(static_cast<size_t>(map.numtiles));
    for (int i = 0; i < map.numtiles; ++i) all[i] = i;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int axis = 0; axis < 3; ++axis)
        for (float far : {1e20f, -1e20f, inf, -inf, nan}) {
            SCOPED_TRACE(std::to_string(axis) + " " + std::to_string(far));
            float eye[3] = {2.5f, 2, -1.5f};
            eye[axis] = far;
            engine->Update();
            engine->go3D();
            glTranslatef(-eye[0], -eye[1], -eye[2]);
            const ViewVolume view;
            ChunkFaces faces(map);
            const CellSight sight = UnhiddenCells(faces, map, all, view);
            EXPECT_TRUE(std::includes(all.begin(), all.end(), sight.cells.begin(),
                                      sight.cells.end()));
            if (!std::isfinite(view.eye[0]) || !std::isfinite(view.eye[1]) ||
                !std::isfinite(view.eye[2])) {
                EXPECT_EQ(sight.cells, all);
            }
            // The player standing there, drawn in its own camera.
            player->x = eye[0] - 0.5f;
            player->y = eye[1] - 2;
            player->z = eye[2] - 0.5f;
            player->SetViewPoint();
            renderChunk(*vx, &map, *player, 0.0f);
            engine->Render();
        }
}

TEST(CellSightTest, HidesOnlyWhereEveryCellBelowIsClosed) {
    CellSight sight;
    sight.map_width = 10;
    sight.map_height = 8;
    sight.closed = {2 * 10 + 3, 2 * 10 + 4, 3 * 10 + 3};  // (3, 2), (4, 2), (3, 3)
    struct Case {
        float x0, z0;  // world plan corner; a unit square unless widened
        float w, d;
        bool hidden;
    };
    const Case cases[] = {
        {3, -2, 1, 1, true},        // the cell (3, 2) itself
        {3.2f, -2, 1, 1, true},     // across (3, 2) and (4, 2)
        {3, -2.5f, 1, 1, true},     // across (3, 2) and (3, 3)
        {4, -2.5f, 1, 1, false},    // (4, 3) is open
        {5, -2, 1, 1, false},       // an open cell
        {-1, -2, 1, 1, false},      // off the grid
        {3, -2, 1, 1e-3f, true},    // a sliver along the cell's edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(sight.Hides(c.x0, c.z0, c.x0 + c.w, c.z0 + c.d), c.hidden)
            << c.x0 << ", " << c.z0;
    EXPECT_FALSE(CellSight().Hides(0, 0, 1, 1));  // knows of no map: hides nothing
}

TEST_F(ChunkDrawTest, ABoxDrawnAsSeenGivesThePictureOfTheWholeBox) {
    const int stone = AddPicture("stone", sf::Color(200, 40, 40), sf::Color(120, 20, 20));
    AddPicture("see-through", sf::Color(40, 200, 40, 90), sf::Color(20, 120, 20, 255));
    AddGlassAndPortals();
    struct Case {
        const char* what;
        float eyeX, eyeZ;
        bool opaque;
    };
    const Case cases[] = {
        {"outside", 0.5f, 4, true},
        {"inside", 0.5f, 0.5f, true},
        {"see-through", 0.5f, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxTexture tex;
        if (c.opaque)
            tex.index = stone;
        else
            tex.name = "see-through";
        auto draw = [&](bool seen) {
            return Picture([&] {
                glLoadIdentity();
                gluLookAt(c.eyeX, 1, c.eyeZ, 0.6, 0.8, c.eyeZ - 1, 0, 1, 0);
                glEnable(GL_DEPTH_TEST);
                const ViewVolume view;
                if (seen)
                    vx->DrawSeen(0, 2, 0, tex, 2, false, view.eye);
                else
                    vx->Draw(0, 2, 0, tex, 2);
                EXPECT_TRUE(glIsEnabled(GL_BLEND));
                EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
            });
        };
        const auto whole = draw(false);
        // Only along the outline can a face turned away own a pixel.
        EXPECT_LE(Differing(whole, draw(true)), 4u);
        size_t lit = 0;
        for (size_t i = 0; i < whole.size(); i += 3)
            lit += (whole[i] | whole[i + 1] | whole[i + 2]) != 0;
        EXPECT_GT(lit, 1000u);
    }
}

TEST_F(ChunkDrawTest, AClosedDoorHidesWhatLiesBehindItAndThePictureStaysDrawnBeforeOrAfterTheCells) {
    // A corridor two cells wide under ceilings with a door across it in column 4: first
    // cell (4, 2), second cell (4, 1).
    MakeGrid({"#########", "#...D...#", "#...D...#", "#########"}, true);
    const int width = 9;
    AddPicture("DOOR_SPLIT1", sf::Color(120, 80, 30), sf::Color(90, 60, 20));
    const int wall = AddPicture("door wall", sf::Color(90, 90, 100), sf::Color(60, 60, 70));
    player->x = 1;
    player->z = -2;
    player->ry = 180;  // looking east, at the door
    player->SetViewPoint();
    struct Case {
        const char* what;
        int kind;  // the cell's hi code: 5 split door, 7 hidden door
        bool hides;
    };
    const Case cases[] = {
        {"hidden door", 7, true},
        // The split door's leaves stand off the cells' squares: only its lintel counts.
        {"split door", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _TSTile cell = map.mapdata[2 * width + 4];
        cell.hi = c.kind;
        std::unique_ptr<Door_Split> door(NewDoorForCell(cell, 4, 2));
        door->t = wall;
        std::vector<CellSpan> solids;
        door->Solids(map, solids);
        EXPECT_EQ(solids.size(), c.hides ? 4u : 2u);

        BeginFrame(true);
        ChunkFaces faces(map);
        const CellSight sight =
            UnhiddenCells(faces, map, VisibleCells(map, *player), ViewVolume(), solids);
        engine->Render();
        EXPECT_EQ(Shown(sight, 1 * width + 6), !c.hides);
        EXPECT_EQ(Shown(sight, 2 * width + 6), !c.hides);

        const auto each = Picture(
            [&] {
                DrawBoxByBox(*vx, map, *player, true);
                door->Render(CellSight());
            },
            true);
        const auto faster = Picture(
            [&] {
                const CellSight seen = renderChunk(*vx, &map, *player, 0.0f, {}, solids);
                door->Render(seen);
            },
            true);
        EXPECT_LE(Differing(each, faster), 40u);
        // Drawn before the cells' faces, so that their fragments behind it are dropped,
        // the door gives the very same picture.
        const auto first = Picture(
            [&] {
                renderChunk(*vx, &map, *player, 0.0f, {}, solids,
                            [&](const CellSight& seen) { door->Render(seen); });
            },
            true);
        EXPECT_EQ(Differing(faster, first), 0u);
    }
}

}  // namespace

namespace {

TEST_F(ChunkDrawTest, ThingsWhereNothingCanBeSeenAreLeftOutAndThePictureStays) {
    // Two rooms under ceilings parted by a solid wall in column 4; the player in the west
    // one looks east at it.
    MakeGrid({"#########", "#...#...#", "#...#...#", "#########"}, true);
    AddPicture("thing", sf::Color(250, 250, 0), sf::Color(0, 250, 250));
    ScopedImages enemyImages(EnemyImageIdents());
    ScopedWorld world;
    player->x = 1;
    player->z = -2;
    player->ry = 180;
    player->SetViewPoint();
    struct Case {
        const char* what;
        float x, z;  // the thing's middle in plan
        bool hidden;
    };
    const Case cases[] = {{"east room", 6.5f, -1.5f, true}, {"before the wall", 2.5f, -1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy enemy(c.x - 0.5f, 0, 0.5f - c.z);
        delete enemy.stand;
        enemy.stand = enemy.spr = new Sprite("thing", 2);
        g_tpickups->ls_p.push_back(new t_pickup(MXVector(c.x, 0, -c.z), 3, new Sprite("thing", 2)));
        g_tprojectiles->Add(new t_projectile(MXVector(c.x, 1, -c.z), MXVector(), 0, 0, 0, 10,
                                             new Sprite("thing", 2)));
        const std::vector<Sprite*> sprites{enemy.spr, g_tpickups->ls_p[0]->sprite,
                                           g_tprojectiles->ls_p[0]->sprite};
        const std::vector<std::function<void(const CellSight&)>> kinds{
            [&](const CellSight& sight) { enemy.Render(player.get(), sight); },
            [&](const CellSight& sight) { g_tpickups->Render(sight); },
            [&](const CellSight& sight) { g_tprojectiles->Render(sight); }};
        for (size_t k = 0; k < kinds.size(); ++k) {
            SCOPED_TRACE(k);
            GLuint shaded[2] = {0, 0};
            std::vector<unsigned char> pictures[2];
            for (int skip = 0; skip < 2; ++skip) {
                sprites[k]->SetFrame(0).SetSpeed(1);
                pictures[skip] = Picture(
                    [&] {
                        const CellSight sight = renderChunk(*vx, &map, *player, 0.0f);
                        player->SetViewPoint();
                        kinds[k](skip ? sight : CellSight());
                    },
                    true, &shaded[skip]);
                EXPECT_EQ(sprites[k]->CurrentIndex(), 1) << "steps all the same";
            }
            EXPECT_EQ(Differing(pictures[0], pictures[1]), 0u);
            if (c.hidden)
                EXPECT_LT(shaded[1], shaded[0]);
            else
                EXPECT_EQ(shaded[1], shaded[0]);
        }
        delete g_tpickups->ls_p[0];
        g_tpickups->ls_p.clear();
        delete g_tprojectiles->ls_p[0];
        g_tprojectiles->ls_p.clear();
    }
}

TEST_F(ChunkDrawTest, EnemiesThatBlendToThemselvesGoBeforeTheCellsAndThePictureStays) {
    // Poses of 8 by 8, clear but for their middle 4 by 4: wholly opaque, or half see-through.
    for (const auto& [ident, alpha] : {std::pair{"sharp", 255}, {"faint", 128}}) {
        sf::Image pose;
        pose.create(8, 8, sf::Color::Transparent);
        for (unsigned y = 2; y < 6; ++y)
            for (unsigned x = 2; x < 6; ++x)
                pose.setPixel(x, y, sf::Color(250, 40 * x, 40 * y, static_cast<sf::Uint8>(alpha)));
        ASSERT_TRUE(pose.saveToFile(dir.file(std::string(ident) + ".png")));
        Assets::AddImage(dir.file(std::string(ident) + ".png"), ident);
    }
    ScopedImages enemyImages(EnemyImageIdents());
    ScopedEnemyList enemies;
    struct Case {
        const char* what;
        bool window;  // a window between the player and the enemy
        const char* pose;
        bool first;
    };
    const Case cases[] = {{"in the open", false, "sharp", true},
                          {"behind a window", true, "sharp", false},
                          {"partly see-through", false, "faint", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player in the west room looks east; the enemy stands in the east one, or,
        // with the wall between them taken away, in the open.
        MakeRooms(true);
        if (!c.window)
            for (int row = 1; row <= 3; ++row) map.mapdata[row * map.width + 5].col = 0;
        player->x = 1;
        player->z = -2;
        player->ry = 180;
        player->SetViewPoint();
        clearEnemyList();
        addEnemy(new Enemy(6, 0, 2));
        delete g_elist[0]->stand;
        g_elist[0]->stand = g_elist[0]->spr = new Sprite(c.pose, 1);

        GLuint passed[2] = {0, 0};
        bool first = false;
        const auto after = Picture(
            [&] {
                const CellSight sight = renderChunk(*vx, &map, *player, 0.0f);
                first = g_elist[0]->DrawnBeforeCells(sight);
                player->SetViewPoint();
                RenderEnemies(player.get(), sight);
            },
            true, &passed[0], GL_SAMPLES_PASSED);
        EXPECT_EQ(first, c.first);
        const auto passes = Picture(
            [&] {
                const CellSight sight =
                    renderChunk(*vx, &map, *player, 0.0f, {}, {}, [&](const CellSight& seen) {
                        RenderEnemies(player.get(), seen, EnemyPass::kBeforeCells);
                    });
                player->SetViewPoint();
                RenderEnemies(player.get(), sight, EnemyPass::kAfterCells);
            },
            true, &passed[1], GL_SAMPLES_PASSED);
        // Behind the window the enemy does not show: the glass keeps its place in depth.
        const size_t enemyShows =
            Differing(after, Picture([&] { renderChunk(*vx, &map, *player, 0.0f); }, true));
        EXPECT_EQ(enemyShows > 1000u, !c.window) << enemyShows;
        EXPECT_EQ(Differing(after, passes), 0u);
        // Drawn first, the enemy leaves the cells behind it nothing to write.
        if (c.first)
            EXPECT_LT(passed[1], passed[0]);
        else
            EXPECT_EQ(passed[1], passed[0]);
    }
}

// A dead player sees the cells from the death view's eye, lowered by the last hit, and the
// enemies from the player's own: the enemies, drawn or not, leave the cells' picture as it
// is.
TEST_F(ChunkDrawTest, TheDeathViewsCellsKeepTheirPictureWhateverTheEnemies) {
    AddPicture("background_01", sf::Color(20, 30, 90), sf::Color(250, 250, 220));
    ScopedImages enemyImages(EnemyImageIdents());
    ScopedEnemyList enemies;
    MakeGrid({"#########", "#.......#", "#.......#", "#########"}, false);
    ShellState s;
    s.hw = s.hh = 300;
    s.vx = vx.get();
    s.map = &map;
    s.player = player.get();
    // Looking east down the corridor, slain within a few frames of an earlier hit.
    player->x = 3;
    player->z = -1;
    player->ry = 180;
    player->hp = 0;
    player->hurt = 3;
    player->water_offset = 1;
    auto frame = [&](const std::function<void()>& world) {
        return Picture([&] {
            glLoadIdentity();
            player->Update(map);  // the death view's camera
            glEnable(GL_FOG);     // as in play; the sky leaves it on
            world();
        });
    };
    const auto cells = frame([&] { renderChunk(*vx, &map, *player, 0.0f, [&] { DrawSky(s); }); });
    for (int count : {0, 6}) {
        SCOPED_TRACE(count);
        clearEnemyList();
        // Behind the player, out of its view: they draw nothing.
        for (int i = 0; i < count; ++i) addEnemy(new Enemy(1.0f + i % 2, 0, 1.0f + i % 2));
        EXPECT_EQ(Differing(frame([&] { DrawWorld(s, {}); }), cells), 0u);
    }
}

}  // namespace
