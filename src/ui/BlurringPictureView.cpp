#include "src/ui/BlurringPictureView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "src/ui/ImageExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// The reach of `blurring` in its own pixels; the picture is shrunk so that
// this reach covers the share of the picture asked for.
constexpr double kBlurReach = 16;
// Larger pictures are blurred at this longest side: twenty frames of a big
// photo would otherwise hold hundreds of megabytes.
constexpr double kLongestFrameSide = 480;

// The picture as pixels, its longest side brought down to the limit.
kit::ImagePtr framePixels(const kit::ImagePtr& image) {
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const double longest = std::max(w, h);
    if (!image->pixels().empty() && longest <= kLongestFrameSide) return image;
    double f = longest > kLongestFrameSide ? kLongestFrameSide / longest : 1;
    if (longest <= 0) {
        // A named picture: its size in points at its scale.
        const kit::Size size = image->size();
        return size.width > 0 && size.height > 0 ? scaleToSize(image, size) : nullptr;
    }
    return scaleToSize(image, {std::max(1.0, std::round(w * f)), std::max(1.0, std::round(h * f))});
}

using BlurPixels = std::vector<std::uint8_t>;

// Where each of `to` boxes starts along an axis of `from` pixels (to <= from), and where the last ends.
std::vector<int> boxEdges(int from, int to) {
    std::vector<int> edges(std::size_t(to) + 1);
    for (int i = 0; i <= to; ++i) edges[std::size_t(i)] = int(std::int64_t(i) * from / to);
    return edges;
}

// The picture averaged over boxes down to w x h, colour weighted by alpha so
// that transparent pixels lend it none of theirs.
BlurPixels shrunkForBlur(const kit::Image& source, int w, int h) {
    const int sw = source.pixelWidth();
    const auto& in = source.pixels();
    const auto xs = boxEdges(sw, w), ys = boxEdges(source.pixelHeight(), h);
    BlurPixels out(std::size_t(w) * std::size_t(h) * 4);
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            std::uint64_t sum[3] = {0, 0, 0}, alpha = 0, count = 0;
            for (int y = ys[std::size_t(oy)]; y < ys[std::size_t(oy) + 1]; ++y) {
                const std::uint8_t* p = &in[(std::size_t(y) * std::size_t(sw) + std::size_t(xs[std::size_t(ox)])) * 4];
                for (int x = xs[std::size_t(ox)]; x < xs[std::size_t(ox) + 1]; ++x, p += 4) {
                    for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t(p[c]) * p[3];
                    alpha += p[3];
                    ++count;
                }
            }
            std::uint8_t* o = &out[(std::size_t(oy) * std::size_t(w) + std::size_t(ox)) * 4];
            for (int c = 0; c < 3; ++c) o[c] = std::uint8_t(alpha ? (sum[c] + alpha / 2) / alpha : 0);
            o[3] = std::uint8_t(count ? (alpha + count / 2) / count : 0);
        }
    }
    return out;
}

// One output sample of a bilinear enlargement: the two source samples and
// the second one's weight out of 256.
struct BlurTap {
    int first, second, weight;
};

std::vector<BlurTap> enlargingTaps(int from, int to) {
    std::vector<BlurTap> taps(static_cast<std::size_t>(to));
    for (int o = 0; o < to; ++o) {
        const double centre = std::clamp((o + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        const int first = int(centre);
        taps[std::size_t(o)] = {first, std::min(first + 1, from - 1), int(std::lround((centre - first) * 256))};
    }
    return taps;
}

BlurPixels enlargedBlur(const kit::Image& small, int w, int h) {
    const std::size_t sw = std::size_t(small.pixelWidth());
    const auto& in = small.pixels();
    const auto xs = enlargingTaps(small.pixelWidth(), w), ys = enlargingTaps(small.pixelHeight(), h);
    BlurPixels out(std::size_t(w) * std::size_t(h) * 4);
    std::uint8_t* o = out.data();
    for (const BlurTap& ty : ys) {
        const std::uint8_t* top = &in[std::size_t(ty.first) * sw * 4];
        const std::uint8_t* bottom = &in[std::size_t(ty.second) * sw * 4];
        for (const BlurTap& tx : xs) {
            const std::size_t a = std::size_t(tx.first) * 4, b = std::size_t(tx.second) * 4;
            for (std::size_t c = 0; c < 4; ++c, ++o) {
                const int upper = top[a + c] * (256 - tx.weight) + top[b + c] * tx.weight;
                const int lower = bottom[a + c] * (256 - tx.weight) + bottom[b + c] * tx.weight;
                *o = std::uint8_t((upper * (256 - ty.weight) + lower * ty.weight + (1 << 15)) >> 16);
            }
        }
    }
    return out;
}

// The sharp picture blurred so that its reach is `amount` of its shorter
// side, at the picture's own size: `blurring` works on a copy shrunk so its
// fixed reach covers that much, and the result is enlarged back.
BlurPixels blurredCopy(const kit::ImagePtr& sharp, double amount) {
    const int w = sharp->pixelWidth(), h = sharp->pixelHeight();
    const double reach = amount * std::min(w, h);
    if (reach <= 0) return sharp->pixels();
    const double f = std::min(1.0, kBlurReach / reach);
    const int sw = std::max(1, int(std::lround(w * f))), sh = std::max(1, int(std::lround(h * f)));
    auto small = kit::Image::fromPixels(sw, sh, shrunkForBlur(*sharp, sw, sh));
    auto blurred = blurring(small);
    if (!blurred || int(blurred->pixels().size()) != sw * sh * 4) return sharp->pixels();
    return enlargedBlur(*blurred, w, h);
}

}  // namespace

BlurringPictureView::BlurringPictureView(const kit::Rect& frame) : kit::ImageView(frame) {
    contentMode = kit::ContentMode::ScaleAspectFill;
}

void BlurringPictureView::setBaseImage(kit::ImagePtr picture) {
    ++generation_;
    stepper_.invalidate();
    base_ = std::move(picture);
    frames_.clear();
    shown_ = target_ = 0;
    image = base_;
}

void BlurringPictureView::generateBlurFrames(std::function<void()> ready) {
    if (!base_) return;
    auto made = std::make_shared<std::vector<kit::ImagePtr>>();
    auto weak = weakSelf<BlurringPictureView>(this);
    kit::dispatch::background(
        [made, base = base_, count = framesCount, tint = blurTintColor, amount = blurAmount] {
            *made = makeFrames(base, count, tint, amount);
        },
        [made, weak, generation = generation_, ready = std::move(ready)] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return;
            self->frames_ = std::move(*made);
            if (ready) ready();
        });
}

