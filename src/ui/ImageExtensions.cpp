/*
 * Resizes, crops, blurs and encodes pictures. The resizing functions end in drawn(), which fetches
 * pixels through withPixels(), turns them into a premultiplied float Canvas, runs separable() with
 * resampling taps and converts back with toImage(); blurring() uses the same steps with Gaussian
 * taps but without drawn(). The JPEG functions go from withPixels() straight to the encoder.
 * Bitmaps from drawn() are at scale 1, so one point of the requested size is one pixel, while a
 * blur keeps its source's scale.
 */
#include "src/ui/ImageExtensions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/ViewSnapshot.h"

namespace client {

namespace {

constexpr double kLongestSide = 1000;
constexpr double kShareThumbnailSide = 200;
constexpr double kTargetJpegBytes = 100000;
constexpr double kBlurRadius = 16;

// ---- Pixels ----

// RGBA with the colour premultiplied by alpha, so that averaging never lets
// the colour of transparent pixels bleed into their neighbours.
struct Canvas {
    // px holds width * height * 4 floats, row by row, on the 0 to 255 scale of the bytes.
    int width = 0;
    int height = 0;
    std::vector<float> px;
};

Canvas premultiplied(const kit::Image& image) {
    Canvas c{image.pixelWidth(), image.pixelHeight(), {}};
    const auto& in = image.pixels();
    c.px.resize(in.size());
    for (std::size_t i = 0; i + 3 < in.size(); i += 4) {
        // Alpha itself is stored unscaled: red 200 at alpha 51 becomes 200 * 0.2 = 40 beside alpha
        // 51, and toImage() multiplies by 255 / 51 = 5 to get 200 back.
        float a = in[i + 3] / 255.0f;
        c.px[i] = in[i] * a;
        c.px[i + 1] = in[i + 1] * a;
        c.px[i + 2] = in[i + 2] * a;
        c.px[i + 3] = in[i + 3];
    }
    return c;
}

kit::ImagePtr toImage(const Canvas& c, double scale) {
    std::vector<std::uint8_t> out(c.px.size());
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    for (std::size_t i = 0; i + 3 < c.px.size(); i += 4) {
        float a = c.px[i + 3];
        float unmul = a > 0 ? 255.0f / a : 0.0f;
        out[i] = byte(c.px[i] * unmul);
        out[i + 1] = byte(c.px[i + 1] * unmul);
        out[i + 2] = byte(c.px[i + 2] * unmul);
        out[i + 3] = byte(a);
    }
    return kit::Image::fromPixels(c.width, c.height, std::move(out), scale);
}

// The source samples (edge-clamped) and weights of each output sample along one axis.
struct Tap {
    // Already clamped to the source, so separable() reads without a bounds check; at an edge
    // several taps can share one index.
    int index;
    float weight;
};
using Taps = std::vector<std::vector<Tap>>;

void normalise(std::vector<Tap>& taps) {
    float sum = 0;
    for (const auto& t : taps) sum += t.weight;
    if (sum > 0) {
        for (auto& t : taps) t.weight /= sum;
    }
}

// A triangle filter widened by the reduction: bilinear when enlarging, an
// average over the covered source pixels when reducing.
Taps resamplingTaps(int inCount, int outCount) {
    Taps taps(static_cast<std::size_t>(outCount));
    const double ratio = double(inCount) / outCount;
    const double support = std::max(1.0, ratio);
    for (int o = 0; o < outCount; ++o) {
        // Pixel centres sit at half positions, hence the two 0.5 shifts. Reducing 4 pixels to 2
        // gives ratio and support 2 and, for output 0, centre 0.5: indices -1 to 2 weigh 0.25,
        // 0.75, 0.75, 0.25, normalised to 0.125, 0.375, 0.375, 0.125, with index -1 read as 0.
        const double centre = (o + 0.5) * ratio - 0.5;
        auto& list = taps[std::size_t(o)];
        for (int i = int(std::ceil(centre - support)); i <= int(std::floor(centre + support)); ++i) {
            double w = 1 - std::abs(i - centre) / support;
            if (w > 0) list.push_back({std::clamp(i, 0, inCount - 1), float(w)});
        }
        if (list.empty()) list.push_back({std::clamp(int(std::lround(centre)), 0, inCount - 1), 1});
        normalise(list);
    }
    return taps;
}

Taps gaussianTaps(int count, double sigma) {
    // Three sigma each way: 16 gives a reach of 48 and 97 taps per output pixel. Indices past the
    // border repeat the edge pixel, so borders do not darken.
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> kernel;
    for (int d = -reach; d <= reach; ++d) kernel.push_back(float(std::exp(-(d * d) / (2 * sigma * sigma))));
    Taps taps(static_cast<std::size_t>(count));
    for (int o = 0; o < count; ++o) {
        auto& list = taps[std::size_t(o)];
        for (int d = -reach; d <= reach; ++d) list.push_back({std::clamp(o + d, 0, count - 1), kernel[std::size_t(d + reach)]});
        normalise(list);
    }
    return taps;
}

// Filters the rows with xTaps (one list per output column), then the
// columns with yTaps (one per output row).
Canvas separable(const Canvas& in, const Taps& xTaps, const Taps& yTaps) {
    // Filtering one axis after the other costs a blur 97 + 97 reads per pixel instead of 97 * 97 =
    // 9409. The buffer in between has the new width but still the old height.
    const int outW = int(xTaps.size()), outH = int(yTaps.size());
    Canvas rows{outW, in.height, std::vector<float>(std::size_t(outW) * std::size_t(in.height) * 4)};
    for (int y = 0; y < in.height; ++y) {
        const float* src = &in.px[std::size_t(y) * std::size_t(in.width) * 4];
        float* dst = &rows.px[std::size_t(y) * std::size_t(outW) * 4];
        for (int x = 0; x < outW; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const auto& t : xTaps[std::size_t(x)]) {
                const float* p = src + std::size_t(t.index) * 4;
                for (int k = 0; k < 4; ++k) acc[k] += p[k] * t.weight;
            }
            std::copy(acc, acc + 4, dst + std::size_t(x) * 4);
        }
    }
    Canvas out{outW, outH, std::vector<float>(std::size_t(outW) * std::size_t(outH) * 4)};
    const std::size_t stride = std::size_t(outW) * 4;
    for (int y = 0; y < outH; ++y) {
        float* dst = &out.px[std::size_t(y) * stride];
        // Whole rows are added up, weight by weight, which relies on out.px starting at zero.
        for (const auto& t : yTaps[std::size_t(y)]) {
            const float* src = &rows.px[std::size_t(t.index) * stride];
            for (std::size_t i = 0; i < stride; ++i) dst[i] += src[i] * t.weight;
        }
    }
    return out;
}

// ---- Images ----

// The image with its pixels: pixel images as they are, named images decoded
// from their asset file; nullptr for placeholders and unreadable assets.
kit::ImagePtr withPixels(const kit::ImagePtr& image) {
    if (!image) return nullptr;
    if (!image->pixels().empty()) return image;
    if (image->path().empty()) return nullptr;
    auto bytes = kit::file::read(image->path());
    return bytes ? kit::ImageCodec::decode(*bytes, image->scale()) : nullptr;
}

// Infinite or NaN sizes become 0, which drawn() takes as nothing to draw.
int pixelsOf(double points) { return std::isfinite(points) ? int(std::lround(points)) : 0; }

// A transparent bitmap of ctxSize points at scale 1 with the image drawn
// scaled into `rect`; what falls outside is cut off.  A placeholder stays a
// placeholder of the bitmap's size; nullptr when nothing can be drawn.
kit::ImagePtr drawn(const kit::ImagePtr& image, kit::Size ctxSize, kit::Rect rect) {
    const int cw = pixelsOf(ctxSize.width), ch = pixelsOf(ctxSize.height);
    if (!image || cw <= 0 || ch <= 0) return nullptr;
    auto source = withPixels(image);
    if (!source) {
        return image->isPlaceholder() ? kit::Image::named(image->name(), {double(cw), double(ch)}) : nullptr;
    }
    Canvas out{cw, ch, std::vector<float>(std::size_t(cw) * std::size_t(ch) * 4)};
    const int dw = pixelsOf(rect.width), dh = pixelsOf(rect.height);
    if (dw > 0 && dh > 0 && source->pixelWidth() > 0 && source->pixelHeight() > 0) {
        Canvas scaled = separable(premultiplied(*source), resamplingTaps(source->pixelWidth(), dw),
                                  resamplingTaps(source->pixelHeight(), dh));
        const int ox = pixelsOf(rect.x), oy = pixelsOf(rect.y);
        // Clips the scaled picture to the bitmap. With a 100-wide bitmap, rect x -50 and width
        // 200, x0 is 0 and x1 is 100, and copying starts at scaled column x0 - ox = 50. A rect
        // wholly outside leaves the bitmap transparent.
        const int x0 = std::max(0, ox), x1 = std::min(cw, ox + dw);
        for (int y = std::max(0, oy); y < std::min(ch, oy + dh) && x0 < x1; ++y) {
            const float* src = &scaled.px[(std::size_t(y - oy) * std::size_t(dw) + std::size_t(x0 - ox)) * 4];
            std::copy(src, src + std::size_t(x1 - x0) * 4, &out.px[(std::size_t(y) * std::size_t(cw) + std::size_t(x0)) * 4]);
        }
    }
    return toImage(out, 1);
}

kit::ImagePtr redrawnAtSize(const kit::ImagePtr& image, kit::Size size) {
    return drawn(image, size, {0, 0, size.width, size.height});
}

std::optional<std::string> jpegOf(const kit::ImagePtr& image, double quality) {
    auto source = withPixels(image);
    if (!source) return std::nullopt;
    return kit::ImageCodec::encodeJpeg(*source, quality);
}

}  // namespace

