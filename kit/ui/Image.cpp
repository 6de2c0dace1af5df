#include "kit/ui/Image.h"
#include "kit/ui/Premultiplied.h"
#include "kit/ui/MissingImages.h"

#include "kit/foundation/Environment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"
#include "kit/ui/AssetsRoot.h"

namespace kit {

namespace {

struct ImageRegistry {
    std::string folder = defaultAssetsFolder();
    std::map<std::string, ImagePtr> cache;
    std::vector<std::string> missing;
};

ImageRegistry& registry() {
    return Environment::current().get<ImageRegistry>();
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Pixel dimensions from a PNG header or a JPEG frame marker; the pixels
// themselves are decoded by the media layer when it needs them.
bool readDimensions(const std::string& b, int& w, int& h) {
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        w = int(be32(b, 16));
        h = int(be32(b, 20));
        return true;
    }
    if (b.size() >= 4 && std::uint8_t(b[0]) == 0xFF && std::uint8_t(b[1]) == 0xD8) {
        std::size_t i = 2;
        while (i + 9 < b.size()) {
            if (std::uint8_t(b[i]) != 0xFF) return false;
            std::uint8_t marker = std::uint8_t(b[i + 1]);
            std::size_t len = (std::size_t(std::uint8_t(b[i + 2])) << 8) | std::uint8_t(b[i + 3]);
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                h = (std::uint8_t(b[i + 5]) << 8) | std::uint8_t(b[i + 6]);
                w = (std::uint8_t(b[i + 7]) << 8) | std::uint8_t(b[i + 8]);
                return true;
            }
            i += 2 + len;
        }
    }
    return false;
}

bool hasExtension(const std::string& name) {
    auto dot = name.rfind('.');
    return dot != std::string::npos && dot + 5 >= name.size() && name.find('/', dot) == std::string::npos;
}

}  // namespace

void Image::setAssetsFolder(const std::string& path) {
    registry().folder = path;
    registry().cache.clear();
    registry().missing.clear();
}

const std::string& Image::assetsFolder() { return registry().folder; }

void Image::clearCache() { registry().cache.clear(); }

std::vector<std::string> missingImageNames() { return registry().missing; }

ImagePtr Image::named(const std::string& name, Size placeholderSize) {
    auto& reg = registry();
    if (auto it = reg.cache.find(name); it != reg.cache.end()) return it->second;

    // Names never leave the assets folder.
    bool safe = !name.empty() && name.find("..") == std::string::npos && name[0] != '/';
    if (safe) {
        std::vector<std::pair<std::string, double>> candidates;
        if (hasExtension(name)) {
            candidates.push_back({name, text::endsWith(name.substr(0, name.rfind('.')), "@2x") ? 2.0 : 1.0});
        } else {
            candidates = {{name + "@2x.png", 2}, {name + ".png", 1}, {name + "@3x.png", 3},
                          {name + ".jpg", 1},    {name + "@2x.jpg", 2}};
        }
        for (const auto& [file, scale] : candidates) {
            std::string path = reg.folder + "/" + file;
            auto bytes = file::read(path);
            if (!bytes) continue;
            auto img = std::make_shared<Image>();
            img->name_ = name;
            img->path_ = path;
            img->scale_ = scale;
            readDimensions(*bytes, img->pixelWidth_, img->pixelHeight_);
            reg.cache[name] = img;
            return img;
        }
    }
    if (std::find(reg.missing.begin(), reg.missing.end(), name) == reg.missing.end()) reg.missing.push_back(name);
    auto img = std::make_shared<Image>();
    img->name_ = name;
    img->placeholder_ = true;
    img->pixelWidth_ = int(placeholderSize.width);
    img->pixelHeight_ = int(placeholderSize.height);
    return img;
}

ImagePtr Image::fromPixels(int width, int height, std::vector<std::uint8_t> rgba, double scale) {
    return fromPixels(width, height, std::move(rgba), scale, nullptr);
}

