/*
 * Draws a progress bar out of stacked views: a clipped fill holding the stripes, then gloss, inner
 * shadow and a centred percentage. Setters store state, and layoutSubviews turns it, with the
 * public colours and flags, into frames, pictures and text, so a changed field shows only after a
 * layout. Overlay pictures are painted pixel by pixel and kept while they fit the bar. Stripe
 * motion is separate: an endless animation on the stripes' layer, added or removed as the two
 * stripe switches change.
 */
#include "kit/ui/LinearProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kit/ui/Layer.h"

namespace kit {

namespace {

constexpr double kPixelScale = 2;

// A picture of `size` points whose pixels come from colourAt(x, y) in points.
template <class F>
ImagePtr painted(Size size, const std::string& name, F colourAt) {
    // At least one pixel each way, so a bar with no size yet still gets a picture.
    const int w = std::max(1, int(std::ceil(size.width * kPixelScale)));
    const int h = std::max(1, int(std::ceil(size.height * kPixelScale)));
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color c = colourAt(x / kPixelScale, y / kPixelScale);
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            p[1] = std::uint8_t(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            p[2] = std::uint8_t(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
            p[3] = std::uint8_t(std::lround(std::clamp(c.a, 0.0, 1.0) * 255));
        }
    }
    return Image::fromPixels(w, h, std::move(rgba), kPixelScale)->renamed(name);
}

// Stripes leaning right, each as wide as the bar is high, one stripe wider
// than the fill so that moving by one stripe loops seamlessly.
ImagePtr stripesPicture(Size size) {
    // A 20-point bar has a 40-point period: 20 points of translucent white, then 20 clear. Adding
    // y to x shifts the pattern row by row, which slants the stripes.
    const double period = std::max(2.0, size.height * 2);
    return painted({size.width + period, size.height}, "progress stripes", [period](double x, double y) {
        const double phase = std::fmod(x + y, period);
        return phase < period / 2 ? Color::white().withAlpha(0.3) : Color::clear();
    });
}

ImagePtr glossPicture(Size size) {
    return painted(size, "progress gloss", [h = std::max(1.0, size.height)](double, double y) {
        const double t = y / h;
        // White fades from 0.35 at the top to nothing at mid-height, then black grows towards 0.15
        // at the bottom; a quarter of the way down, white is at 0.175.
        return t < 0.5 ? Color::white().withAlpha(0.35 * (1 - 2 * t)) : Color::black().withAlpha(0.15 * (2 * t - 1));
    });
}

ImagePtr innerShadowPicture(Size size) {
    return painted(size, "progress inner shadow", [h = std::max(1.0, size.height)](double, double y) {
        // 0 at the top and bottom edges, 1 at mid-height; the shade is gone at 0.4, which is 4
        // points in from either edge of a 20-point bar.
        const double edge = std::min(y, h - y) / (h / 2);
        return Color::black().withAlpha(0.25 * std::max(0.0, 1 - 2.5 * edge));
    });
}

std::shared_ptr<ImageView> overlay() {
    auto view = std::make_shared<ImageView>(Rect{});
    view->userInteractionEnabled = false;
    view->hidden = true;
    return view;
}

}  // namespace

LinearProgressBar::LinearProgressBar(const Rect& frame) : View(frame) {
    userInteractionEnabled = false;
    setClipsToBounds(true);
    fill_ = std::make_shared<View>(Rect{});
    fill_->setClipsToBounds(true);
    stripes_ = overlay();
    fill_->addSubview(stripes_);
    gloss_ = overlay();
    shadow_ = overlay();
    text_ = std::make_shared<Label>(Rect{});
    text_->textAlignment = TextAlignment::Center;
    text_->hidden = true;
    addSubview(fill_);
    addSubview(gloss_);
    addSubview(shadow_);
    addSubview(text_);
    setNeedsLayout();
}

void LinearProgressBar::setProgress(double p) {
    // NaN is caught first because clamp would pass it on to the fill's width and the text.
    progress_ = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    setNeedsLayout();
}

void LinearProgressBar::setStriped(bool on) {
    striped_ = on;
    updateStripeMotion();
    setNeedsLayout();
}

void LinearProgressBar::setStripesAnimated(bool on) {
    stripesAnimated_ = on;
    updateStripeMotion();
}

void LinearProgressBar::updateStripeMotion() {
    Layer& layer = stripes_->layer();
    const bool moving = striped_ && stripesAnimated_;
    if (!moving) {
        layer.removeAnimation(kStripesKey);
        return;
    }
    // Left running if already there, since adding it again under the key would restart the motion.
    if (layer.animation(kStripesKey)) return;
    LayerAnimation motion;
    motion.keyPath = "position.x";
    motion.duration = kStripePeriod;
    motion.repeatCount = LayerAnimation::forever;
    motion.description = "stripes moving right";
    layer.addAnimation(kStripesKey, std::move(motion));
}

std::string LinearProgressBar::progressText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", int(std::lround(progress_ * 100)));
    return text;
}

void LinearProgressBar::layoutSubviews() {
    const Rect b = bounds();
    const double radius = b.height / 2;
    layer().cornerRadius = radius;
    backgroundColor = trackTintColor;
    layer().borderWidth = showsOutline ? 1 : 0;
    layer().borderColor = outlineColor;

    fill_->setFrame({0, 0, b.width * progress_, b.height});
    fill_->backgroundColor = progressTintColor;
    fill_->layer().cornerRadius = radius;

    stripes_->hidden = !striped_;
    if (striped_) {
        const Size size{b.width, b.height};
        // Sized for the whole bar, not the fill, so progress plays no part here. A wider picture
        // serves a narrower bar, but the stripes' width follows the height, so a new height needs
        // a new picture.
        if (!stripes_->image || stripes_->image->size().width < size.width + 1 ||
            stripes_->image->size().height != size.height) {
            stripes_->image = stripesPicture(size);
        }
        // Starts one period left of the fill: at 200 by 20 the picture spans -40 to 200, so a
        // shift right by 40 still covers the bar.
        stripes_->setFrame({-std::max(2.0, b.height * 2), 0, stripes_->image->size().width, b.height});
    }

    gloss_->hidden = flat;
    if (!flat) {
        gloss_->setFrame(b);
        // The gloss varies only from top to bottom, so the height alone decides whether to
        // repaint.
        if (!gloss_->image || gloss_->image->size().height != b.height) gloss_->image = glossPicture(b.size());
    }
    shadow_->hidden = !showsInnerShadow;
    if (showsInnerShadow) {
        shadow_->setFrame(b);
        if (!shadow_->image || shadow_->image->size().height != b.height) shadow_->image = innerShadowPicture(b.size());
    }

    text_->hidden = !showsText;
    text_->setFrame(b);
    text_->textColor = progressTextColor;
    // A 16-point bar gets 11.2-point text; bars of 20 points and up stay at 14.
    text_->font = Font::system(std::clamp(b.height * 0.7, 8.0, 14.0));
    text_->setText(progressText());
}

}  // namespace kit
