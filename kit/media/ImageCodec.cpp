/*
 * Turns PNG and JPEG bytes into RGBA images and back, choosing the decoder by the leading bytes.
 * Both decoders read the header, put the claimed size through sane() and only then allocate
 * pixels. libpng reports failure by return value, whereas a libjpeg error leaves through longjmp
 * to the setjmp in readJpeg() or writeJpeg(), which destroys the libjpeg object and returns false.
 * The JPEG state therefore sits in a heap struct made by the caller, outside the frame that is
 * jumped into.
 */
#include "kit/media/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace kit {

namespace {

// The side checks come first, so the product stays at or below 2^28 and cannot overflow. Both
// limits count: 16384 x 4096 is exactly maxPixels and passes, 16384 x 4097 does not.
bool sane(std::size_t width, std::size_t height) {
    return width > 0 && height > 0 && width <= std::size_t(ImageCodec::maxDimension) &&
           height <= std::size_t(ImageCodec::maxDimension) &&
           width * height <= std::size_t(ImageCodec::maxPixels);
}

// ---- PNG, through libpng's simplified interface (no longjmp needed) ----

ImagePtr decodePng(std::string_view bytes, double scale) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return nullptr;
    if (!sane(png.width, png.height)) {
        png_image_free(&png);
        return nullptr;
    }
    // Asks libpng to convert whatever the file holds (palette, grey, 16 bits) to 8-bit RGBA. It
    // must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    return Image::fromPixels(int(png.width), int(png.height), std::move(rgba), scale);
}

// ---- JPEG, through libjpeg: its errors jump back here ----

struct JpegError {
    // Must stay the first member: jumpOnError() gets a pointer to it and casts that back to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, hence the jump.
[[noreturn]] void jumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Warnings about damaged data are not worth a line on stderr.
void quiet(j_common_ptr) {}

// Runs before the create call, which can itself report an error. jpeg_std_error fills in every
// handler, so the two replacements have to come after it.
void installErrors(JpegError& error, j_common_ptr info) {
    info->err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.output_message = quiet;
}

// Adobe writes CMYK inverted; the common reading of it is enough here.
void cmykToRgba(const std::uint8_t* in, std::uint8_t* out, std::size_t count, bool inverted) {
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        // Brings both conventions to "255 means no ink", so that a colour is the product of its
        // channel and black. Plain c = 55, k = 127 becomes 200 and 128, giving red 200 * 128 / 255
        // = 100.
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[0] = std::uint8_t(c * k / 255);
        out[1] = std::uint8_t(m * k / 255);
        out[2] = std::uint8_t(y * k / 255);
        out[3] = 255;
    }
}

// Everything the decoder writes lives behind a pointer made before setjmp,
// so nothing the error path reads was changed in a register.
struct JpegRead {
    jpeg_decompress_struct info{};
    JpegError error{};
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> row;
    int width = 0;
    int height = 0;
};

bool readJpeg(JpegRead& r, std::string_view bytes) {
    installErrors(r.error, reinterpret_cast<j_common_ptr>(&r.info));
    // Reached a second time, with a nonzero value, when any libjpeg call below fails. info starts
    // zeroed, so destroying it is valid even if the create call was what failed.
    if (setjmp(r.error.jump)) {
        jpeg_destroy_decompress(&r.info);
        return false;
    }
    jpeg_create_decompress(&r.info);
    // libjpeg reads straight from these bytes without copying them, so they must outlive the
    // decompression.
    jpeg_mem_src(&r.info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK || !sane(r.info.image_width, r.info.image_height)) {
        jpeg_destroy_decompress(&r.info);
        return false;
    }
    // libjpeg turns YCCK into CMYK but offers no way from CMYK to RGB; these files are read as
    // CMYK and converted row by row below.
    bool cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    r.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&r.info);
    // The output size is filled in by jpeg_start_decompress and must not be read earlier.
    r.width = int(r.info.output_width);
    r.height = int(r.info.output_height);
    std::size_t stride = std::size_t(r.width) * 4;
    r.rgba.resize(stride * std::size_t(r.height));
    r.row.resize(stride);
    while (r.info.output_scanline < r.info.output_height) {
        // Worked out before the read, which advances output_scanline.
        std::uint8_t* dest = r.rgba.data() + stride * r.info.output_scanline;
        JSAMPROW rows[1] = {cmyk ? r.row.data() : dest};
        // After an early exit jpeg_finish_decompress finds rows missing and raises an error, so
        // the read ends in the setjmp branch and returns false.
        if (jpeg_read_scanlines(&r.info, rows, 1) != 1) break;
        if (cmyk) cmykToRgba(r.row.data(), dest, std::size_t(r.width), r.info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&r.info);
    jpeg_destroy_decompress(&r.info);
    return true;
}

