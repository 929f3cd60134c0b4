#pragma once
// PNG files made by hand, chunk by chunk, for the picture tests.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace png_fixtures {

inline std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}

inline std::string Chunk(const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
    return Be32(static_cast<uint32_t>(body.size())) + typed + Be32(static_cast<uint32_t>(crc));
}

inline std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    out.resize(size);
    return out;
}

inline const std::string kSignature = "\x89PNG\r\n\x1a\n";

inline std::string Header(uint32_t w, uint32_t h, int colourType, int depth, int interlace) {
    return Chunk("IHDR", Be32(w) + Be32(h) + char(depth) + char(colourType) + '\0' + '\0' +
                             char(interlace));
}

// A PNG file made by hand: header, the `extra` chunks, one data chunk holding `idat`, end.
inline std::string RawPng(uint32_t w, uint32_t h, int colourType, int depth, int interlace,
                          const std::string& idat, const std::string& extra = "") {
    return kSignature + Header(w, h, colourType, depth, interlace) + extra +
           Chunk("IDAT", idat) + Chunk("IEND", "");
}

// The same with the filtered scanlines `filtered` deflated as the data.
inline std::string Png(uint32_t w, uint32_t h, int colourType, int depth, int interlace,
                       const std::string& filtered, const std::string& extra = "") {
    return RawPng(w, h, colourType, depth, interlace, Deflate(filtered), extra);
}

}  // namespace png_fixtures
