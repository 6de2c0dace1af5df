/*
 * Draws a scale with two draggable thumbs and turns their positions into a value range. A drag
 * gives a new centre, which is limited, moves the thumb and its coloured line, and is converted to
 * a value and a text. Both texts then go to the weakly held delegate, through one call while
 * dragging and another at the end, while a magnifier follows the thumb. Use make(), since the
 * gestures are connected there, and set both range ends before calling reset() or reading values.
 */
#include "src/cars/JLDoubleSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/ui/Image.h"
#include "kit/ui/Label.h"

namespace client {
namespace {

constexpr double kMinHeight = 80;
constexpr double kThumbWidth = 26;

// The value passes through dataFilter first and is then printed without decimals, followed by the
// unit.
std::string valueText(double v, const std::string& unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", JLDoubleSlider::dataFilter(v));
    return buf + unit;
}

}  // namespace

// The gesture targets need a shared_ptr to the slider, which doesn't exist yet inside the
// constructor. The blocks capture it weakly because the slider owns the thumbs that carry the
// recognizers, and a strong capture would close a cycle.
std::shared_ptr<JLDoubleSlider> JLDoubleSlider::make(const kit::Rect& frame) {
    auto slider = std::make_shared<JLDoubleSlider>(frame);
    std::weak_ptr<JLDoubleSlider> weak = slider;
    auto minPan = std::make_shared<kit::PanGestureRecognizer>();
    minPan->addTarget(slider, [weak](kit::GestureRecognizer& g) {
        auto& pan = static_cast<kit::PanGestureRecognizer&>(g);
        if (auto s = weak.lock()) s->panMinSliderButton(g.state(), pan.translationInView().x);
    });
    slider->minSlider->addGestureRecognizer(minPan);
    auto maxPan = std::make_shared<kit::PanGestureRecognizer>();
    maxPan->addTarget(slider, [weak](kit::GestureRecognizer& g) {
        auto& pan = static_cast<kit::PanGestureRecognizer&>(g);
        if (auto s = weak.lock()) s->panMaxSliderButton(g.state(), pan.translationInView().x);
    });
    slider->maxSlider->addGestureRecognizer(maxPan);
    slider->magnifier->viewToMagnify = slider;
    slider->hideObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        "HideView", [weak](const kit::Notification&) {
            if (auto s = weak.lock()) s->hideMagnifier();
        });
    return slider;
}

JLDoubleSlider::JLDoubleSlider(const kit::Rect& frame)
    : kit::View(kit::Rect(frame.x, frame.y, frame.width, std::max(frame.height, kMinHeight))) {
    const double w = frame.width;
    // The bar, inset by 10 at each side, is split into 11 equal gaps. For a width of 350 each is
    // 330 / 11 = 30.
    margin_ = (w - 20) / 11;
    buildScale();
    mainSliderLine_ = std::make_shared<kit::View>(kit::Rect(10, 38, w - 20, 4));
    mainSliderLine_->backgroundColor = kit::Color::darkGray();
    mainSliderLine_->layer().cornerRadius = 2;
    mainSliderLine_->setClipsToBounds(true);
    addSubview(mainSliderLine_);
    minSliderLine_ = std::make_shared<kit::View>(kit::Rect(10, 38, 10, 4));
    minSliderLine_->backgroundColor = kit::Color::red();
    addSubview(minSliderLine_);
    maxSliderLine_ = std::make_shared<kit::View>(kit::Rect(w - 20, 38, 10, 4));
    maxSliderLine_->backgroundColor = kit::Color::red();
    addSubview(maxSliderLine_);

    minSlider = std::make_shared<kit::Button>();
    minSlider->setFrame({10, 60, kThumbWidth, 30});
    minSlider->backgroundColor = kit::Color::white();
    minSlider->setImage(kit::Image::named("car_slider_left", {26, 30}));
    minSlider->accessibilityIdentifier = "minSlider";
    addSubview(minSlider);
    maxSlider = std::make_shared<kit::Button>();
    maxSlider->setFrame({w - 30, 60, kThumbWidth, 30});
    maxSlider->backgroundColor = kit::Color::white();
    maxSlider->setImage(kit::Image::named("car_slider_left", {26, 30}));
    maxSlider->accessibilityIdentifier = "maxSlider";
    addSubview(maxSlider);
    // The thumbs' fixed vertical centre, 60 + 15 = 75; drags change x alone.
    constOffY_ = minSlider->center().y;

    magnifier = std::make_shared<MagnifierV>(kit::Rect(0, 0, 80, 80));
    magnifier->hidden = true;
    addSubview(magnifier);
}

// The scale: ten labelled marks with four minor marks between neighbours.
void JLDoubleSlider::buildScale() {
    const double m = margin_;
    const kit::Color markColor = kit::Color::rgb(255, 241, 194);
    for (int i = 0; i < 10; ++i) {
        // With gaps of 30 the marks run from x = 40, labelled 5, to x = 310, labelled 50.
        // Subtracting 0.25 centres the half-point line on its position.
        const double x = 10 + m + i * m;
        auto mark = std::make_shared<kit::View>(kit::Rect(x - 0.25, 30, 0.5, 20));
        mark->backgroundColor = markColor;
        addSubview(mark);
        auto label = std::make_shared<kit::Label>(std::to_string(5 * (i + 1)));
        label->setFrame({i * m + m / 2 + 12, 10, 30, 15});
        label->font = kit::Font::system(11);
        label->textAlignment = kit::TextAlignment::Center;
        addSubview(label);
        // The last mark has no right-hand neighbour, so no minor marks follow it.
        if (i == 9) continue;
        for (int k = 1; k <= 4; ++k) {
            auto minor = std::make_shared<kit::View>(kit::Rect(x + k * m / 5 - 0.25, 35, 0.5, 10));
            minor->backgroundColor = markColor;
            addSubview(minor);
        }
    }
}

