// Pictures are decoded by libpng, never by the image library: every pixel format comes out
// as RGBA, damaged and oversized pictures are refused with the reason, from files and from
// the pack alike.
#include "talmoor/engine/PngDecode.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <filesystem>

#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Image.h"
#include "png_fixtures.h"
#include "test_util.h"
#include "tools/packer/PackWriter.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace png_fixtures;

namespace {

using Bytes = std::vector<unsigned char>;

// The three outputs of one DecodePng call. An empty `problem` means success. The sides start at
// zero, so the refusal cases can check that a refused picture leaves them unset.
struct Decoded {
    std::string problem;
    unsigned w = 0, h = 0;
    Bytes rgba;
};

// Passes the string's bytes to DecodePng as unsigned char and collects the reason, the sides and
// the pixels into one value. Every test below reads only this result.
Decoded Decode(const std::string& png) {
    Decoded d;
    d.problem = DecodePng(reinterpret_cast<const unsigned char*>(png.data()), png.size(), d.w,
                          d.h, d.rgba);
    return d;
}

// What the image library writes for a w by h picture.
std::string SavedPng(unsigned w, unsigned h) {
    // SFML writes the picture only to a file, so it goes into a temporary folder and is read back
    // as bytes.
    TempDir dir;
    sf::Image img;
    // Every pixel gets the colour (10, 20, 30), fully opaque. The first decoded pixel must
    // therefore be the bytes 10, 20, 30, 255.
    img.create(w, h, sf::Color(10, 20, 30));
    // This is EXPECT and not ASSERT because gtest's ASSERT macros return void and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(img.saveToFile(dir.file("p.png")));
    return ReadFile(dir.file("p.png"));
}

// The picture that made the image library's decoder loop for ever at 1.3 GB: its data are
// one block of dynamic codes in which the all-zero code is a literal, cut before the
// first symbol. A decoder that reads zeros past the end of its input, as that one does,
// emits that literal without end; the picture check before it found nothing to count.
std::string EndlessPng() {
    // sizeof counts the terminating null, so subtracting one keeps exactly the listed bytes.
    // Building the string from the pointer alone would stop at the first zero byte.
    const char idat[] = "\x78\x01\x05\xc0\x81\x00\x00\x00\x00\x00\x10\xff\xd5\x00";
    // RawPng stores these bytes as the data chunk unchanged. Png would deflate them a second time.
    return RawPng(1, 1, 6, 8, 0, std::string(idat, sizeof idat - 1));
}

}  // namespace

TEST(PngDecodeTest, ThePicturesTheGameUsesDecodeAsBefore) {
    // The sizes run from the smallest picture up to the largest side the decoder accepts, first as
    // the width and then as the height.
    for (const auto& [w, h] : {std::pair{1u, 1u}, {kMaxImageSide, 2u}, {3u, kMaxImageSide}}) {
        const Decoded d = Decode(SavedPng(w, h));
        ASSERT_EQ(d.problem, "");
        EXPECT_EQ(d.w, w);
        EXPECT_EQ(d.h, h);
        // Only the first pixel's four bytes are compared, because every pixel was written with the
        // same colour.
        EXPECT_EQ(Bytes(d.rgba.begin(), d.rgba.begin() + 4), (Bytes{10, 20, 30, 255}));
    }

    // Every picture of the built game, in its folder and beside it for the pack, gives the
    // pixels the image library's own decoder gave.
    int checked = 0;
    // A folder that does not exist is skipped. With neither folder present, `checked` stays at
    // zero and the test still passes.
    for (const fs::path& dir :
         {fs::path(GAMEDATA_DIR), fs::path(GAMEDATA_DIR).parent_path() / "packsrc"}) {
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".png") continue;
            SCOPED_TRACE(entry.path().string());
            const Decoded d = Decode(ReadFile(entry.path().string()));
            ASSERT_EQ(d.problem, "");
            sf::Image before;
            ASSERT_TRUE(before.loadFromFile(entry.path().string()));
            ASSERT_EQ(before.getSize(), sf::Vector2u(d.w, d.h));
            // The two buffers are the same length because the sides were just asserted equal,
            // giving w * h * 4 bytes each.
            EXPECT_TRUE(std::equal(d.rgba.begin(), d.rgba.end(), before.getPixelsPtr()));
            ++checked;
        }
    }
    // The count is printed so that a run shows whether any game pictures were actually compared.
    std::cout << checked << " pictures of the game checked\n";
}