ImagePtr Image::fromPixels(int width, int height, std::vector<std::uint8_t> rgba, double scale, Recycle recycle) {
    std::shared_ptr<Image> img;
    if (recycle) {
        img.reset(new Image, [recycle](Image* gone) {
            recycle(std::move(gone->pixels_));
            delete gone;
        });
    } else {
        img = std::make_shared<Image>();
    }
    img->pixelWidth_ = std::max(0, width);
    img->pixelHeight_ = std::max(0, height);
    img->scale_ = scale > 0 ? scale : 1;
    rgba.resize(std::size_t(img->pixelWidth_) * std::size_t(img->pixelHeight_) * 4);
    img->pixels_ = std::move(rgba);
    return img;
}

ImagePtr Image::namedPixels(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba,
                            double scale) {
    auto img = std::const_pointer_cast<Image>(fromPixels(width, height, std::move(rgba), scale));
    img->name_ = name;
    return img;
}

namespace {

// Four pixels in one vector register (plain SSE2 on x86-64).
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

// Reorders pixels from cairo's BGRA bytes (little-endian ARGB) to RGBA, one
// 32-bit pixel or four at a time, and gathers alpha + 1 of each into
// `partial`: that is 1 for clear, 256 for opaque and 2 to 255 for the rest,
// so bits 1 to 7 of the gathered value tell whether any is partly transparent.
template <typename Lanes>
inline Lanes swapRedBlue(Lanes p, Lanes& partial) {
    partial |= (p >> 24) + 1u;
    const Lanes redBlue = p & 0x00FF00FFu;
    return (p & 0xFF00FF00u) | (redBlue << 16) | (redBlue >> 16);
}

// n pixels reordered in place; whether any of them is partly transparent.
inline bool swapRedBlue(std::uint8_t* data, std::size_t n) {
    std::uint32_t partial = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t p;
        std::memcpy(&p, data + i * 4, 4);
        p = swapRedBlue(p, partial);
        std::memcpy(data + i * 4, &p, 4);
    }
    return (partial & 0xFEu) != 0;
}

// The same for a block of 16 pixels, in vector code.
inline bool swapRedBlueBlock(std::uint8_t* data) {
    FourPixels partial = {};
    for (int k = 0; k < 4; ++k) {
        FourPixels p;
        std::memcpy(&p, data + k * 16, 16);
        p = swapRedBlue(p, partial);
        std::memcpy(data + k * 16, &p, 16);
    }
    return ((partial[0] | partial[1] | partial[2] | partial[3]) & 0xFEu) != 0;
}

// Alpha + 1 of n pixels gathered, four at a time: bits 1 to 7 are set when
// any of them is partly transparent.
inline std::uint32_t gatheredAlpha(const std::uint8_t* data, std::size_t n) {
    FourPixels fours = {};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        FourPixels p;
        std::memcpy(&p, data + i * 4, 16);
        fours |= (p >> 24) + 1u;
    }
    std::uint32_t gathered = fours[0] | fours[1] | fours[2] | fours[3];
    for (; i < n; ++i) gathered |= std::uint32_t(data[i * 4 + 3]) + 1u;
    return gathered;
}

inline bool partlyTransparent(const std::uint8_t* data, std::size_t n) { return (gatheredAlpha(data, n) & 0xFEu) != 0; }

// 2^32 / a, rounded up: (n * it) >> 32 is n / a, rounded down, for every n
// below 2^32 / 255, far above the 255 * 255 + 127 a channel reaches.  A
// multiplication takes a few cycles where a division takes tens.
constexpr auto kReciprocals = [] {
    std::array<std::uint64_t, 256> r{};
    for (std::uint64_t a = 1; a < 256; ++a) r[a] = (std::uint64_t(1) << 32) / a + 1;
    return r;
}();

