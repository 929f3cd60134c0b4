#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The largest picture the game can use, on either side.
constexpr unsigned kMaxImageSide = 4096;

// Pictures are PNG files decoded by libpng, the reference decoder, never by the image
// library's own decoder, which trusts what a file declares (sizes, deflate streams) and
// can allocate gigabytes or loop for ever on a small damaged file. A picture is refused
// when it is not a PNG, has more than kMaxImageSide pixels on a side, or is damaged
// anywhere libpng looks (chunk lengths and checksums, header, image data, end chunk).
// Only the chunks that give the pixels are read: the rest are skipped unread.
//
// Decodes `size` bytes into `width` by `height` pixels of 8-bit RGBA, rows top to bottom.
// Returns an empty text on success, else why the picture is refused (`rgba` then empty).
std::string DecodePng(const unsigned char* data, std::size_t size, unsigned& width,
                      unsigned& height, std::vector<unsigned char>& rgba);

// The sides a PNG's header declares, read without decoding anything, when DecodePng would
// go past the header: the data begins with a PNG signature and a header chunk whose sides
// are within kMaxImageSide. False otherwise, and DecodePng then refuses the data before it
// decodes any pixel.
bool PngSides(const unsigned char* data, std::size_t size, unsigned& width, unsigned& height);