kit::ImagePtr compressedImage(const kit::ImagePtr& image) { return compressedImage(image, kLongestSide); }

kit::ImagePtr compressedImage(const kit::ImagePtr& image, double limit) {
    if (!image) return nullptr;
    const kit::Size size = image->size();
    // A picture that fits comes back as the same object, not a copy; one with a zero side does
    // too, before that side can divide. 2000 by 1500 with limit 1000 takes the smaller factor,
    // 0.5, and becomes 1000 by 750.
    if ((size.width <= limit && size.height <= limit) || size.width == 0 || size.height == 0) return image;
    const double f = std::min(limit / size.width, limit / size.height);
    return redrawnAtSize(image, {size.width * f, size.height * f});
}

kit::ImagePtr compressedWeiXinImage(const kit::ImagePtr& image) { return compressedImage(image, kShareThumbnailSide); }

double compressionQuality(const kit::ImagePtr& image) {
    // Encodes once at full quality just to learn the size: 400000 bytes give 100000 / 400000 =
    // 0.25. The ratio is an estimate of the quality, not a promise of the final size. A picture
    // that cannot be encoded counts as 0 bytes and gets 1.0.
    auto best = jpegOf(image, 1.0);
    const double length = best ? double(best->size()) : 0;
    kit::log::printf("dataLength : %d = %f", int(length), kTargetJpegBytes / length);
    return length <= kTargetJpegBytes ? 1.0 : kTargetJpegBytes / length;
}

