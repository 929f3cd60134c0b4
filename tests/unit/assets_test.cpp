#include "talmoor/engine/Assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/System/Sleep.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>
#include <typeinfo>

#include "audio_fixtures.h"
#include "png_fixtures.h"
#include "engine_ext/AudioDevice.h"
#include "engine_ext/EmuStream.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/GameObject.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/Sprite.h"
#include "test_util.h"
#include "tools/packer/PackWriter.h"

namespace fs = std::filesystem;

namespace {

// A w by 1 picture, so a registered image shows which file it came from by its width.
void WritePng(const std::string& path, unsigned w) {
    sf::Image img;
    img.create(w, 1, sf::Color::Red);
    ASSERT_TRUE(img.saveToFile(path));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// How often `part` occurs in `text`.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The text after the time stamp of a game-log entry.
std::string EntryText(const std::string& line) {
    const size_t at = line.find(") - ");
    return at == std::string::npos ? line
                                   : line.substr(0, line.find(' ')) + " " + line.substr(at + 4);
}

// Each test runs in its own folder (game.log, Exception.log, bonus files) with an
// empty registry holding only the engine's font as image 0.
class AssetsTest : public testing::Test {
protected:
    void SetUp() override {
        Assets::Destroy();
        fs::remove("game.log");
        EmptyPack();
        WritePng("font.png", 97);
        Assets::AddImage("font.png", "font game");
        Assets::sound = Assets::music = true;
    }
    void TearDown() override {
        Assets::Destroy();
        EmptyPack();
        Assets::sound = Assets::music = false;
        Assets::svolume = Assets::mvolume = 200;
        Assets::TileWidth = Assets::TileHeight = 16;
    }

    // The registry's pack is never emptied; a pack without entries replaces it.
    void EmptyPack() {
        ASSERT_EQ(WritePack("empty.mpk", {}), "");
        testing::internal::CaptureStdout();
        Assets::LoadPack("empty.mpk");
        testing::internal::GetCapturedStdout();
    }

    // Loads an asset list with the given text, returning what was printed.
    std::string LoadList(const std::string& text) {
        WriteFile("list.txt", text);
        testing::internal::CaptureStdout();
        Assets::LoadList("list.txt");
        return testing::internal::GetCapturedStdout();
    }

    TempDir dir;
    ScopedChdir cd{dir.path()};
};

std::vector<unsigned> Widths() {
    std::vector<unsigned> widths;
    for (Image* img : Assets::ls_images) widths.push_back(img->GetWidth());
    return widths;
}

}  // namespace

TEST_F(AssetsTest, AssetListLineKinds) {
    for (unsigned w = 1; w <= 6; ++w) WritePng("i" + std::to_string(w) + ".png", w);
    audio_fixtures::WriteWav("s.wav", 100);
    const std::string out = LoadList(
        "texture a ./i1.png\n"
        "# texture comment ./i6.png\n"
        "TEXTURE b ./i2.png\r\n"
        "texture\tc ./i6.png\n"
        "   texture    d   ./i3.png   \n"
        "texture e\n"
        " # texture f ./i6.png\n"
        "texture g\t ./\ti4.png\n"
        "\n"
        "map\n"
        "Map lvl0.grv extra\n"
        "map lvl1.grv\n"
        "sound s.wav\n"
        "music m0.vgm\n"
        "tilewidth 32\n"
        "TileHeight 8x\n"
        "unknown x y\n"
        "texture h ./i5.png\n"
        "texture a2 ./i1.png\n"
        "EOF\n"
        "texture late ./i6.png\n");

    EXPECT_EQ(Assets::nt_images,
              (std::vector<std::string>{"font game", "a", "b", "d", "g", "h", "a2"}));
    EXPECT_EQ(Widths(), (std::vector<unsigned>{97, 1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(Assets::nt_levels, (std::vector<std::string>{"lvl0.grv", "lvl1.grv"}));
    EXPECT_EQ(Assets::nt_music, std::vector<std::string>{"m0.vgm"});
    EXPECT_EQ(Assets::ls_sounds.size(), 1u);
    EXPECT_EQ(Assets::ls_sbuffers.size(), 1u);
    EXPECT_EQ(Assets::TileWidth, 32);
    EXPECT_EQ(Assets::TileHeight, 8);
    EXPECT_EQ(out,
              "Loaded map lvl0.grv\nLoaded map lvl1.grv\nLoaded sound effect s.wav\n"
              "Loaded music effect m0.vgm\n");

    const std::vector<std::string> log = Lines(ReadFile("game.log"));
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(EntryText(log[1]), "[ASSETS] Added image './i1.png' identified by 'a' to assets...");
}

TEST_F(AssetsTest, ImageLookups) {
    WritePng("i1.png", 1);
    testing::internal::CaptureStderr();  // the image loader's complaint
    LoadList("texture terrain ./i1.png\ntexture broken ./nothing.png\n");
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(Assets::GetImage("terrain"), Assets::ls_images[1]);
    EXPECT_TRUE(Assets::GetImage("broken")->IsEmpty());  // registered all the same
    EXPECT_EQ(Assets::GetImageByIndex(2), Assets::ls_images[2]);
    for (int index : {3, -1, 1000}) EXPECT_EQ(Assets::GetImageByIndex(index), Assets::ls_images[0]);

    testing::internal::CaptureStderr();
    EXPECT_THROW(Assets::GetImage("Terrain"), Exception);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Message: No Image with name 'Terrain' found!"),
        std::string::npos);

    // Asking without a report.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Assets::FindImage("terrain"), Assets::ls_images[1]);
    EXPECT_EQ(Assets::FindImage("Terrain"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AssetsTest, AnImageIsOpaqueWhenEveryPixelIsAndPartlySeeThroughWhenOneIsHalfway) {
    struct Case {
        const char* name;
        unsigned width;
        sf::Uint8 alpha;  // of one pixel
        bool opaque, partial;
    };
    const Case cases[] = {{"solid", 4, 255, true, false},
                          {"one translucent", 4, 254, false, true},
                          {"one faint", 4, 1, false, true},
                          {"one clear", 4, 0, false, false},
                          {"empty", 0, 255, true, false}};
    for (const Case& c : cases) {
        Image image;
        if (c.width) {
            sf::Image pixels;
            pixels.create(c.width, 3, sf::Color(10, 20, 30));
            pixels.setPixel(c.width - 1, 2, sf::Color(10, 20, 30, c.alpha));
            ASSERT_TRUE(pixels.saveToFile("opacity.png"));
            ASSERT_TRUE(image.LoadFromFile("opacity.png"));
        }
        EXPECT_EQ(image.IsOpaque(), c.opaque) << c.name;
        EXPECT_EQ(image.HasPartialAlpha(), c.partial) << c.name;
    }
    // Loaded again, an image is looked at again.
    Image image;
    sf::Image pixels;
    pixels.create(2, 2, sf::Color::Red);
    ASSERT_TRUE(pixels.saveToFile("first.png"));
    pixels.setPixel(0, 0, sf::Color(0, 0, 0, 0));
    ASSERT_TRUE(pixels.saveToFile("second.png"));
    ASSERT_TRUE(image.LoadFromFile("first.png"));
    EXPECT_TRUE(image.IsOpaque());
    EXPECT_FALSE(image.HasPartialAlpha());
    ASSERT_TRUE(image.LoadFromFile("second.png"));
    EXPECT_FALSE(image.IsOpaque());
    pixels.setPixel(1, 1, sf::Color(0, 0, 0, 9));
    ASSERT_TRUE(pixels.saveToFile("first.png"));
    ASSERT_TRUE(image.LoadFromFile("first.png"));
    EXPECT_TRUE(image.HasPartialAlpha());
}

TEST_F(AssetsTest, TheVisiblePartOfARectangleHoldsAllItsPixelsThatShow) {
    // Two frames of 4 by 4: the first clear but for pixels (1, 2) and (2, 3), the second
    // clear all over.
    sf::Image pixels;
    pixels.create(8, 4, sf::Color::Transparent);
    pixels.setPixel(1, 2, sf::Color(200, 0, 0, 1));
    pixels.setPixel(2, 3, sf::Color::Red);
    ASSERT_TRUE(pixels.saveToFile("frames.png"));
    Image image;
    ASSERT_TRUE(image.LoadFromFile("frames.png"));
    using Part = std::array<int, 4>;
    struct Case {
        Part asked, part;
    };
    const Case cases[] = {
        {{0, 0, 4, 4}, {1, 2, 2, 2}},    // the first frame
        {{4, 0, 4, 4}, {4, 0, 4, 4}},    // nothing shows: the frame itself
        {{2, 0, 6, 4}, {2, 3, 1, 1}},    // across both
        {{6, 0, 4, 4}, {6, 0, 4, 4}},    // reaching outside the image
        {{-1, 0, 4, 4}, {-1, 0, 4, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.VisiblePart(c.asked[0], c.asked[1], c.asked[2], c.asked[3]), c.part)
            << c.asked[0] << ", " << c.asked[2];
    // Loaded again, the parts are looked at again.
    pixels.setPixel(0, 0, sf::Color::Red);
    ASSERT_TRUE(pixels.saveToFile("frames.png"));
    ASSERT_TRUE(image.LoadFromFile("frames.png"));
    EXPECT_EQ(image.VisiblePart(0, 0, 4, 4), (Part{0, 0, 3, 4}));
}

TEST_F(AssetsTest, TheVisibleBandsOfARectangleHoldAllItsPixelsThatShow) {
    // 8 by 64, bands of 16 rows: the first clear; the next two show columns 2-5 from row
    // 16 to row 47; the last column 7 in row 50 and column 0, faintly, in row 60.
    ASSERT_EQ(Image::kBandRows, 16);
    sf::Image pixels;
    pixels.create(8, 64, sf::Color::Transparent);
    for (auto [x, y] : {std::pair{2, 16}, {5, 31}, {5, 32}, {2, 47}, {7, 50}})
        pixels.setPixel(x, y, sf::Color::Red);
    pixels.setPixel(0, 60, sf::Color(0, 0, 0, 1));
    ASSERT_TRUE(pixels.saveToFile("bands.png"));
    Image image;
    ASSERT_TRUE(image.LoadFromFile("bands.png"));
    using Part = std::array<int, 4>;
    struct Case {
        Part asked;
        std::vector<Part> bands;
    };
    const Case cases[] = {
        // The two bands with the same columns that meet are one.
        {{0, 0, 8, 64}, {{2, 16, 4, 32}, {0, 50, 8, 11}}},
        {{0, 0, 8, 16}, {}},                             // nothing shows
        {{0, 40, 6, 24}, {{2, 47, 1, 1}, {0, 60, 1, 1}}},  // bands counted from row 40
        {{3, 0, 4, 64}, {{5, 31, 1, 2}}},                // columns 3-6
        {{0, 0, 9, 64}, {{0, 0, 9, 64}}},                // reaching outside the image
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.VisibleBands(c.asked[0], c.asked[1], c.asked[2], c.asked[3]), c.bands)
            << c.asked[0] << ", " << c.asked[1] << ", " << c.asked[2] << ", " << c.asked[3];
    EXPECT_EQ(image.VisiblePart(0, 0, 8, 64), (Part{0, 16, 8, 45}));
}

TEST_F(AssetsTest, DuplicateIdentifierThrowsAndKeepsTheFirst) {
    WritePng("i1.png", 1);
    WritePng("i2.png", 2);
    WriteFile("list.txt", "texture terrain ./i1.png\ntexture terrain ./i2.png\nmap after.grv\n");
    testing::internal::CaptureStderr();
    EXPECT_THROW(Assets::LoadList("list.txt"), Exception);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(
        ReadFile("Exception.log").find("Message: AssetManager: ident 'terrain' already defined!"),
        std::string::npos);
    EXPECT_EQ(Assets::nt_images.size(), 2u);
    EXPECT_EQ(Assets::GetImage("terrain")->GetWidth(), 1u);
    EXPECT_TRUE(Assets::nt_levels.empty());  // the list stopped at the duplicate
}

TEST_F(AssetsTest, ListThatCannotBeOpened) {
    struct Case {
        std::string name, printed, message;
    };
    const Case cases[] = {
        {"missing.txt", "missing.tx\n",
         "[FATAL]Couldn't open asset-file 'missing.txt' (it cannot be opened: No such file or "
         "directory)!"},
        {"", "\n", "[FATAL]Couldn't open asset-file '' (no file is named)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(Assets::LoadList(c.name), Exception);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_NE(err.find("Message: " + c.message + "\n"), std::string::npos) << err;
    }
}

namespace {

// A w by h picture of one colour, made by hand: the image library takes seconds to write a
// large one.
std::string SolidPng(uint32_t w, uint32_t h) {
    const size_t row = 1 + size_t(w) * 4;  // the filter, then the pixels
    std::string rows(row * h, '\0');
    std::fill_n(rows.begin() + 1, row - 1, '\x7F');
    for (uint32_t y = 1; y < h; ++y) rows[y * row] = '\x02';  // as the row above
    return png_fixtures::Png(w, h, 6, 8, 0, rows);
}

}  // namespace

// A picture or a sound that would take what the registry holds decoded past its budget
// ends the list with a report naming its line, before its file is decoded: nothing of it
// is registered, no line after it is read. Pictures from files and from the pack count,
// and so do sounds; a sound that fills the budget to the byte is taken.
TEST_F(AssetsTest, ALinePastTheBudgetEndsTheListBeforeItsFileIsDecoded) {
    const std::string big = SolidPng(4096, 4096);
    WriteFile("big.png", big);
    ASSERT_EQ(WritePack("big.mpk", {{"big.png", big}}), "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("big.mpk");
    testing::internal::GetCapturedStdout();
    // Only the header: decoded, it would be refused with a report.
    WriteFile("claims.png", png_fixtures::kSignature + png_fixtures::Header(4096, 4096, 6, 8, 0));
    WriteFile("high.png", SolidPng(4096, 2047));
    LoadList("texture big ./big.png\ntexture high ./high.png\n");
    ASSERT_EQ(Assets::GetImage("high")->GetHeight(), 2047u);
    const uint64_t taken = Assets::decodedBytes;
    ASSERT_EQ(taken, 4u * (97 + 4096 * 4096 + 4096 * 2047));  // the font and the two pictures
    const uint64_t left = Assets::kDecodeBudget - taken;
    ASSERT_EQ(left, 15996u);
    const bool device = AudioDeviceAvailable();
    if (device) {
        WriteFile("fills.wav", audio_fixtures::Wav(1, 1, 22050, 16, std::string(left, '\0')));
        WriteFile("past.wav", audio_fixtures::Wav(1, 1, 22050, 16, std::string(left + 2, '\0')));
    }
    const std::string pictureReason =
        "4096 x 4096 pixels take 67108864 bytes decoded, and 15996 of the 100663296 bytes for "
        "pictures and sounds are left";
    const struct {
        const char* name;
        std::string line;
        bool needsDevice;
        std::string reason;
    } cases[] = {
        {"the same picture again", "texture again ./big.png", false, pictureReason},
        {"a picture from the pack", "paktexture again big.png", false, pictureReason},
        {"a picture that only claims its pixels", "texture claims ./claims.png", false,
         pictureReason},
        {"a sound one sample past", "sound past.wav", true,
         "7999 samples take 15998 bytes decoded, and 15996 of the 100663296 bytes for pictures "
         "and sounds are left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDevice && !device) continue;
        WriteFile("list.txt", "# refused\n\n" + c.line + "\nmap after.grv\n");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(Assets::LoadList("list.txt"), Exception);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(err.find("Message: [FATAL] The asset list 'list.txt', line 3 (" + c.line +
                           "): " + c.reason + "\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("Failed to load"), std::string::npos) << err;  // nothing decoded
        EXPECT_EQ(Assets::nt_images, (std::vector<std::string>{"font game", "big", "high"}));
        EXPECT_TRUE(Assets::ls_sounds.empty());
        EXPECT_TRUE(Assets::nt_levels.empty());
        EXPECT_EQ(Assets::decodedBytes, taken);
    }
    if (!device) return;
    testing::internal::CaptureStderr();
    LoadList("sound fills.wav\nmap after.grv\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Assets::ls_sbuffers.at(0)->getSampleCount(), left / 2);
    EXPECT_EQ(Assets::decodedBytes, Assets::kDecodeBudget);
    EXPECT_EQ(Assets::nt_levels, std::vector<std::string>{"after.grv"});
}

// A sound past what the mixer holds ends the list with a report naming its line, and the
// audio library, which complains of every call on a sound it cannot hold, says nothing.
// The count is the same without an audio device.
TEST_F(AssetsTest, ASoundPastTheMixerEndsTheList) {
    audio_fixtures::WriteWav("s.wav", 100);
    std::string list = "music tune.vgm\n";
    for (size_t i = 0; i < Assets::kMaxSounds + 1; ++i) list += "sound s.wav\n";
    WriteFile("list.txt", list + "map after.grv\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(Assets::LoadList("list.txt"), Exception);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("Message: [FATAL] The asset list 'list.txt', line 257 (sound s.wav): it "
                       "would be sound 256, and the mixer holds at most 255\n"),
              std::string::npos)
        << err.substr(0, 2000);
    EXPECT_EQ(err.find("OpenAL"), std::string::npos) << err.substr(0, 2000);
    EXPECT_EQ(Assets::ls_sounds.size(), Assets::kMaxSounds);
    EXPECT_EQ(Count(out, "Loaded sound effect s.wav\n"), Assets::kMaxSounds);
    EXPECT_TRUE(Assets::nt_levels.empty());
}

// The sounds the registry takes and the music stream are as many as the mixer holds: each
// plays without a complaint from the audio library, and one more fails.
TEST_F(AssetsTest, TheMixerHoldsAsManySoundsAsTheRegistryTakesAndTheMusic) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    audio_fixtures::WriteWav("s.wav", 100);
    audio_fixtures::WriteVgm("tune.vgm", 4410, 4410, true);
    std::string list = "music tune.vgm\n";
    for (size_t i = 0; i < Assets::kMaxSounds; ++i) list += "sound s.wav\n";
    testing::internal::CaptureStderr();
    LoadList(list);
    Assets::PlayMusic(0);
    Assets::PlaySound(int(Assets::kMaxSounds) - 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(Assets::myEmuStream, nullptr);
    EXPECT_EQ(Assets::myEmuStream->getStatus(), sf::SoundStream::Playing);
    EXPECT_EQ(Assets::ls_sounds.back()->getStatus(), sf::Sound::Playing);

    // Heard on the library's error stream itself: the game passes a report on only once.
    std::ostringstream errors;
    std::streambuf* previous = sf::err().rdbuf(errors.rdbuf());
    { sf::Sound more; }
    sf::err().rdbuf(previous);
    EXPECT_NE(errors.str().find("AL_OUT_OF_MEMORY"), std::string::npos);
}

TEST_F(AssetsTest, LevelTable) {
    EXPECT_EQ(Assets::GetLevel(0), "");  // no level registered at all
    LoadList("map a.grv\nmap b.grv\n");
    EXPECT_EQ(Assets::GetLevel(1), "b.grv");
    for (int index : {-1, 2, 1000}) EXPECT_EQ(Assets::GetLevel(index), "a.grv");

    LoadList("");  // every list read starts a new level table
    EXPECT_TRUE(Assets::nt_levels.empty());
    EXPECT_EQ(Assets::nt_images.size(), 1u);
}

TEST_F(AssetsTest, PackTextures) {
    WritePng("p.png", 7);
    ASSERT_EQ(WritePack("game.mpk", {{"pic.png", ReadFile("p.png")}, {"junk", "not an image"}}),
              "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("game.mpk");
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();  // the image decoder's complaint about "junk"
    const std::string out =
        LoadList("paktexture pic pic.png\npaktexture none missing.png\npaktexture bad junk\n");
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "Couldn't find missing.png!\n");
    EXPECT_EQ(Widths(), (std::vector<unsigned>{97, 7, 0, 0}));
    const std::vector<std::string> log = Lines(ReadFile("game.log"));
    EXPECT_EQ(EntryText(log[1]), "[ASSETS] Added image 'pic.png' identified by 'pic' to assets...");
}

TEST_F(AssetsTest, RefusesInstancing) {
    testing::internal::CaptureStderr();
    EXPECT_THROW(Assets(), Exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Message: Class 'Assets' is not supposed to be instanced!"),
              std::string::npos);
}

TEST_F(AssetsTest, DestroyLogsThreeCountsAndEmptiesEverything) {
    WritePng("i1.png", 1);
    audio_fixtures::WriteWav("s.wav", 100);
    LoadList("texture a ./i1.png\nsound s.wav\nsound s.wav\nmap m.grv\nmusic x.vgm\n");
    WriteFile("game.log", "");
    Assets::Destroy();
    const std::vector<std::string> log = Lines(ReadFile("game.log"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(EntryText(log[0]), "[ASSETS] Removed 2 images from memory...");
    EXPECT_EQ(EntryText(log[1]), "[ASSETS] Removed 0 objects from memory...");
    EXPECT_EQ(EntryText(log[2]), "[ASSETS] Removed 2 sounds from memory...");
    EXPECT_TRUE(Assets::ls_images.empty() && Assets::nt_images.empty() &&
                Assets::ls_sounds.empty() && Assets::ls_sbuffers.empty() &&
                Assets::nt_levels.empty() && Assets::nt_music.empty());
    EXPECT_EQ(Assets::myEmuStream, nullptr);
}

namespace {
// A prototype of a kind of its own that notes its deletion.
class Prototype : public GameObject {
public:
    explicit Prototype(bool& deleted) : deleted_(deleted) {}
    ~Prototype() override { deleted_ = true; }

private:
    bool& deleted_;
};
}  // namespace

TEST_F(AssetsTest, PrototypesYieldPlainCopiesAndBadIndicesNone) {
    WriteFile("game.log", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Assets::Instantiate(0, 10, 20), nullptr);  // no prototype yet
    bool deleted = false;
    Sprite sprite;
    auto* proto = new Prototype(deleted);
    proto->current_sprite = &sprite;
    proto->depth = 3;
    proto->can_collide = proto->dead = proto->coll = true;
    EXPECT_EQ(Assets::AddObject(proto), 0);
    EXPECT_EQ(Assets::AddObject(new GameObject), 1);
    EXPECT_EQ(Assets::Instantiate(2, 0, 0), nullptr);
    EXPECT_EQ(Assets::Instantiate(-1, 0, 0), nullptr);
    const std::string reports = testing::internal::GetCapturedStderr();

    std::unique_ptr<GameObject> copy(Assets::Instantiate(0, 10, 20));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), typeid(GameObject));
    EXPECT_GT(copy->GetID(), proto->GetID());
    EXPECT_EQ(copy->GetName(), "GameObject");
    EXPECT_EQ(copy->x, 10);
    EXPECT_EQ(copy->y, 20);
    EXPECT_EQ(copy->depth, 3);
    EXPECT_EQ(copy->current_sprite, &sprite);
    EXPECT_TRUE(copy->can_collide && copy->dead);
    EXPECT_FALSE(copy->coll);

    const std::string report = "Message: Instance ID out of range (Assets::Instantiate)\n";
    EXPECT_EQ(Count(reports, report), 3u);
    EXPECT_NE(ReadFile("Exception.log").find(report), std::string::npos);
    const std::vector<std::string> log = Lines(ReadFile("game.log"));
    ASSERT_EQ(log.size(), 5u);
    const std::string refused = "[ASSETS - NON CRITICAL ERROR] (";
    for (size_t i : {0, 3, 4}) {
        EXPECT_EQ(log[i].rfind(refused, 0), 0u) << log[i];
        EXPECT_NE(log[i].find(") - Instance ID out of range in Assets::Instantiate"), std::string::npos);
    }
    EXPECT_EQ(EntryText(log[1]), "[ASSETS] Added Object 'GameObject' to Assets");
    EXPECT_EQ(EntryText(log[2]), "[ASSETS] Added Object 'GameObject' to Assets");

    Assets::Destroy();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(Assets::ls_objects.empty());
    EXPECT_EQ(EntryText(Lines(ReadFile("game.log"))[6]), "[ASSETS] Removed 2 objects from memory...");
}

TEST_F(AssetsTest, UnlockBonusFilesWritesStraightIntoStuff) {
    const char* names[] = {"Developers Notes.txt", "Design.txt", "Level Editing Readme.txt"};
    ASSERT_EQ(
        WritePack("game.mpk", {{names[0], "notes"}, {names[1], "design"}, {names[2], "readme"}}),
        "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("game.mpk");
    testing::internal::GetCapturedStdout();
    // Files of those names beside the game are the player's own and stay as they are.
    WriteFile("Design.txt", "mine");

    // "./stuff/" is made when missing.
    Assets::UnlockBonusFiles();
    ASSERT_TRUE(fs::is_directory("stuff"));
    EXPECT_EQ(ReadFile("stuff/Developers Notes.txt"), "notes");
    EXPECT_EQ(ReadFile("stuff/Design.txt"), "design");
    EXPECT_EQ(ReadFile("stuff/Level Editing Readme.txt"), "readme");
    EXPECT_EQ(ReadFile("Design.txt"), "mine");
    EXPECT_FALSE(fs::exists("Developers Notes.txt"));
    EXPECT_FALSE(fs::exists("Level Editing Readme.txt"));

    // An existing folder is used as it is; older copies are replaced, other files kept.
    WriteFile("stuff/Design.txt", "old");
    WriteFile("stuff/keep.txt", "keep");
    Assets::UnlockBonusFiles();
    EXPECT_EQ(ReadFile("stuff/Design.txt"), "design");
    EXPECT_EQ(ReadFile("stuff/keep.txt"), "keep");
}

// Something in the place of "./stuff/" that is not a folder of the game's own: a file, a
// link to a folder elsewhere holding a file of a bonus text's name, a link to a folder not
// there yet. Nothing is made or written elsewhere, and each refused write is reported.
TEST_F(AssetsTest, UnlockBonusFilesReportsWhenStuffIsNoFolderOfItsOwn) {
    ASSERT_EQ(WritePack("game.mpk", {{"Design.txt", "design"}}), "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("game.mpk");
    testing::internal::GetCapturedStdout();
    TempDir elsewhere;
    WriteFile(elsewhere.file("Design.txt"), "theirs");
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string why;
    } cases[] = {
        {"a file", [] { WriteFile("stuff", "a file, not a folder"); }, std::strerror(ENOTDIR)},
        {"a link to a folder elsewhere",
         [&] { fs::create_directory_symlink(elsewhere.path(), "stuff"); },
         "stuff is a symbolic link"},
        {"a link to a folder not there yet",
         [&] { fs::create_directory_symlink(elsewhere.file("new"), "stuff"); },
         "stuff is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const fs::file_status planted = fs::symlink_status("stuff");
        testing::internal::CaptureStdout();
        Assets::UnlockBonusFiles();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Developers Notes.txt not found in PAK!\nCouldn't write Design.txt! Reason: " +
                      c.why + "\n" + "Level Editing Readme.txt not found in PAK!\n");
        EXPECT_EQ(fs::symlink_status("stuff").type(), planted.type());
        EXPECT_FALSE(fs::exists("Design.txt"));
        fs::remove("stuff");
    }
    EXPECT_EQ(ReadFile(elsewhere.file("Design.txt")), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
}

TEST_F(AssetsTest, UnlockBonusFilesWithoutPackEntries) {
    testing::internal::CaptureStdout();
    Assets::UnlockBonusFiles();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Developers Notes.txt not found in PAK!\nDesign.txt not found in PAK!\n"
              "Level Editing Readme.txt not found in PAK!\n");
}

// The tests below play through OpenAL; the test run uses its null back end.
class AssetsAudioTest : public AssetsTest {
protected:
    void SetUp() override {
        if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
        AssetsTest::SetUp();
        audio_fixtures::WriteWav("long.wav", 22050 * 2);
        audio_fixtures::WriteVgm("tune0.vgm", 4410, 4410, true);
        audio_fixtures::WriteVgm("tune1.vgm", 4410, 0, true);
        LoadList("sound long.wav\nsound long.wav\nmusic tune0.vgm\nmusic tune1.vgm\n");
    }
};

TEST_F(AssetsAudioTest, PlaySound) {
    sf::Sound* s0 = Assets::ls_sounds[0];
    EXPECT_FALSE(s0->isRelativeToListener());
    EXPECT_FLOAT_EQ(s0->getVolume(), 100.f);

    for (int index : {-1, 2}) Assets::PlaySound(index);
    Assets::sound = false;
    Assets::PlaySound(0);
    EXPECT_EQ(s0->getStatus(), sf::Sound::Stopped);

    Assets::sound = true;
    Assets::svolume = 60;
    Assets::PlaySound(0);
    EXPECT_EQ(s0->getStatus(), sf::Sound::Playing);
    EXPECT_TRUE(s0->isRelativeToListener());
    EXPECT_FLOAT_EQ(s0->getVolume(), 60.f);
    EXPECT_EQ(Assets::ls_sounds[1]->getStatus(), sf::Sound::Stopped);

    // Playing it again starts it from the beginning.
    sf::sleep(sf::milliseconds(300));
    const sf::Time before = s0->getPlayingOffset();
    Assets::PlaySound(0);
    EXPECT_LT(s0->getPlayingOffset(), before);
}

TEST_F(AssetsAudioTest, PlaySound3DStartsOnceAndMoves) {
    sf::Sound* s1 = Assets::ls_sounds[1];
    Assets::svolume = 40;
    Assets::PlaySound3D(1, MXVector(1, 2, 3));
    EXPECT_EQ(s1->getStatus(), sf::Sound::Playing);
    EXPECT_FLOAT_EQ(s1->getVolume(), 40.f);
    EXPECT_FLOAT_EQ(s1->getAttenuation(), 50.f);
    EXPECT_FLOAT_EQ(s1->getMinDistance(), 0.5f);
    EXPECT_FALSE(s1->isRelativeToListener());

    sf::sleep(sf::milliseconds(300));
    Assets::svolume = 90;
    Assets::PlaySound3D(1, MXVector(4, 5, 6));
    EXPECT_GE(s1->getPlayingOffset(), sf::milliseconds(200));  // not restarted
    EXPECT_FLOAT_EQ(s1->getVolume(), 40.f);
    EXPECT_EQ(s1->getPosition(), sf::Vector3f(4, 5, 6));

    for (int index : {-1, 2}) Assets::PlaySound3D(index, MXVector());
}

TEST_F(AssetsAudioTest, PlayMusic) {
    Assets::PlayMusic(-1);  // nothing playing: nothing happens
    EXPECT_EQ(Assets::myEmuStream, nullptr);

    Assets::music = false;
    Assets::PlayMusic(0);
    EXPECT_EQ(Assets::myEmuStream, nullptr);

    Assets::music = true;
    Assets::mvolume = 70;
    Assets::PlayMusic(0);
    emuStream* first = Assets::myEmuStream;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getStatus(), sf::SoundStream::Playing);
    EXPECT_FLOAT_EQ(first->getVolume(), 70.f);

    Assets::SetMusicVolume(20);  // only stored
    EXPECT_EQ(Assets::mvolume, 20);
    EXPECT_FLOAT_EQ(first->getVolume(), 70.f);

    Assets::PlayMusic(2);  // out of range: the music goes on
    Assets::music = false;
    Assets::PlayMusic(1);  // switched off: the music goes on
    EXPECT_EQ(Assets::myEmuStream, first);
    EXPECT_EQ(first->getStatus(), sf::SoundStream::Playing);

    Assets::music = true;
    sf::sleep(sf::milliseconds(300));
    Assets::PlayMusic(0);  // the same music starts again with a new stream
    ASSERT_NE(Assets::myEmuStream, nullptr);
    EXPECT_LT(Assets::myEmuStream->getPlayingOffset(), sf::milliseconds(250));
    EXPECT_FLOAT_EQ(Assets::myEmuStream->getVolume(), 20.f);

    Assets::music = false;
    Assets::PlayMusic(-1);  // stops whatever the switch says
    EXPECT_EQ(Assets::myEmuStream, nullptr);
}

// Without an audio device the game must stay silent and quiet: no sound objects, no
// stream, nothing on standard error. Runs in a fresh process so OpenAL starts with a
// back end that does not exist.
TEST(AssetsNoDeviceTest, SilentAndQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    ScopedChdir cd(dir.path());
    audio_fixtures::WriteWav("s.wav", 22050);
    audio_fixtures::WriteVgm("tune.vgm", 4410, 4410, true);
    const char* old = std::getenv("ALSOFT_DRIVERS");
    const std::string saved = old ? old : "";
    setenv("ALSOFT_DRIVERS", "bogus", 1);
    EXPECT_EXIT(
        {
            Assets::sound = Assets::music = true;
            Assets::AddSound("s.wav");
            Assets::AddMusic("tune.vgm");
            Assets::PlaySound(0);
            Assets::PlaySound3D(0, MXVector(1, 0, 0));
            Assets::PlayMusic(0);
            sf::sleep(sf::milliseconds(300));
            const bool silent = !AudioDeviceAvailable() && Assets::myEmuStream == nullptr &&
                                Assets::ls_sounds.size() == 1 && Assets::ls_sounds[0] == nullptr;
            Assets::Destroy();
            fs::current_path(fs::temp_directory_path());
            fs::remove_all(dir.path());
            std::_Exit(silent ? 0 : 1);  // no leak report or other exit-time output
        },
        testing::ExitedWithCode(0), "^$");
    if (old)
        setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
    else
        unsetenv("ALSOFT_DRIVERS");
}
