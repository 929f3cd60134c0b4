#include "talmoor/engine/ImageCheck.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Samples per pixel of a PNG colour type, 0 for an unknown one.
int Channels(int colourType) {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

bool DepthAllowed(int colourType, int depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        default: return depth == 8 || depth == 16;
    }
}

// Bytes of filtered scanlines a picture holds: one filter byte per row, in each of the
// seven passes when interlaced.
uint64_t FilteredBytes(uint64_t w, uint64_t h, uint64_t bitsPerPixel, bool interlaced) {
    auto rows = [bitsPerPixel](uint64_t pw, uint64_t ph) {
        return pw && ph ? ph * (1 + (pw * bitsPerPixel + 7) / 8) : 0;
    };
    if (!interlaced) return rows(w, h);
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : pass) {
        const uint64_t pw = w > uint64_t(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t ph = h > uint64_t(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// Counts what the image data inflates to, without keeping it, and stops once it passes
// `limit`: a few bytes of deflate can stand for gigabytes.
class InflateCounter {
public:
    explicit InflateCounter(uint64_t limit) : limit_(limit) { ok_ = inflateInit(&z_) == Z_OK; }
    ~InflateCounter() {
        if (ok_) inflateEnd(&z_);
    }
    InflateCounter(const InflateCounter&) = delete;
    InflateCounter& operator=(const InflateCounter&) = delete;

    // Feeds one chunk of the stream; false once the output has passed the limit.
    bool Feed(const unsigned char* data, uint32_t size) {
        if (!ok_ || ended_) return true;
        z_.next_in = const_cast<unsigned char*>(data);
        z_.avail_in = size;
        unsigned char out[16384];
        while (z_.avail_in > 0) {
            z_.next_out = out;
            z_.avail_out = sizeof out;
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (z_.total_out > limit_) return false;
            // A broken stream is the decoder's to refuse; there is nothing more to count.
            if (r != Z_OK) {
                ended_ = true;
                break;
            }
        }
        return true;
    }

private:
    z_stream z_{};
    uint64_t limit_;
    bool ok_ = false;
    bool ended_ = false;
};

}  // namespace

std::string PngProblem(const unsigned char* data, std::size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return "it is not a PNG image";

    std::size_t at = sizeof kSignature;
    bool header = false;
    std::unique_ptr<InflateCounter> counter;
    uint64_t limit = 0;
    for (;;) {
        if (size - at < 8) return "it ends inside a chunk";
        const uint32_t length = BigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > 0x7FFFFFFF || size - at - 8 < uint64_t(length) + 4)
            return "a chunk runs past the end of the file";
        const unsigned char* body = data + at + 8;
        at += 12 + std::size_t(length);

        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return "it does not begin with an image header";
            header = true;
            const uint32_t w = BigEndian32(body);
            const uint32_t h = BigEndian32(body + 4);
            const int depth = body[8];
            const int colourType = body[9];
            if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide)
                return std::to_string(w) + " x " + std::to_string(h) +
                       " pixels, the game uses at most " + std::to_string(kMaxImageSide) +
                       " on a side";
            if (!Channels(colourType) || !DepthAllowed(colourType, depth) || body[12] > 1)
                return "its pixel format is unknown";
            limit = FilteredBytes(w, h, uint64_t(Channels(colourType)) * depth, body[12] == 1);
            counter = std::make_unique<InflateCounter>(limit);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!counter->Feed(body, length))
                return "its image data inflates to more than the " + std::to_string(limit) +
                       " bytes of its pixels";
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return "";
        }
    }
}
