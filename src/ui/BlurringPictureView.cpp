#include "src/ui/BlurringPictureView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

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

kit::ImagePtr blurredCopy(const kit::ImagePtr& sharp, double amount) {
    const int w = sharp->pixelWidth(), h = sharp->pixelHeight();
    const double reach = amount * std::min(w, h);
    if (reach <= 0) return sharp;
    const double f = std::min(1.0, kBlurReach / reach);
    if (f >= 1) return blurring(sharp);
    auto small = scaleToSize(sharp, {std::max(1.0, std::round(w * f)), std::max(1.0, std::round(h * f))});
    return scaleToSize(blurring(small), {double(w), double(h)});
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
    auto blurred = blurredCopy(sharp, amount);
    const auto& a = sharp->pixels();
    const auto& b = blurred->pixels();
    if (b.size() != a.size()) return frames;
    const int w = sharp->pixelWidth(), h = sharp->pixelHeight();
    // Frames show at the picture's own size in points.
    const double scale = picture->size().width > 0 ? w / picture->size().width : 1;
    const float tintRgb[3] = {float(tint.r * 255), float(tint.g * 255), float(tint.b * 255)};
    for (int k = 1; k < count; ++k) {
        const float t = float(k) / float(count - 1);
        const float tinted = float(tint.a) * t;
        std::vector<std::uint8_t> out(a.size());
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                const float mixed = a[i + c] + (b[i + c] - a[i + c]) * t;
                out[i + c] = std::uint8_t(std::lround(mixed + (tintRgb[c] - mixed) * tinted));
            }
            out[i + 3] = std::uint8_t(std::lround(a[i + 3] + (b[i + 3] - a[i + 3]) * t));
        }
        frames.push_back(kit::Image::fromPixels(w, h, std::move(out), scale));
    }
    return frames;
}

}  // namespace client
