// The generated images against the asset list fragment "10-textures.txt": every image the
// game asks for by name is listed, its file exists, and it cuts into the frames the game
// makes of it. Skipped when the images have not been generated.
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kData = GAMEDATA_DIR;
const fs::path kList = fs::path(TEST_SOURCE_DIR) / ".." / "data" / "assets" / "10-textures.txt";
// Pack textures are written beside the data folder for the pack builder.
const fs::path kPackSource = kData.parent_path() / "packsrc";

struct Listed {
    std::vector<std::string> order;         // identifiers in line order
    std::map<std::string, fs::path> files;  // identifier -> generated file
};

Listed readList() {
    Listed out;
    std::ifstream in(kList);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, ident, where;
        if (!(words >> keyword >> ident >> where)) continue;
        if (keyword == "texture")
            out.files[ident] = kData / where;
        else if (keyword == "paktexture")
            out.files[ident] = kPackSource / where;
        else
            continue;
        out.order.push_back(ident);
    }
    return out;
}

bool imagesBuilt() { return fs::exists(kData / "res" / "spr_gamefont_strip97.png"); }

// Identifier, frames the game cuts it into, and the frame size it needs (0: any).
struct Want {
    const char* ident;
    int frames, w, h;
};

// clang-format off
const Want kWanted[] = {
    {"terrain", 1, 256, 256},
    {"STONE_WALL", 1, 64, 64}, {"BRICK_WALL", 1, 64, 64}, {"MOSS_WALL", 1, 64, 64},
    {"FLOOR_FLAGS", 1, 64, 64}, {"FLOOR_DIRT", 1, 64, 64}, {"CEILING_STONE", 1, 64, 64},
    {"WOOD_PLANKS", 1, 64, 64}, {"METAL_PLATE", 1, 64, 64}, {"WATER", 1, 64, 64},
    {"LAVA", 1, 64, 64}, {"GLASS1", 1, 64, 64}, {"DOOR_SPLIT1", 1, 64, 64},
    {"background_01", 1, 0, 0},
    {"WORLD_PORTAL", 8, 64, 64}, {"WARP_PORTAL", 8, 64, 64},
    // Font strips: the frame width is the glyph advance where the game keeps it.
    {"font_display", 97, 8, 0}, {"font_sylfaen", 97, 20, 0},
    {"font_dominican", 97, 24, 0}, {"font_dominican_half", 97, 16, 0},
    {"SKULL_SELECTOR", 6, 0, 0}, {"crosshair", 1, 0, 0}, {"HUD", 1, 640, 80},
    {"HELP_PAGE_01", 1, 320, 240}, {"HELP_PAGE_02", 1, 320, 240}, {"HELP_PAGE_03", 1, 320, 240},
    {"HELP_PAGE_04", 1, 320, 240}, {"HELP_PAGE_05", 1, 320, 240}, {"HELP_PAGE_06", 1, 320, 240},
    {"HELP_PAGE_07", 1, 320, 240}, {"HELP_PAGE_08", 1, 320, 240},
    {"BG_TITLE_BETA", 1, 0, 0}, {"pixel_wall", 1, 0, 0}, {"pixel_floor", 1, 0, 0},
    {"pixel_player", 1, 0, 0},
    {"FistL", 1, 256, 256}, {"FistR", 1, 256, 256}, {"Sword", 1, 256, 256},
    {"Staff", 1, 256, 256}, {"StaffFire", 1, 256, 256},
    {"SPR_BOTTLE_HP", 1, 32, 32}, {"SPR_BOTTLE_MP", 1, 32, 32}, {"SPR_FLASK_HP", 1, 32, 32},
    {"SPR_FLASK_MP", 1, 32, 32}, {"SPR_BOOST_ATK", 1, 32, 32}, {"SPR_BOOST_ATKSPEED", 1, 32, 32},
    {"SPR_BOOST_DEF", 1, 32, 32}, {"SPR_RUNE_ICEBOLT", 1, 32, 32},
    {"SPR_RUNE_DARKBOLT", 1, 32, 32}, {"SPR_RUNE_HEALING", 1, 32, 32},
    {"SPR_RUNE_QUICKSILVER", 1, 32, 32}, {"SPR_RUNE_IRONSKIN", 1, 32, 32},
    {"SPR_GOLDKEY", 1, 32, 32},
    {"SHOT_PLAYER_ICEBOLT", 3, 32, 32}, {"SHOT_PLAYER_DARKBOLT", 3, 32, 32},
    {"ENM_SHOT_ICEBOLT1", 3, 32, 32}, {"ENM_SHOT_DARKBOLT1", 3, 32, 32},
    {"ENM_SHOT_CHAOSBOLT", 3, 32, 32},
    {"ENM_GRUNT", 1, 64, 64}, {"ENM_GRUNT_WALK", 19, 64, 64}, {"ENM_GRUNT_ATTACK", 1, 64, 64},
    {"ENM_GRUNT_HURT", 1, 64, 64}, {"ENM_GRUNT_DIE", 4, 64, 64},
    {"ENM_GRUNT2", 1, 64, 64}, {"ENM_GRUNT2_WALK", 19, 64, 64}, {"ENM_GRUNT2_ATTACK", 1, 64, 64},
    {"ENM_GRUNT2_HURT", 1, 64, 64}, {"ENM_GRUNT2_DIE", 4, 64, 64},
    {"ENM_GRUNT3", 1, 64, 64}, {"ENM_GRUNT3_WALK", 19, 64, 64}, {"ENM_GRUNT3_ATTACK", 1, 64, 64},
    {"ENM_GRUNT3_HURT", 1, 64, 64}, {"ENM_GRUNT3_DIE", 4, 64, 64},
    {"ENM_GARMAGE", 6, 64, 64}, {"ENM_GARMAGE_WALK", 8, 64, 64},
    {"ENM_GARMAGE_ATTACK", 5, 64, 64}, {"ENM_GARMAGE_HURT", 1, 64, 64},
    {"ENM_GARMAGE_DIE", 13, 64, 64},
    {"ENM_GARGOYLE", 6, 64, 64}, {"ENM_GARGOYLE_WALK", 8, 64, 64},
    {"ENM_GARGOYLE_HURT", 1, 64, 64}, {"ENM_GARGOYLE_DIE", 13, 64, 64},
    // The aberrant's quad is twice as tall as it is wide.
    {"ENM_ABERRANT", 1, 64, 128}, {"ENM_ABERRANT_WALK", 28, 64, 128},
    {"ENM_ABERRANT_HURT", 1, 64, 128}, {"ENM_ABERRANT_DIE", 10, 64, 128},
    {"ENM_DEATHK", 1, 64, 64}, {"ENM_DEATHK_WALK", 8, 64, 64},
    {"ENM_DEATHK_ATK_MELEE", 9, 64, 64}, {"ENM_DEATHK_ATK_MAGIC", 7, 64, 64},
    {"ENM_DEATHK_HURT", 1, 64, 64}, {"ENM_DEATHK_DIE", 7, 64, 64},
};
// clang-format on