TEST(PngDecodeTest, EveryPixelFormatComesOutAsRgba) {
    // Two pixels a case, each given back as red, green, blue, alpha.
    const std::string palette = Chunk("PLTE", "\x01\x02\x03\x04\x05\x06\x07\x08\x09");
    const struct {
        const char* name;
        int colourType, depth;
        std::string filtered, extra;
        Bytes rgba;
    } cases[] = {
        {"grey 1 bit", 0, 1, "\0\x80"s, "", {255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey 4 bits", 0, 4, "\0\x3C"s, "", {0x33, 0x33, 0x33, 255, 0xCC, 0xCC, 0xCC, 255}},
        {"grey 8 bits", 0, 8, "\0\x10\xF0"s, "", {0x10, 0x10, 0x10, 255, 0xF0, 0xF0, 0xF0, 255}},
        {"grey 16 bits", 0, 16, "\0\x12\x34\xAB\xCD"s, "", {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
        {"grey, one shade transparent", 0, 8, "\0\x10\xF0"s, Chunk("tRNS", "\0\x10"s),
         {0x10, 0x10, 0x10, 0, 0xF0, 0xF0, 0xF0, 255}},
        {"grey and alpha", 4, 8, "\0\x10\x20\x30\x40"s, "", {0x10, 0x10, 0x10, 0x20, 0x30, 0x30, 0x30, 0x40}},
        {"grey and alpha 16 bits", 4, 16, "\0\x10\0\x20\0\x30\0\x40\0"s, "",
         {0x10, 0x10, 0x10, 0x20, 0x30, 0x30, 0x30, 0x40}},
        {"RGB", 2, 8, "\0\x01\x02\x03\x04\x05\x06"s, "", {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGB, one colour transparent", 2, 8, "\0\x01\x02\x03\x04\x05\x06"s,
         Chunk("tRNS", "\0\x04\0\x05\0\x06"s), {1, 2, 3, 255, 4, 5, 6, 0}},
        {"RGB 16 bits", 2, 16, "\0\x01\0\x02\0\x03\0\x04\0\x05\0\x06\0"s, "",
         {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA", 6, 8, "\0\x01\x02\x03\x04\x05\x06\x07\x08"s, "", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"RGBA 16 bits", 6, 16, "\0\x01\0\x02\0\x03\0\x04\0\x05\0\x06\0\x07\0\x08\0"s, "",
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"palette 2 bits", 3, 2, "\0\x20"s, palette, {1, 2, 3, 255, 7, 8, 9, 255}},
        {"palette 8 bits, one entry transparent", 3, 8, "\0\0\x01"s,
         palette + Chunk("tRNS", "\x40"), {1, 2, 3, 0x40, 4, 5, 6, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is 2 by 1, and `extra` goes between the header and the data. For example,
        // "grey 4 bits" packs the samples 3 and 12 into the byte 0x3C. Each sample is scaled to 8
        // bits by multiplying by 17, giving 0x33 and 0xCC. In "palette 2 bits", the byte 0x20
        // holds the indices 0 and 2, which pick the entries (1, 2, 3) and (7, 8, 9).
        const Decoded d = Decode(Png(2, 1, c.colourType, c.depth, 0, c.filtered, c.extra));
        ASSERT_EQ(d.problem, "");
        EXPECT_EQ(d.w, 2u);
        EXPECT_EQ(d.h, 1u);
        EXPECT_EQ(d.rgba, c.rgba);
    }

    // The seven passes of an interlaced 5 by 3 picture put every pixel in its place.
    std::string rows, passes;
    Bytes expected;
    // Each pixel's bytes come from its coordinates, so a pixel placed in the wrong spot changes
    // the result.
    auto pixel = [](unsigned x, unsigned y) { return std::string{char(x), char(y), char(x * y), '\xFF'}; };
    for (unsigned y = 0; y < 3; ++y) {
        // Every scanline starts with filter byte 0, meaning no filtering.
        rows += '\0';
        for (unsigned x = 0; x < 5; ++x) {
            rows += pixel(x, y);
            for (char c : pixel(x, y)) expected.push_back(static_cast<unsigned char>(c));
        }
    }
    // Each row is one Adam7 pass: first column, first row, column step and row step.
    static const unsigned kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : kPass)
        for (unsigned y = p[1]; y < 3; y += p[3]) {
            // A pass that starts past the last column adds no rows, not even their filter bytes.
            // The third pass starts at row 4, so the row bound alone leaves it empty for this
            // 3-row picture.
            if (p[0] >= 5) break;
            passes += '\0';
            for (unsigned x = p[0]; x < 5; x += p[2]) passes += pixel(x, y);
        }
    // The same pixels are stored plain and interlaced, and both must decode to the same RGBA
    // bytes.
    for (const auto& [interlace, data] : {std::pair{0, rows}, {1, passes}}) {
        const Decoded d = Decode(Png(5, 3, 6, 8, interlace, data));
        ASSERT_EQ(d.problem, "") << interlace;
        EXPECT_EQ(d.rgba, expected) << interlace;
    }

    // Data past the pixels, even megabytes of it, are not inflated.
    const Decoded d = Decode(Png(16, 16, 6, 8, 0, std::string(16 << 20, '\0')));
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.rgba, Bytes(16 * 16 * 4, 0));
}

TEST(PngDecodeTest, DamagedAndHostilePicturesAreRefusedWithTheReason) {
    const std::string saved = SavedPng(2, 2);
    std::string badCrc = saved;
    // IEND takes the last 12 bytes, so size - 13 is the last byte of the preceding chunk's CRC.
    // Flipping one bit of it makes the checksum wrong.
    badCrc[saved.size() - 13] ^= 1;  // the image data's checksum
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"16384 x 16384", Png(16384, 16384, 6, 8, 0, ""), "16384 x 16384 pixels, the game uses at most 4096 on a side"},
        {"4097 wide", Png(4097, 1, 6, 8, 0, ""), "4097 x 1 pixels"},
        {"4097 high", Png(1, 4097, 6, 8, 0, ""), "1 x 4097 pixels"},
        {"0 wide", Png(0, 5, 6, 8, 0, ""), "0 x 5 pixels"},
        {"2^31 high", Png(1, 0x80000000u, 6, 8, 0, ""), "1 x 2147483648 pixels"},
        {"a BMP", std::string("BM") + std::string(60, '\0'), "not a PNG image"},
        {"empty", "", "not a PNG image"},
        {"signature only", kSignature, "it ends early"},
        {"cut in its data", saved.substr(0, saved.size() - 20), "it ends early"},
        {"no end chunk", saved.substr(0, saved.size() - 12), "it ends early"},
        {"chunk longer than the file", kSignature + Be32(0x7FFFFFF0) + "IHDR", "IHDR: invalid"},
        {"chunk length 2^32 - 1", kSignature + Be32(0xFFFFFFFF) + "IHDR", "PNG unsigned integer out of range"},
        {"data before the header", kSignature + Chunk("IDAT", "") + saved.substr(8), "Missing IHDR before IDAT"},
        {"short header", kSignature + Chunk("IHDR", "abc") + Chunk("IEND", ""), "IHDR: invalid"},
        {"colour type 5", Png(2, 2, 5, 8, 0, ""), "Invalid color type in IHDR"},
        {"depth 3", Png(2, 2, 0, 3, 0, ""), "Invalid bit depth in IHDR"},
        {"palette of 16 bits", Png(2, 2, 3, 16, 0, ""), "Invalid color type/bit depth combination"},
        {"interlace 2", Png(2, 2, 6, 8, 2, ""), "Unknown interlace method in IHDR"},
        {"palette without its colours", Png(2, 1, 3, 8, 0, std::string(3, '\0')), "Missing PLTE"},
        {"checksum wrong", badCrc, "IDAT: CRC error"},
        {"data not deflated", RawPng(2, 2, 6, 8, 0, "not a zlib stream"), "incorrect header check"},
        {"too few rows", Png(2, 2, 6, 8, 0, std::string(9, '\0')), "Not enough image data"},
        {"data that never end", EndlessPng(), "Not enough image data"},
    };
    // `find` lets a reason be part of a longer message. The width and pixels must stay empty, so
    // nothing is kept from a refused picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        EXPECT_NE(d.problem.find(c.reason), std::string::npos) << d.problem;
        EXPECT_EQ(d.w, 0u);
        EXPECT_TRUE(d.rgba.empty());
    }
}

// The registry keeps an empty image for a refused picture, from a file or from the pack,
// and the report names it.
// The sides a header declares are read without decoding anything, for a picture the
// decoder goes on with only. An image asks with them before it decodes a pixel: turned
// away it stays empty, and the one that asked says why.
TEST(PngDecodeTest, TheSidesAreKnownBeforeAnyPixelIsDecoded) {
    // Signature and header only, with no data chunk. The sides can still be read. Cutting this to
    // 23 bytes leaves 8 + 4 + 4 + 4 bytes plus three of the height's four, so the height cannot be
    // read.
    const std::string header = kSignature + Header(4096, 4096, 6, 8, 0);
    const struct {
        const char* name;
        std::string file;
        bool known;
        unsigned w, h;
    } cases[] = {
        {"saved", SavedPng(3, 2), true, 3, 2},
        {"only a header", header, true, 4096, 4096},
        {"4097 wide", Png(4097, 1, 6, 8, 0, ""), false, 0, 0},
        {"0 high", Png(5, 0, 6, 8, 0, ""), false, 0, 0},
        {"header cut short", header.substr(0, 23), false, 0, 0},
        {"another chunk first", kSignature + Chunk("tEXt", "a") + header.substr(8), false, 0, 0},
        {"a BMP", std::string("BM") + std::string(60, '\0'), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.file.data());
        unsigned w = 0, h = 0;
        // For each unknown case the sides were passed in as zero and must come back as zero.
        EXPECT_EQ(PngSides(bytes, c.file.size(), w, h), c.known);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);

        std::vector<std::pair<unsigned, unsigned>> asked;
        Image image;
        // The failure report goes to stderr, so it is captured in order to check its text, or to
        // check that there is none.
        testing::internal::CaptureStderr();
        // The callback records each size it is asked about and refuses every one of them.
        EXPECT_FALSE(image.LoadFromMemory(bytes, c.file.size(), "pic", [&](unsigned w, unsigned h) {
            asked.push_back({w, h});
            return false;
        }));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.IsEmpty());
        if (c.known) {
            // When the sides are known, the callback is asked exactly once. A refusal by the
            // callback prints nothing, because the caller gives the reason.
            EXPECT_EQ(asked, (std::vector<std::pair<unsigned, unsigned>>{{c.w, c.h}}));
            EXPECT_EQ(err, "");
        } else {
            EXPECT_TRUE(asked.empty());
            // `rfind` from position 0 checks only that the report starts with this prefix. The
            // reason after it differs from case to case.
            EXPECT_EQ(err.rfind("Failed to load image \"pic\". Reason: ", 0), 0u) << err;
        }
    }
    const std::string saved = SavedPng(3, 2);
    Image image;
    // A callback that accepts the size lets the picture load with the sides from its header.
    EXPECT_TRUE(image.LoadFromMemory(saved.data(), saved.size(), "pic",
                                     [](unsigned, unsigned) { return true; }));
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetHeight(), 2u);
}