// The value per point between the first and last marks, which lie nine gaps apart. For a width of
// 350 and a range of 5 to 50 it is 45 / 270, or 1/6. Both setters call it, so the result is right
// once both ends are set, in either order. It uses the width of that moment and isn't redone on a
// resize.
void JLDoubleSlider::recomputeTatol() {
    tatol_ = std::fabs((maxNum_ - minNum_) / (frame().width - 20 - 2 * margin_));
}

// Changes the range and the current value but not the thumb, which moves on a drag or in reset().
void JLDoubleSlider::setMinNum(double v) {
    minNum_ = v;
    recomputeTatol();
    currentMinValue = v;
}

void JLDoubleSlider::setMaxNum(double v) {
    maxNum_ = v;
    recomputeTatol();
    currentMaxValue = v;
}

void JLDoubleSlider::setMinTintColor(kit::Color c) { minSliderLine_->backgroundColor = c; }
void JLDoubleSlider::setMaxTintColor(kit::Color c) { maxSliderLine_->backgroundColor = c; }
void JLDoubleSlider::setMainTintColor(kit::Color c) { mainSliderLine_->backgroundColor = c; }

// With that same range, x = 40 gives 5 and x = 310 gives 50. The scale runs on past the outer
// marks: a thumb at its limit of 10 gives 0, and at 340 gives 55.
double JLDoubleSlider::valueAt(double x) const { return minNum_ + tatol_ * (x - margin_ - 10); }

void JLDoubleSlider::hideMagnifier() { magnifier->hidden = true; }

// The translation is the total since the drag began, so it is added to the centre saved at Began;
// adding it to the current centre would count earlier movement twice. The thumb stops where its
// right edge meets the other's left edge: with that edge at 200, the centre goes no further than
// 187.
void JLDoubleSlider::panMinSliderButton(State state, double translationX) {
    const double w = frame().width;
    if (state == State::Began) minStart_ = minSlider->center().x;
    double cx = minStart_ + translationX;
    const double upperLeft = maxSlider->frame().x;
    if (cx + kThumbWidth / 2 > upperLeft) {
        cx = upperLeft - kThumbWidth / 2;
    } else {
        cx = std::clamp(cx, 10.0, w - 10);
    }
    placeMinThumb(cx);
    valueMinChange(cx, state);
    placeMagnifier(*minSlider, state);
}

// Mirrors the lower thumb's drag: here the left edge stops at the lower thumb's right edge, so the
// two can touch but not cross.
void JLDoubleSlider::panMaxSliderButton(State state, double translationX) {
    const double w = frame().width;
    if (state == State::Began) maxStart_ = maxSlider->center().x;
    double cx = maxStart_ + translationX;
    const double lowerRight = minSlider->frame().x + kThumbWidth;
    if (cx - kThumbWidth / 2 < lowerRight) {
        cx = lowerRight + kThumbWidth / 2;
    } else {
        cx = std::clamp(cx, 10.0, w - 10);
    }
    placeMaxThumb(cx);
    valueMaxChange(cx, state);
    placeMagnifier(*maxSlider, state);
}

// A cancelled drag ends like a lifted finger: the owner hears the final
// values and the bubble goes away, so nothing is left half done.
void JLDoubleSlider::placeMagnifier(const kit::Button& thumb, State state) {
    if (state == State::Began) magnifier->hidden = false;
    if (state == State::Ended || state == State::Cancelled) magnifier->hidden = true;
    magnifier->setTouchPoint({thumb.frame().x + 17, thumb.frame().y - 25});
}

void JLDoubleSlider::valueMinChange(double x, State state) {
    currentMinValue = valueAt(x);
    minStr_ = valueText(currentMinValue, unit);
    report(state);
}

void JLDoubleSlider::valueMaxChange(double x, State state) {
    currentMaxValue = valueAt(x);
    maxStr_ = valueText(currentMaxValue, unit);
    report(state);
}

// Both texts go out whichever thumb moved; the one for the resting thumb is the last text stored
// for it.
void JLDoubleSlider::report(State state) {
    auto d = delegate.lock();
    if (!d) return;
    if (state == State::Ended || state == State::Cancelled) {
        d->finalminVolue(minStr_, maxStr_);
    } else {
        d->minVolue(minStr_, maxStr_);
    }
}

// The line's left end stays put and its right end follows the thumb's centre: from 10 to x = 70 it
// is 60 wide.
void JLDoubleSlider::placeMinThumb(double x) {
    minSlider->setCenter({x, constOffY_});
    auto line = minSliderLine_->frame();
    minSliderLine_->setFrame({line.x, line.y, x - line.x, line.height});
}

// Here the right end stays at the width less 10, so for a width of 350 and x = 100 the line is 240
// wide.
void JLDoubleSlider::placeMaxThumb(double x) {
    maxSlider->setCenter({x, constOffY_});
    auto line = maxSliderLine_->frame();
    maxSliderLine_->setFrame({x, line.y, frame().width - x - 10, line.height});
}

// Puts the thumbs on the second and third marks, at 70 and 100 for gaps of 30, which a range of 5
// to 50 turns into 10 and 15. The lower one goes first as an interim report and the upper one last
// as Ended, so the delegate gets a single final call with both texts fresh. Going round the pan
// methods keeps the magnifier hidden.
void JLDoubleSlider::reset() {
    const double lowX = 2 * margin_ + 10;
    placeMinThumb(lowX);
    valueMinChange(lowX, State::Began);
    const double highX = 3 * margin_ + 10;
    placeMaxThumb(highX);
    valueMaxChange(highX, State::Ended);
}

}  // namespace client
