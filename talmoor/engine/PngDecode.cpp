#include "talmoor/engine/PngDecode.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace {

// Far more than any text or colour profile needs; libpng reads no larger chunk.
const png_alloc_size_t kMaxChunkBytes = 8u << 20;

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// What the libpng callbacks share. libpng leaves through longjmp, so everything that
// must outlive an error lives here, made before the jump point.
struct Decoding {
    Decoding(const unsigned char* d, std::size_t n, std::vector<unsigned char>& out)
        : data(d), size(n), rgba(&out) {}
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
    std::string error;
    std::string warning;  // the first; libpng often warns of the detail, then fails
    std::vector<unsigned char>* rgba;
    std::vector<png_bytep> rows;
};

void OnError(png_structp png, png_const_charp message) {
    static_cast<Decoding*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decoding*>(png_get_error_ptr(png));
    if (d->warning.empty()) d->warning = message;
}

void Read(png_structp png, png_bytep out, png_size_t count) {
    auto* d = static_cast<Decoding*>(png_get_io_ptr(png));
    if (d->size - d->at < count) png_error(png, "it ends early");
    std::memcpy(out, d->data + d->at, count);
    d->at += count;
}

// Everything libpng does with the picture, from the signature to the end chunk.
void Decode(png_structp png, png_infop info, Decoding& d, unsigned& width, unsigned& height) {
    png_set_read_fn(png, &d, Read);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Only the pixels matter: every chunk but the critical ones and transparency is
    // skipped, so no text or profile is ever inflated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kTransparency[] = "tRNS";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparency, 1);

    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    png_set_expand(png);  // palette, grey under 8 bits and transparency
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        png_error(png, "its pixel format cannot be turned into RGBA");

    d.rgba->resize(std::size_t(width) * height * 4);
    d.rows.resize(height);
    for (unsigned y = 0; y < height; ++y) d.rows[y] = d.rgba->data() + std::size_t(y) * width * 4;
    png_read_image(png, d.rows.data());
    png_read_end(png, nullptr);
}

// The sides a PNG's header chunk declares, whatever their size; false when the data does
// not begin with a PNG signature and a header chunk.
bool HeaderSides(const unsigned char* data, std::size_t size, uint32_t& width, uint32_t& height) {
    if (size < 24 || png_sig_cmp(data, 0, 8) != 0 ||
        std::memcmp(data + 8, "\0\0\0\x0DIHDR", 8) != 0)
        return false;
    width = BigEndian32(data + 16);
    height = BigEndian32(data + 20);
    return true;
}

bool SidesTaken(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace

bool PngSides(const unsigned char* data, std::size_t size, unsigned& width, unsigned& height) {
    uint32_t w = 0, h = 0;
    if (!HeaderSides(data, size, w, h) || !SidesTaken(w, h)) return false;
    width = w;
    height = h;
    return true;
}

std::string DecodePng(const unsigned char* data, std::size_t size, unsigned& width,
                      unsigned& height, std::vector<unsigned char>& rgba) {
    width = height = 0;
    rgba.clear();
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return "it is not a PNG image";
    // The sides are read here too, so that the report gives them whatever their size.
    uint32_t w = 0, h = 0;
    if (HeaderSides(data, size, w, h) && !SidesTaken(w, h))
        return std::to_string(w) + " x " + std::to_string(h) + " pixels, the game uses at most " +
               std::to_string(kMaxImageSide) + " on a side";

    Decoding d(data, size, rgba);
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "the decoder cannot start";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        width = height = 0;
        rgba.clear();
        return d.warning.empty() || d.warning == d.error ? d.error
                                                         : d.error + " (" + d.warning + ")";
    }
    Decode(png, info, d, width, height);
    png_destroy_read_struct(&png, &info, nullptr);
    return "";
}
