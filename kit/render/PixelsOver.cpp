#include "kit/render/PixelsOver.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/render/TextRasters.h"

namespace kit::render {

namespace {

bool whole(double v) { return std::isfinite(v) && v == std::floor(v) && std::abs(v) < (1 << 28); }

void overPixel(const std::uint8_t* s, std::uint8_t* d) {
    std::uint32_t px = 0;
    std::memcpy(&px, s, 4);
    const unsigned sa = px >> 24;
    if (sa == 0xff) {
        std::memcpy(d, s, 4);
    } else if (px != 0) {
        for (int c = 0; c < 4; ++c) d[c] = PixelsOver::over(s[c], sa, d[c]);
    }
}

// One row of pixels over another, four at a time where the processor
// works on 16 bytes at once (the same arithmetic as over(): the product
// plus 128, times 257, over 65536); most of a text's pixels are clear and
// are passed over.
void overRow(const std::uint8_t* from, std::uint8_t* to, int pixels) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(0x00ff);
    const __m128i half = _mm_set1_epi16(0x0080);
    const __m128i spread = _mm_set1_epi16(0x0101);
    const __m128i alphas = _mm_set1_epi32(int(0xff000000u));
    // The source's four colour values each under its pixel's alpha, over the target's.
    const auto underAlpha = [&](__m128i s, __m128i d) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_xor_si128(a, full);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, a), half);
        return _mm_mulhi_epu16(t, spread);
    };
    for (; i + 4 <= pixels; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xffff) continue;
        __m128i* at = reinterpret_cast<__m128i*>(to + i * 4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphas), alphas)) == 0xffff) {
            _mm_storeu_si128(at, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(at);
        const __m128i low = underAlpha(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = underAlpha(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_packus_epi16(low, high), s));
    }
#endif
    for (; i < pixels; ++i) overPixel(from + i * 4, to + i * 4);
}

// Whether a row of pixels is all one colour (`first`, its first pixel).
bool oneColour(const std::uint8_t* row, int pixels, std::uint32_t& first) {
    std::memcpy(&first, row, 4);
    int i = 1;
#if defined(__SSE2__)
    // Eight pixels at a time, the differences gathered and looked at once.
    const __m128i colour = _mm_set1_epi32(int(first));
    __m128i same = _mm_cmpeq_epi32(colour, colour);
    for (; i + 8 <= pixels; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i * 4 + 16));
        same = _mm_and_si128(same, _mm_and_si128(_mm_cmpeq_epi32(a, colour), _mm_cmpeq_epi32(b, colour)));
    }
    if (_mm_movemask_epi8(same) != 0xffff) return false;
#endif
    std::uint32_t differ = 0;
    for (; i < pixels; ++i) {
        std::uint32_t px = 0;
        std::memcpy(&px, row + i * 4, 4);
        differ |= px ^ first;
    }
    return differ == 0;
}

// A source's rows laid over rows of one colour, whole, kept: text sliding
// over a plain box gives the same pixels at every step, shifted, so a
// frame copies them.  The source is held, so no other takes its address.
struct KeptRows {
    std::unique_ptr<cairo_surface_t, TextRaster::Release> source;
    int width = 0;
    std::vector<std::uint32_t> colours;  // each row's colour underneath
    std::vector<std::uint8_t> known;     // whether the row is laid over its colour yet
    std::vector<std::uint8_t> pixels;
    long lastUse = 0;
};

// A few kept at a time (two marquees, a carousel's captions), each of no
// more than this many bytes.
constexpr std::size_t kKeptSources = 4;
constexpr std::size_t kLargestKept = std::size_t(1) << 20;

thread_local std::vector<KeptRows> keptRows;
thread_local long uses = 0;
thread_local std::size_t copiedRows = 0;

