// Pictures through the game's loader, from a file as the asset list names one: any bytes
// are decoded within the size cap or refused, without a fault, a hang or a blow-up.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/PngDecode.h"

// Every pixel is read, so that a short buffer shows.
volatile unsigned touched;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    Image image;
    image.LoadFromFile(FuzzInputFile(data, size));
    if (image.GetWidth() > kMaxImageSide || image.GetHeight() > kMaxImageSide) std::abort();
    const sf::Uint8* rgba = image.Pixels().getPixelsPtr();
    unsigned sum = 0;
    for (size_t i = 0; i < size_t(image.GetWidth()) * image.GetHeight() * 4; ++i) sum += rgba[i];
    touched = sum;
    return 0;
}

// libFuzzer's own mutation; absent from the corpus replay, which never mutates.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize)
    __attribute__((weak));

// Mutates as libFuzzer does, then gives every whole chunk its right checksum: a changed
// byte otherwise only ever reaches the decoder's checksum test.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int /*seed*/) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    for (size_t at = 8; at + 12 <= size;) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12) break;
        const uLong crc = crc32(0, data + at + 4, length + 4);
        for (int i = 0; i < 4; ++i) data[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return size;
}
