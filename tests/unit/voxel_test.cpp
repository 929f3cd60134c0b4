/*
 * Checks the box geometry that Voxel::Box and Voxel::BoxFace build, and the GL state Voxel leaves
 * after drawing. The geometry tests read a box's 24 vertices as six faces of four corners each, in
 * the order top, bottom, x + 1, x, z + 1, z. They compare positions, normals and texture
 * coordinates face by face. The drawing tests share a fixture that opens one GL context for the
 * whole suite when a display is set, and registers the terrain images and a plain red 32 x 8
 * "strip" image in a temporary working directory. After each draw they read back the current
 * colour, the bound texture and its wrap modes.
 */
#include "engine_ext/voxel.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Context.hpp>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

// Used wherever the texture rect itself is not under test, so expected texture coordinates can be
// read straight from it.
const TexRect kWhole{0, 0, 1, 1};

struct Extent {
    float lo, hi;
};

// The range one coordinate of the box's corners covers.
template <typename Get>
Extent extent(const std::array<Voxel::Vertex, 24>& box, Get get) {
    // Starting from the first corner, rather than from sentinel extremes, keeps both ends at
    // values some corner actually has.
    Extent e{get(box[0]), get(box[0])};
    for (const Voxel::Vertex& v : box) {
        e.lo = std::min(e.lo, get(v));
        e.hi = std::max(e.hi, get(v));
    }
    return e;
}

TEST(VoxelBox, SpansOneCellAndHangsDownFromItsTop) {
    // A cell at x 2 and z 3 with its top at y 10 and height 4 spans x 2..3 and y 10 - 4 = 6 up to
    // 10. Its z comes out as -3..-2, so the cell's z is negated in the vertices.
    auto box = Voxel::Box(2, 10, 3, 4, kWhole);
    Extent x = extent(box, [](const Voxel::Vertex& v) { return v.x; });
    Extent y = extent(box, [](const Voxel::Vertex& v) { return v.y; });
    Extent z = extent(box, [](const Voxel::Vertex& v) { return v.z; });
    EXPECT_FLOAT_EQ(x.lo, 2);
    EXPECT_FLOAT_EQ(x.hi, 3);
    EXPECT_FLOAT_EQ(y.lo, 6);
    EXPECT_FLOAT_EQ(y.hi, 10);
    EXPECT_FLOAT_EQ(z.lo, -3);
    EXPECT_FLOAT_EQ(z.hi, -2);
}

TEST(VoxelBox, FacesLieOnTheirPlanesWithTheirNormals) {
    // top, bottom (normal up as well), x + 1, x, z + 1, z
    struct Face {
        float nx, ny, nz;
        char axis;
        float plane;
    };
    // Each face's expected normal and the one coordinate all four of its corners share; the bottom
    // face's plane is top minus height, 10 - 4 = 6.
    const Face faces[6] = {{0, 1, 0, 'y', 10}, {0, 1, 0, 'y', 6},  {1, 0, 0, 'x', 3},
                           {-1, 0, 0, 'x', 2}, {0, 0, 1, 'z', -2}, {0, 0, -1, 'z', -3}};
    auto box = Voxel::Box(2, 10, 3, 4, kWhole);
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            // Face f owns vertices f * 4 to f * 4 + 3.
            const Voxel::Vertex& v = box[f * 4 + k];
            SCOPED_TRACE("face " + std::to_string(f) + " corner " + std::to_string(k));
            EXPECT_EQ(v.nx, faces[f].nx);
            EXPECT_EQ(v.ny, faces[f].ny);
            EXPECT_EQ(v.nz, faces[f].nz);
            // Picks the coordinate the face lies across, the one its plane fixes.
            float c = faces[f].axis == 'x' ? v.x : faces[f].axis == 'y' ? v.y : v.z;
            EXPECT_FLOAT_EQ(c, faces[f].plane);
        }
    }
}