void BlurringPictureView::blurIn(double duration) { runTo(int(frames_.size()) - 1, duration); }

void BlurringPictureView::blurOut(double duration) { runTo(0, duration); }

void BlurringPictureView::runTo(int target, double duration) {
    stepper_.invalidate();
    if (frames_.empty()) return;
    target_ = std::clamp(target, 0, int(frames_.size()) - 1);
    const int from = shown_;
    const int steps = std::abs(target_ - from);
    if (steps == 0 || duration <= 0) {
        show(target_);
        return;
    }
    const double start = kit::Clock::now();
    auto weak = weakSelf<BlurringPictureView>(this);
    // A hair under one step, so the last frame is due by the end, not just after it.
    const double interval = duration / steps * (1 - 1e-9);
    stepper_ = kit::Timer::scheduled(interval, true, [weak, start, duration, from] {
        auto self = weak.lock();
        if (!self) return;
        const double done = std::min(1.0, (kit::Clock::now() - start) / duration);
        const int index = from + int(std::lround(done * (self->target_ - from)));
        self->show(index);
        if (index == self->target_) self->stepper_.invalidate();
    });
}

void BlurringPictureView::show(int index) {
    shown_ = index;
    image = frames_[std::size_t(index)];
}

std::vector<kit::ImagePtr> BlurringPictureView::makeFrames(const kit::ImagePtr& picture, int count, kit::Color tint,
                                                           double amount) {
    std::vector<kit::ImagePtr> frames;
    if (!picture || count <= 0) return frames;
    auto sharp = framePixels(picture);
    if (!sharp || sharp->pixels().empty()) return frames;
    frames.push_back(picture);
    if (count == 1) return frames;
    const BlurPixels blurred = blurredCopy(sharp, amount);
    const auto& a = sharp->pixels();
    const auto& b = blurred;
    if (b.size() != a.size()) return frames;
    const int w = sharp->pixelWidth(), h = sharp->pixelHeight();
    // Frames show at the picture's own size in points.
    const double scale = picture->size().width > 0 ? w / picture->size().width : 1;
    // Whole-number weights out of 256 keep the twenty frames cheap.
    const int tintRgb[3] = {int(std::lround(tint.r * 255)), int(std::lround(tint.g * 255)),
                            int(std::lround(tint.b * 255))};
    for (int k = 1; k < count; ++k) {
        const int t = int(std::lround(256.0 * k / (count - 1)));
        const int s = int(std::lround(256.0 * tint.a * k / (count - 1)));
        int tinted[3];
        for (int c = 0; c < 3; ++c) tinted[c] = tintRgb[c] * s * 256;
        std::vector<std::uint8_t> out(a.size());
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                const int mixed = a[i + c] * (256 - t) + b[i + c] * t;  // colour x 256
                out[i + c] = std::uint8_t((mixed * (256 - s) + tinted[c] + (1 << 15)) >> 16);
            }
            out[i + 3] = std::uint8_t((a[i + 3] * (256 - t) + b[i + 3] * t + 128) >> 8);
        }
        frames.push_back(kit::Image::fromPixels(w, h, std::move(out), scale));
    }
    return frames;
}

}  // namespace client