// The source's kept rows, made (empty) when need be; null when too big to keep.
KeptRows* keptFor(cairo_surface_t* source, int width, int height) {
    if (std::size_t(width) * std::size_t(height) * 4 > kLargestKept) return nullptr;
    ++uses;
    for (KeptRows& kept : keptRows) {
        if (kept.source.get() == source) {
            kept.lastUse = uses;
            return &kept;
        }
    }
    if (keptRows.size() < kKeptSources) keptRows.emplace_back();
    auto oldest = std::min_element(keptRows.begin(), keptRows.end(),
                                   [](const KeptRows& a, const KeptRows& b) { return a.lastUse < b.lastUse; });
    oldest->source.reset(cairo_surface_reference(source));
    oldest->width = width;
    oldest->colours.assign(std::size_t(height), 0);
    oldest->known.assign(std::size_t(height), 0);
    oldest->pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    oldest->lastUse = uses;
    return &*oldest;
}

// The source's row laid over the colour, whole.
const std::uint8_t* keptRow(KeptRows& kept, int row, const std::uint8_t* sourceRow, std::uint32_t colour) {
    std::uint8_t* out = kept.pixels.data() + std::size_t(row) * std::size_t(kept.width) * 4;
    if (!kept.known[std::size_t(row)] || kept.colours[std::size_t(row)] != colour) {
        for (int i = 0; i < kept.width; ++i) std::memcpy(out + i * 4, &colour, 4);
        overRow(sourceRow, out, kept.width);
        kept.colours[std::size_t(row)] = colour;
        kept.known[std::size_t(row)] = 1;
    }
    return out;
}

}  // namespace

bool PixelsOver::draw(cairo_t* cr, cairo_surface_t* source, double atX, double atY) {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
        cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32) {
        return false;
    }
    if (!whole(atX) || !whole(atY)) return false;
    const int x = int(atX), y = int(atY);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (!whole(offsetX) || !whole(offsetY)) return false;
    // The clip in the context's user space: the caller draws in device pixels.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool wholePixels = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; i < clip->num_rectangles && wholePixels; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        wholePixels = whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
    }
    if (!wholePixels) {
        cairo_rectangle_list_destroy(clip);
        return false;
    }
    cairo_surface_flush(target);
    cairo_surface_flush(source);
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    const int fromStride = cairo_image_surface_get_stride(source);
    const int toStride = cairo_image_surface_get_stride(target);
    const std::uint8_t* from = cairo_image_surface_get_data(source);
    std::uint8_t* to = cairo_image_surface_get_data(target);
    const int dx = int(offsetX), dy = int(offsetY);
    const int toWidth = cairo_image_surface_get_width(target);
    const int toHeight = cairo_image_surface_get_height(target);
    KeptRows* kept = keptFor(source, width, height);
    // The rectangles of a clip do not overlap: each pixel is laid over once.
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        // In the target's pixels.
        const int x0 = std::max(int(r.x), x) + dx, y0 = std::max(int(r.y), y) + dy;
        const int x1 = std::min(int(r.x + r.width), x + width) + dx;
        const int y1 = std::min(int(r.y + r.height), y + height) + dy;
        const int left = std::max(x0, 0), top = std::max(y0, 0);
        const int right = std::min(x1, toWidth), bottom = std::min(y1, toHeight);
        if (right <= left || bottom <= top) continue;
        for (int row = top; row < bottom; ++row) {
            const int sourceRow = row - dy - y;
            const std::uint8_t* s = from + std::size_t(sourceRow) * std::size_t(fromStride);
            std::uint8_t* d = to + std::size_t(row) * std::size_t(toStride) + std::size_t(left) * 4;
            const std::size_t skip = std::size_t(left - dx - x) * 4;
            std::uint32_t colour = 0;
            if (kept && oneColour(d, right - left, colour)) {
                std::memcpy(d, keptRow(*kept, sourceRow, s, colour) + skip, std::size_t(right - left) * 4);
                ++copiedRows;
            } else {
                overRow(s + skip, d, right - left);
            }
        }
        cairo_surface_mark_dirty_rectangle(target, left - dx, top - dy, right - left, bottom - top);
    }
    cairo_rectangle_list_destroy(clip);
    return true;
}

std::size_t PixelsOver::rowsCopied() { return copiedRows; }

void PixelsOver::forget() {
    keptRows.clear();
}

}  // namespace kit::render