std::optional<std::string> compressedData(const kit::ImagePtr& image) {
    return compressedData(image, compressionQuality(image));
}

std::optional<std::string> compressedData(const kit::ImagePtr& image, double quality) { return jpegOf(image, quality); }

// Stretches to exactly this size without keeping the proportions; imageCompressForSize() keeps
// them and crops.
kit::ImagePtr scaleToSize(const kit::ImagePtr& image, kit::Size size) { return redrawnAtSize(image, size); }

kit::ImagePtr imageByScalingToSize(const kit::ImagePtr& image, kit::Size size) { return redrawnAtSize(image, size); }

kit::ImagePtr screenShots() { return kit::ViewSnapshot::ofScreen(kit::Screen::main().scale); }

kit::ImagePtr imageFromView(const kit::View& view) { return kit::ViewSnapshot::ofView(view, 1); }

kit::ImagePtr stretchableImageName(const std::string& name, int leftCapWidth, int topCapHeight) {
    auto image = kit::Image::named(name);
    if (!image || image->isPlaceholder()) return nullptr;
    return stretchableImage(image, leftCapWidth, topCapHeight);
}

kit::ImagePtr stretchableImage(const kit::ImagePtr& image, int leftCapWidth, int topCapHeight) {
    return image ? image->stretchable(leftCapWidth, topCapHeight) : nullptr;
}