TEST(VoxelBox, TextureOnceOnTopAndBottomAndOncePerUnitDownTheSidesUnlessStretched) {
    struct Case {
        TexRect tex;
        float height;
        bool stretched;  // the sides show the texture once, as on a door leaf
    };
    // The cases cover a full and a narrowed texture rect, a zero height whose sides have no
    // extent, and stretched sides.
    const Case cases[] = {{kWhole, 4, false},
                          {{0.25f, 0, 0.5f, 1}, 10, false},
                          {kWhole, 0, false},
                          {kWhole, 3, true},
                          {{0.25f, 0, 0.5f, 1}, 3, true}};
    for (const Case& c : cases) {
        auto box = Voxel::Box(0, 0, 0, c.height, c.tex, c.stretched);
        const TexRect& t = c.tex;
        for (int f = 0; f < 6; ++f) {
            // Top and bottom faces, and stretched sides, run down to the rect's Bottom. Other
            // sides run t down to the height itself, so with kWhole and height 4 a side's t goes
            // from 0 to 4 and the texture repeats four times.
            float bottom = f < 2 || c.stretched ? t.Bottom : c.height;
            // Corners go top left, top right, bottom right, bottom left in texture space.
            const float want[4][2] = {
                {t.Left, t.Top}, {t.Right, t.Top}, {t.Right, bottom}, {t.Left, bottom}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_FLOAT_EQ(box[f * 4 + k].s, want[k][0]) << "face " << f << " corner " << k;
                EXPECT_FLOAT_EQ(box[f * 4 + k].t, want[k][1]) << "face " << f << " corner " << k;
            }
        }
    }
}

TEST(VoxelBox, ZeroHeightIsFlatAndNegativeHeightPutsTheBottomAbove) {
    auto flat = Voxel::Box(0, 5, 0, 0, kWhole);
    // With zero height, every one of the 24 vertices sits at the top, y 5.
    for (const Voxel::Vertex& v : flat) EXPECT_FLOAT_EQ(v.y, 5);
    // Height -2 puts the bottom at 5 - (-2) = 7, above the top; vertex 4 is the bottom face's
    // first corner.
    auto upside = Voxel::Box(0, 5, 0, -2, kWhole);
    EXPECT_FLOAT_EQ(upside[0].y, 5);  // top face
    EXPECT_FLOAT_EQ(upside[4].y, 7);  // bottom face
}

TEST(VoxelBox, ACutSideKeepsTheTextureTheWholeSideHasAtThoseHeights) {
    struct Case {
        TexRect tex;
        float top, height, from, to;
    };
    // Each case cuts a side of a box whose top is at `top`, keeping only the part from height
    // `from` up to `to`.
    const Case cases[] = {
        {kWhole, 6, 32, 0, 6},                 // a wall cut to the part above the floor
        {kWhole, 0, 32, -0.1f, 0},             // a rim above water
        {{0.25f, 0, 0.5f, 1}, 5, 10, -2, 3},   // a sprite frame
        {{0, 0.25f, 1, 0.75f}, 4, 8, -4, 4},   // the whole side, from a frame not at the top
    };
    for (const Case& c : cases)
        for (int f = Voxel::kSideX1; f <= Voxel::kSideZ; ++f) {
            SCOPED_TRACE("face " + std::to_string(f) + " from " + std::to_string(c.from));
            // The whole box and the cut face use the same cell, so each cut corner can be matched
            // to the whole box's corner with the same index k.
            const auto whole = Voxel::Box(3, c.top, 2, c.height, c.tex);
            const Voxel::Quad cut =
                Voxel::BoxFace(3, c.top, 2, c.height, c.tex, Voxel::Face(f), c.from, c.to);
            for (int k = 0; k < 4; ++k) {
                const Voxel::Vertex& w = whole[f * 4 + k];
                const Voxel::Vertex& v = cut[k];
                // Same corner in plan and normal; the height and t move along the side.
                EXPECT_EQ(v.x, w.x);
                EXPECT_EQ(v.z, w.z);
                EXPECT_EQ(v.nx, w.nx);
                EXPECT_EQ(v.nz, w.nz);
                EXPECT_EQ(v.s, w.s);
                // Corners 0 and 1 are the upper edge at `to`, and corners 2 and 3 are the lower
                // edge at `from`.
                EXPECT_FLOAT_EQ(v.y, k < 2 ? c.to : c.from);
                const float along = (c.top - v.y) / c.height;  // 0 at the top, 1 at the bottom
                // t runs linearly from Top at the box's top to the height at its bottom, as on an
                // uncut side. In the sprite frame case (top 5, height 10, Top 0), the corner at
                // from = -2 has along (5 + 2) / 10 = 0.7 and t 7.
                EXPECT_NEAR(v.t, c.tex.Top + along * (c.height - c.tex.Top), 1e-5f);
            }
        }
    // Uncut, a side is exactly the side of the whole box.
    const auto whole = Voxel::Box(3, 6, 2, 32, kWhole);
    // from = 6 - 32 = -26 and to = 6 cover the whole side. The loop covers the top and bottom
    // faces too, and the values must match exactly, not just nearly.
    for (int f = 0; f < Voxel::kFaces; ++f) {
        const Voxel::Quad q = Voxel::BoxFace(3, 6, 2, 32, kWhole, Voxel::Face(f), -26, 6);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(q[k].y, whole[f * 4 + k].y);
            EXPECT_EQ(q[k].t, whole[f * 4 + k].t);
        }
    }
}