// Undoes the premultiplication of n RGBA pixels.
void unpremultiply(std::uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, data += 4) {
        const std::uint32_t a = data[3];
        if (a == 255 || a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t rounded = (std::uint64_t(data[c] * 255u + a / 2) * kReciprocals[a]) >> 32;
            data[c] = std::uint8_t(std::min<std::uint64_t>(255, rounded));
        }
    }
}

}  // namespace

// Blocks of pixels are reordered first; only a block holding partly
// transparent pixels (a shape's edges, text) is gone over again.
void Image::straightenArgb(std::uint8_t* data, std::size_t pixels) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0;
    for (; i + kBlock <= pixels; i += kBlock) {
        if (swapRedBlueBlock(data + i * 4)) [[unlikely]] unpremultiply(data + i * 4, kBlock);
    }
    if (swapRedBlue(data + i * 4, pixels - i)) unpremultiply(data + i * 4, pixels - i);
}

// Blocks are checked a few rows at a time, down each column of them at once;
// only the rows of a column holding partly transparent pixels are gone over
// again, and only their blocks holding some are written.
void unpremultiplyRgba(std::uint8_t* data, std::size_t width, std::size_t rows, std::size_t stride) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::size_t kBlock = 16, kRows = 8;
    for (std::size_t top = 0; top < rows; top += kRows) {
        const std::size_t bottom = std::min(rows, top + kRows);
        for (std::size_t x = 0; x < width; x += kBlock) {
            const std::size_t n = std::min(kBlock, width - x);
            std::uint8_t* column = data + x * 4;
            std::uint32_t gathered = 0;
            for (std::size_t y = top; y < bottom; ++y) gathered |= gatheredAlpha(column + y * stride, n);
            if (!(gathered & 0xFEu)) [[likely]] continue;
            for (std::size_t y = top; y < bottom; ++y) {
                if (partlyTransparent(column + y * stride, n)) unpremultiply(column + y * stride, n);
            }
        }
    }
}

ImagePtr Image::filled(Color color, Size size, double scale) {
    int w = int(size.width * scale), h = int(size.height * scale);
    std::vector<std::uint8_t> px(std::size_t(std::max(0, w)) * std::size_t(std::max(0, h)) * 4);
    std::uint8_t c[4] = {std::uint8_t(color.red255()), std::uint8_t(color.green255()), std::uint8_t(color.blue255()),
                         std::uint8_t(std::lround(std::clamp(color.a, 0.0, 1.0) * 255))};
    for (std::size_t i = 0; i < px.size(); i += 4) std::copy(c, c + 4, px.begin() + long(i));
    return fromPixels(w, h, std::move(px), scale);
}

ImagePtr Image::stretchable(double leftCapWidth, double topCapHeight) const {
    auto out = std::make_shared<Image>(*this);
    const Size s = size();
    const double left = std::clamp(leftCapWidth, 0.0, s.width), top = std::clamp(topCapHeight, 0.0, s.height);
    out->capInsets_ = {top, left, top > 0 ? std::max(0.0, s.height - top - 1) : 0,
                       left > 0 ? std::max(0.0, s.width - left - 1) : 0};
    return out;
}

ImagePtr Image::renamed(const std::string& name) const {
    auto img = std::make_shared<Image>(*this);
    img->name_ = name;
    return img;
}

Size Image::size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_ || pixels_.empty()) return Color::clear();
    std::size_t i = (std::size_t(y) * std::size_t(pixelWidth_) + std::size_t(x)) * 4;
    return {pixels_[i] / 255.0, pixels_[i + 1] / 255.0, pixels_[i + 2] / 255.0, pixels_[i + 3] / 255.0};
}

std::string Image::description() const {
    if (placeholder_) return name_ + " (placeholder)";
    if (!name_.empty()) return name_;
    return text::format("<pixels %dx%d>", pixelWidth_, pixelHeight_);
}

}  // namespace kit