TEST(PngDecodeTest, RegistryRefusesHostilePicturesFromFilesAndThePack) {
    TempDir dir;
    // The working folder is the temporary one, so the relative names below resolve there.
    ScopedChdir cd(dir.path());
    // The 64 KiB of data are never inflated, because the picture is refused by its sides first.
    const std::string huge = Png(16384, 16384, 6, 8, 0, std::string(1 << 16, '\0'));
    WriteFile("huge.png", huge);
    WriteFile("endless.png", EndlessPng());
    // WritePack gives an empty string on success.
    ASSERT_EQ(WritePack("game.mpk", {{"huge.png", huge},
                                     {"endless.png", EndlessPng()},
                                     {"fine.png", SavedPng(3, 1)}}),
              "");
    testing::internal::CaptureStdout();
    // The pack's messages on stdout are captured and thrown away.
    Assets::LoadPack("game.mpk");
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStderr();
    // Each refused name is added twice, once from a file and once from the pack. The report must
    // therefore list it twice, in the order of the calls.
    for (const char* name : {"huge.png", "endless.png"}) {
        Assets::AddImage(name, std::string("file ") + name);
        Assets::AddImageX(name, std::string("pack ") + name);
    }
    Assets::AddImageX("fine.png", "fine");
    const std::string huge_why = "16384 x 16384 pixels, the game uses at most 4096 on a side";
    // The expected reason is taken from the decoder itself, so the test does not depend on
    // libpng's exact wording.
    const std::string endless_why = Decode(EndlessPng()).problem;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to load image \"huge.png\". Reason: " + huge_why + "\n" +
                  "Failed to load image \"huge.png\". Reason: " + huge_why + "\n" +
                  "Failed to load image \"endless.png\". Reason: " + endless_why + "\n" +
                  "Failed to load image \"endless.png\". Reason: " + endless_why + "\n");
    for (const char* ident : {"file huge.png", "pack huge.png", "file endless.png", "pack endless.png"})
        EXPECT_TRUE(Assets::GetImage(ident)->IsEmpty()) << ident;
    EXPECT_EQ(Assets::GetImage("fine")->GetWidth(), 3u);
    // The last column of the good picture has the colour it was written with.
    EXPECT_EQ(Assets::GetImage("fine")->Pixels().getPixel(2, 0), sf::Color(10, 20, 30));

    Assets::Destroy();
    ASSERT_EQ(WritePack("empty.mpk", {}), "");
    testing::internal::CaptureStdout();
    Assets::LoadPack("empty.mpk");
    testing::internal::GetCapturedStdout();
}