kit::ImagePtr imageCompressForSize(const kit::ImagePtr& source, kit::Size targetSize) {
    kit::ImagePtr result;
    if (source && source->size().width > 0 && source->size().height > 0) {
        const double w = source->size().width, h = source->size().height;
        const double W = targetSize.width, H = targetSize.height;
        kit::Rect rect{0, 0, W, H};
        if (w != W || h != H) {
            const double widthFactor = W / w, heightFactor = H / h;
            // The larger factor makes the picture cover the target, and the overhang is split
            // between both sides. 400 by 200 into 100 by 100: the factors are 0.25 and 0.5, so 0.5
            // gives 200 by 100 and x = (100 - 200) / 2 = -50, which drawn() cuts off.
            const double f = std::max(widthFactor, heightFactor);
            rect = {0, 0, w * f, h * f};
            if (widthFactor > heightFactor) {
                rect.y = (H - h * f) / 2;
            } else if (widthFactor < heightFactor) {
                rect.x = (W - w * f) / 2;
            }
        }
        result = drawn(source, targetSize, rect);
    }
    if (!result) kit::log::line("scale image fail");
    return result;
}

kit::ImagePtr imageCompressForWidth(const kit::ImagePtr& source, double targetWidth) {
    if (!source || source->size().width <= 0) {
        kit::log::line("scale image fail");
        return nullptr;
    }
    // Height follows the width in proportion: 400 by 200 at width 100 gives 200 / (400 / 100) =
    // 50, so both factors match and nothing is cropped.
    const double targetHeight = source->size().height / (source->size().width / targetWidth);
    return imageCompressForSize(source, {targetWidth, targetHeight});
}

kit::ImagePtr blurring(const kit::ImagePtr& image) {
    auto source = withPixels(image);
    if (!source) return image;  // a placeholder has nothing to blur
    // separable() takes addresses inside the pixel buffer, so an empty one must not reach it.
    if (source->pixelWidth() == 0 || source->pixelHeight() == 0) return source;
    // The radius counts pixels, so at scale 2 the blur spreads over half as many points.
    Canvas blurred = separable(premultiplied(*source), gaussianTaps(source->pixelWidth(), kBlurRadius),
                               gaussianTaps(source->pixelHeight(), kBlurRadius));
    // Keeps the source's scale so the blurred image shows at the same size.
    return toImage(blurred, source->scale());
}

void fadeContent(kit::ImageView& view, kit::ImagePtr image) {
    kit::LayerAnimation fade;
    // The old picture must be captured before view.image is replaced, or the fade would start from
    // the new one.
    fade.outgoing = kit::View::outgoingPicture(view);
    view.image = std::move(image);
    fade.keyPath = "contents";
    fade.duration = 1;
    fade.description = "fade easeInEaseOut";
    view.layer().addAnimation("transition", std::move(fade));
}

}  // namespace client