TEST(ArtTest, LevelTexturesTakeTheImageIndicesTheMapsUse) {
    const char* first[] = {"terrain",     "STONE_WALL", "BRICK_WALL",    "MOSS_WALL",
                           "FLOOR_FLAGS", "FLOOR_DIRT", "CEILING_STONE", "WOOD_PLANKS",
                           "METAL_PLATE", "WATER",      "LAVA",          "GLASS1",
                           "DOOR_SPLIT1"};
    Listed list = readList();
    ASSERT_GE(list.order.size(), 13u);
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(list.order[i], first[i]) << "image index " << i + 1;
}

TEST(ArtTest, EveryImageTheGameNamesIsListedAndCutsIntoItsFrames) {
    if (!imagesBuilt()) GTEST_SKIP() << "images not generated in " << kData;
    Listed list = readList();
    for (const Want& want : kWanted) {
        SCOPED_TRACE(want.ident);
        auto it = list.files.find(want.ident);
        ASSERT_NE(it, list.files.end()) << "not in " << kList;
        sf::Image img;
        ASSERT_TRUE(img.loadFromFile(it->second.string())) << it->second;
        int w = img.getSize().x, h = img.getSize().y;
        EXPECT_EQ(w % want.frames, 0) << w << " pixels wide";
        if (want.w) {
            EXPECT_EQ(w / want.frames, want.w);
        }
        if (want.h) {
            EXPECT_EQ(h, want.h);
        }
    }
}

TEST(ArtTest, EngineFontIsNinetySevenGlyphsOfEightPixels) {
    if (!imagesBuilt()) GTEST_SKIP() << "images not generated in " << kData;
    sf::Image font;
    ASSERT_TRUE(font.loadFromFile((kData / "res" / "spr_gamefont_strip97.png").string()));
    EXPECT_EQ(font.getSize().x, 97u * 8);
    EXPECT_EQ(font.getSize().y, 8u);
    EXPECT_EQ(readList().files.count("font game"), 0u) << "the engine registers its own font";
}

// The title menu prints "VARDRUN" at x 75 of the 320-wide menu space, one frame width
// apart: its letters must fill the row from there so that the word sits in the middle.
TEST(ArtTest, TitleFontCentresTheGameNameAtItsPlace) {
    if (!imagesBuilt()) GTEST_SKIP() << "images not generated in " << kData;
    sf::Image font;
    ASSERT_TRUE(font.loadFromFile((kData / "res" / "font_dominican.png").string()));
    const int fw = int(font.getSize().x) / 97;
    const std::string title = "VARDRUN";
    int left = 1 << 30, right = -1;
    for (size_t i = 0; i < title.size(); ++i) {
        const int frame = title[i] - 32;
        for (int x = 0; x < fw; ++x)
            for (unsigned y = 0; y < font.getSize().y; ++y)
                if (font.getPixel(unsigned(frame * fw + x), y).a > 0) {
                    left = std::min(left, 75 + int(i) * fw + x);
                    right = std::max(right, 75 + int(i) * fw + x);
                }
    }
    EXPECT_NEAR((left + right) / 2.0, 160.0, 1.5) << "ink from " << left << " to " << right;
}

// Enemies, pickups and bolts are camera-facing quads drawn with an alpha test: around the
// figure every frame must be see-through, and no pixel half so.
TEST(ArtTest, BillboardSpritesHaveClearBackgroundsAndHardEdges) {
    if (!imagesBuilt()) GTEST_SKIP() << "images not generated in " << kData;
    Listed list = readList();
    for (const Want& want : kWanted) {
        std::string id = want.ident;
        if (id.rfind("ENM_", 0) != 0 && id.rfind("SPR_", 0) != 0 && id.rfind("SHOT_", 0) != 0)
            continue;
        SCOPED_TRACE(id);
        sf::Image img;
        ASSERT_TRUE(img.loadFromFile(list.files[id].string()));
        unsigned fw = img.getSize().x / want.frames;
        for (int f = 0; f < want.frames; ++f)
            EXPECT_EQ(img.getPixel(f * fw, 0).a, 0) << "frame " << f;
        for (unsigned y = 0; y < img.getSize().y; ++y)
            for (unsigned x = 0; x < img.getSize().x; ++x) {
                sf::Uint8 a = img.getPixel(x, y).a;
                ASSERT_TRUE(a == 0 || a == 255) << "alpha " << int(a) << " at " << x << "," << y;
            }
    }
}

}  // namespace