// Drawing with a GL context of its own; needs an X display (the test script's Xvfb).
class VoxelDrawTest : public ::testing::Test {
   protected:
    // dir is declared before cd, so it exists when cd is built from its path; members are
    // destroyed in reverse order, so cd goes before dir.
    TempDir dir;
    ScopedChdir cd{dir.path()};

    static void SetUpTestSuite() {
        // The context lives for the whole suite; without DISPLAY it stays null and SetUp skips
        // every test.
        if (std::getenv("DISPLAY")) context = new sf::Context;
    }
    static void TearDownTestSuite() {
        delete context;
        context = nullptr;
    }
    void SetUp() override {
        if (!context) GTEST_SKIP() << "no X display";
        RegisterTerrain(dir);
        sf::Image img;
        // A plain red image, saved into the temporary directory and registered as "strip", gives
        // the drawing tests a second texture besides the terrain.
        img.create(32, 8, sf::Color::Red);
        ASSERT_TRUE(img.saveToFile(dir.file("strip.png")));
        Assets::AddImage(dir.file("strip.png"), "strip");
    }
    // Destroying the assets after each test lets the next SetUp register them afresh.
    void TearDown() override { Assets::Destroy(); }

    static std::array<float, 4> colour() {
        std::array<float, 4> c{};
        // GL_CURRENT_COLOR is the fixed-function colour last set, so it shows what a draw call
        // chose.
        glGetFloatv(GL_CURRENT_COLOR, c.data());
        return c;
    }
    static GLint bound() {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
    static GLint wrap(GLenum which) {
        GLint mode = 0;
        // Reads the mode of whichever texture is bound to GL_TEXTURE_2D at the time.
        glGetTexParameteriv(GL_TEXTURE_2D, which, &mode);
        return mode;
    }

    static sf::Context* context;
};

sf::Context* VoxelDrawTest::context = nullptr;

TEST_F(VoxelDrawTest, ColourIsTheBlendTimesTheBaseLighting) {
    Voxel v;
    v.Draw(0, 0, 0, 1, 1);
    EXPECT_FLOAT_EQ(colour()[0], 0.4f);
    EXPECT_FLOAT_EQ(colour()[1], 0.4f);
    EXPECT_FLOAT_EQ(colour()[2], 0.4f);
    // With blend (1, 0.5, 0.25) and base lighting 0.5, the colour is 0.5, 0.25 and 0.125; alpha
    // stays 1.
    v.SetBlend(1, 0.5f, 0.25f);
    v.SetBaseLighting(0.5f);
    v.Draw(0, 0, 0, "terrain", 1);
    EXPECT_FLOAT_EQ(colour()[0], 0.5f);
    EXPECT_FLOAT_EQ(colour()[1], 0.25f);
    EXPECT_FLOAT_EQ(colour()[2], 0.125f);
    EXPECT_FLOAT_EQ(colour()[3], 1.0f);
}

TEST_F(VoxelDrawTest, BindsTheImageAndLeavesItRepeating) {
    Voxel v;
    Image* strip = Assets::GetImage("strip");
    strip->Bind();
    GLint stripTexture = bound();
    // The strip texture is set to clamp and another image is then bound, so the draw must both
    // rebind the strip and set repeat again.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Assets::GetImage("terrain")->Bind();
    // Without this check, two textures sharing a name would let the binding check below pass
    // without proving anything.
    ASSERT_NE(bound(), stripTexture);

    v.Draw(0, 0, 0, "strip", 3);
    EXPECT_EQ(bound(), stripTexture);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VoxelDrawTest, UnknownIdentifierIsReportedAndDrawsWithTheBoundTexture) {
    Voxel v;
    Assets::GetImage("strip")->Bind();
    GLint before = bound();
    // Each of the two draws must report once, and the unknown name leaves the bound texture in
    // place.
    v.Draw(0, 0, 0, "NO_SUCH_IMAGE", 1);
    v.Draw(1, 0, 0, "NO_SUCH_IMAGE", 1);
    EXPECT_EQ(bound(), before);
    // The report goes to Exception.log in the working directory, which is the test's temporary
    // directory.
    std::string log = ReadFile("Exception.log");
    size_t reports = 0;
    // Each search resumes one past the last match, so every report is counted once.
    for (size_t at = log.find("No Image with name 'NO_SUCH_IMAGE' found!"); at != std::string::npos;
         at = log.find("No Image with name 'NO_SUCH_IMAGE' found!", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u);
}

TEST_F(VoxelDrawTest, BatchColoursByBaseLightingAndFacesWithoutAnImageKeepTheBoundOne) {
    Voxel v;
    v.SetBaseLighting(0.5f);
    Image* strip = Assets::GetImage("strip");
    Image* terrain = Assets::GetImage("terrain");
    // One top-face quad from y 0 to 1, added repeatedly to the batches below.
    const Voxel::Quad q = Voxel::BoxFace(0, 1, 0, 1, kWhole, Voxel::kTop, 0, 1);
    strip->Bind();
    const GLint stripTexture = bound();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    {
        // The braces end each batch before its GL state is read back.
        Voxel::Batch batch(v);
        // A null image keeps the bound strip texture, yet its wrap mode is still set to repeat.
        // The colour is the given one times base lighting 0.5.
        batch.Add(nullptr, 1, 0.5f, 0.25f, q);
    }
    EXPECT_EQ(bound(), stripTexture);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_FLOAT_EQ(colour()[0], 0.5f);
    EXPECT_FLOAT_EQ(colour()[1], 0.25f);
    EXPECT_FLOAT_EQ(colour()[2], 0.125f);
    {
        Voxel::Batch batch(v);
        batch.Add(terrain, 1, 1, 1, q);
        batch.Add(nullptr, 1, 1, 1, q);
        batch.Add(strip, 0.5f, 0.5f, 0.5f, q);
    }
    // The last run's image and colour; the batch has ended, so the state can be asked.
    EXPECT_EQ(bound(), stripTexture);
    // The last run's colour is 0.5 times base lighting 0.5, hence 0.25.
    EXPECT_FLOAT_EQ(colour()[0], 0.25f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VoxelDrawTest, SpriteFormKeepsTheSpritesFrame) {
    Voxel v;
    Sprite s("strip", 4);
    s.SetFrame(2);
    // Drawing must leave both the frame index and the frame counter where they were set.
    s.framecounter = 0.5f;
    v.Draw(0, 0, 0, &s, 2);
    EXPECT_EQ(s.current_image, 2);
    EXPECT_FLOAT_EQ(s.framecounter, 0.5f);
}

}  // namespace
