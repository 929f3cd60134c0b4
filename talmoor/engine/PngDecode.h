#pragma once
#include <cstddef>
#include <string>

// The largest picture the game can use, on either side.
constexpr unsigned kMaxImageSide = 4096;

// The image decoder trusts the sizes a file declares and allocates by them, so a picture is
// walked before it is decoded: a PNG signature, every chunk whole inside the data, the
// header chunk first with a known pixel format and at most kMaxImageSide pixels on a side,
// an end chunk, and image data that inflates to no more than such a picture holds.
// Returns an empty text for a picture fit to decode, else why it is refused.
std::string PngProblem(const unsigned char* data, std::size_t size);
