// Pictures cannot demand memory far beyond their files: the PNG walk before the decoder,
// and the registry's images from files and from the pack.
#include "talmoor/engine/ImageCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <SFML/Graphics/Image.hpp>
#include <filesystem>

#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"
#include "test_util.h"
#include "tools/packer/PackWriter.h"

namespace fs = std::filesystem;

namespace {

std::string Problem(const std::string& png) {
    return PngProblem(reinterpret_cast<const unsigned char*>(png.data()), png.size());
}

std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}

std::string Chunk(const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
    return Be32(static_cast<uint32_t>(body.size())) + typed + Be32(static_cast<uint32_t>(crc));
}

std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    out.resize(size);
    return out;
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// A PNG file made by hand: header chunk, one data chunk holding `filtered` deflated, end.
std::string Png(uint32_t w, uint32_t h, int colourType, int depth, int interlace,
                const std::string& filtered) {
    const std::string header = Be32(w) + Be32(h) + char(depth) + char(colourType) + '\0' + '\0' +
                               char(interlace);
    return kSignature + Chunk("IHDR", header) + Chunk("IDAT", Deflate(filtered)) +
           Chunk("IEND", "");
}

// What the image library writes for a w by h picture.
std::string SavedPng(unsigned w, unsigned h) {
    TempDir dir;
    sf::Image img;
    img.create(w, h, sf::Color(10, 20, 30));
    EXPECT_TRUE(img.saveToFile(dir.file("p.png")));
    return ReadFile(dir.file("p.png"));
}

}  // namespace

TEST(ImageCheckTest, PicturesTheGameUsesPass) {
    EXPECT_EQ(Problem(SavedPng(1, 1)), "");
    EXPECT_EQ(Problem(SavedPng(kMaxImageSide, 2)), "");
    EXPECT_EQ(Problem(SavedPng(3, kMaxImageSide)), "");
    // Grey, palette and 16-bit pixels, and the seven passes of an interlaced 5 by 3 picture:
    // 8 rows of a filter byte and 1 to 5 pixels.
    EXPECT_EQ(Problem(Png(4, 2, 0, 8, 0, std::string(2 * 5, '\0'))), "");
    EXPECT_EQ(Problem(Png(4, 2, 3, 1, 0, std::string(2 * 2, '\0'))), "");
    EXPECT_EQ(Problem(Png(4, 2, 6, 16, 0, std::string(2 * 33, '\0'))), "");
    const std::string interlaced = Png(5, 3, 0, 8, 1, std::string(22, '\0'));
    EXPECT_EQ(Problem(interlaced), "");
    sf::Image decoded;
    ASSERT_TRUE(decoded.loadFromMemory(interlaced.data(), interlaced.size()));
    EXPECT_EQ(decoded.getSize(), sf::Vector2u(5, 3));

    // Every picture of the built game, in its folder and beside it for the pack.
    int checked = 0;
    for (const fs::path& dir :
         {fs::path(GAMEDATA_DIR), fs::path(GAMEDATA_DIR).parent_path() / "packsrc"}) {
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".png") continue;
            EXPECT_EQ(Problem(ReadFile(entry.path().string())), "") << entry.path();
            ++checked;
        }
    }
    std::cout << checked << " pictures of the game checked\n";
}

TEST(ImageCheckTest, HostilePicturesAreRefusedWithTheReason) {
    const std::string saved = SavedPng(2, 2);
    const std::string bomb(4 << 20, '\0');  // 4 MB of data for 16 by 16 pixels
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"16384 x 16384", Png(16384, 16384, 6, 8, 0, ""), "16384 x 16384 pixels, the game uses at most 4096"},
        {"4097 wide", Png(4097, 1, 6, 8, 0, ""), "4097 x 1 pixels"},
        {"4097 high", Png(1, 4097, 6, 8, 0, ""), "1 x 4097 pixels"},
        {"0 wide", Png(0, 5, 6, 8, 0, ""), "0 x 5 pixels"},
        {"2^31 high", Png(1, 0x80000000u, 6, 8, 0, ""), "1 x 2147483648 pixels"},
        {"a BMP", std::string("BM") + std::string(60, '\0'), "not a PNG image"},
        {"empty", "", "not a PNG image"},
        {"signature only", kSignature, "ends inside a chunk"},
        {"cut in its data", saved.substr(0, saved.size() - 20), "runs past the end"},
        {"no end chunk", saved.substr(0, saved.size() - 12), "ends inside a chunk"},
        {"chunk longer than the file", kSignature + Be32(0x7FFFFFF0) + "IHDR", "runs past the end"},
        {"chunk length 2^32 - 1", kSignature + Be32(0xFFFFFFFF) + "IHDR", "runs past the end"},
        {"data before the header", kSignature + Chunk("IDAT", "") + saved.substr(8), "does not begin with an image header"},
        {"short header", kSignature + Chunk("IHDR", "abc") + Chunk("IEND", ""), "does not begin with an image header"},
        {"colour type 5", Png(2, 2, 5, 8, 0, ""), "pixel format is unknown"},
        {"depth 3", Png(2, 2, 0, 3, 0, ""), "pixel format is unknown"},
        {"palette of 16 bits", Png(2, 2, 3, 16, 0, ""), "pixel format is unknown"},
        {"interlace 2", Png(2, 2, 6, 8, 2, ""), "pixel format is unknown"},
        {"deflate bomb", Png(16, 16, 6, 8, 0, bomb), "inflates to more than the 1040 bytes of its pixels"},
        {"one byte too many", Png(16, 16, 6, 8, 0, std::string(1041, '\0')), "inflates to more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = Problem(c.file);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

// The registry keeps an empty image for a refused picture, from a file or from the pack,
// and the report names it.
TEST(ImageCheckTest, RegistryRefusesOversizedPicturesFromFilesAndThePack) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    const std::string huge = Png(16384, 16384, 6, 8, 0, std::string(1 << 16, '\0'));
    WriteFile("huge.png", huge);
    ASSERT_EQ(WritePack("game.mpk", {{"huge.png", huge}, {"fine.png", SavedPng(3, 1)}}), "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("game.mpk");
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStderr();
    Assets::AddImage("huge.png", "from file");
    Assets::AddImageX("huge.png", "from pack");
    Assets::AddImageX("fine.png", "fine");
    const std::string why = "16384 x 16384 pixels, the game uses at most 4096 on a side";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to load image \"huge.png\". Reason: " + why + "\n" +
                  "Failed to load image \"huge.png\". Reason: " + why + "\n");
    EXPECT_TRUE(Assets::GetImage("from file")->IsEmpty());
    EXPECT_TRUE(Assets::GetImage("from pack")->IsEmpty());
    EXPECT_EQ(Assets::GetImage("fine")->GetWidth(), 3u);

    Assets::Destroy();
    ASSERT_EQ(WritePack("empty.mpk", {}), "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("empty.mpk");
    testing::internal::GetCapturedStdout();
}