ImagePtr decodeJpeg(std::string_view bytes, double scale) {
    auto r = std::make_unique<JpegRead>();
    if (!readJpeg(*r, bytes)) return nullptr;
    return Image::fromPixels(r->width, r->height, std::move(r->rgba), scale);
}

struct JpegWrite {
    jpeg_compress_struct info{};
    JpegError error{};
    // libjpeg keeps the addresses of buffer and size and stores the final values there when
    // compression finishes, so the struct must not move meanwhile.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row;
};

bool writeJpeg(JpegWrite& w, const Image& image, int quality) {
    installErrors(w.error, reinterpret_cast<j_common_ptr>(&w.info));
    if (setjmp(w.error.jump)) {
        jpeg_destroy_compress(&w.info);
        return false;
    }
    jpeg_create_compress(&w.info);
    jpeg_mem_dest(&w.info, &w.buffer, &w.size);
    w.info.image_width = JDIMENSION(image.pixelWidth());
    w.info.image_height = JDIMENSION(image.pixelHeight());
    w.info.input_components = 4;
    w.info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space, so that is set first; jpeg_set_quality then adjusts
    // the tables the defaults made.
    jpeg_set_defaults(&w.info);
    jpeg_set_quality(&w.info, quality, TRUE);
    jpeg_start_compress(&w.info, TRUE);
    std::size_t stride = std::size_t(image.pixelWidth()) * 4;
    w.row.resize(stride);
    const std::uint8_t* px = image.pixels().data();
    while (w.info.next_scanline < w.info.image_height) {
        // libjpeg takes rows through non-const pointers, so each row is copied out of the const
        // image.
        std::copy_n(px + stride * w.info.next_scanline, stride, w.row.data());
        JSAMPROW rows[1] = {w.row.data()};
        jpeg_write_scanlines(&w.info, rows, 1);
    }
    jpeg_finish_compress(&w.info);
    jpeg_destroy_compress(&w.info);
    return true;
}

// Guards the encoders against reading past the pixel buffer: a 3 x 2 image needs at least 24
// bytes.
bool hasPixels(const Image& image) {
    return image.pixelWidth() > 0 && image.pixelHeight() > 0 &&
           image.pixels().size() >= std::size_t(image.pixelWidth()) * std::size_t(image.pixelHeight()) * 4;
}

}  // namespace

ImageCodec::Format ImageCodec::formatOf(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return Format::Png;
    // Compared as unsigned: where char is signed, the byte 0xFF would read as -1 and not match.
    if (bytes.size() >= 3 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xD8 &&
        std::uint8_t(bytes[2]) == 0xFF) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

ImagePtr ImageCodec::decode(std::string_view bytes, double scale) {
    switch (formatOf(bytes)) {
        case Format::Png: return decodePng(bytes, scale);
        case Format::Jpeg: return decodeJpeg(bytes, scale);
        case Format::Unknown: break;
    }
    return nullptr;
}

std::optional<std::string> ImageCodec::encodePng(const Image& image) {
    if (!hasPixels(image)) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.pixelWidth());
    png.height = png_uint_32(image.pixelHeight());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the size; the second one writes, and stores
    // the byte count used for the final resize.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels().data(), 0, nullptr)) return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels().data(), 0, nullptr)) return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::string> ImageCodec::encodeJpeg(const Image& image, double quality) {
    if (!hasPixels(image)) return std::nullopt;
    // NaN would pass through clamp unchanged, so it is replaced by 1 first. 0.856 becomes 86; 0
    // becomes 0 and is raised to 1 below.
    int q = int(std::lround(std::clamp(std::isnan(quality) ? 1.0 : quality, 0.0, 1.0) * 100));
    auto w = std::make_unique<JpegWrite>();
    bool ok = writeJpeg(*w, image, std::max(q, 1));
    // libjpeg's memory destination hands the buffer over to be freed with free().
    std::unique_ptr<unsigned char, void (*)(void*)> buffer(w->buffer, std::free);
    if (!ok || !buffer) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer.get()), w->size);
}

}  // namespace kit
