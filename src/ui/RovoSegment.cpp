/*
 * Lays out a row of title buttons over a marker view and keeps marker, colours and index in step
 * with one number, progress_. Setting the titles rebuilds the buttons and returns to the first
 * title. After that both the pager's position and a tap go through setProgress, which moves the
 * marker and recolours the titles next to it; a tap then also informs the delegate. Button tags
 * carry the title index, so the handlers need nothing but the button.
 */
#include "src/ui/RovoSegment.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/Font.h"

namespace client {

namespace {
const kit::Color kDefaultNormal = kit::Color::rgb(254, 254, 254);
const kit::Color kDefaultSelected = kit::Color::rgb(255, 205, 52);
constexpr double kPillHeight = 30;
constexpr double kUnderlineHeight = 2;

// Linear mix of the four channels: d = 0 gives selected, d = 1 gives normal. With the default
// colours on a 0 to 255 scale, d = 0.5 makes blue 52 + 0.5 * (254 - 52) = 153.
kit::Color blend(const kit::Color& selected, const kit::Color& normal, double d) {
    return {selected.r + d * (normal.r - selected.r), selected.g + d * (normal.g - selected.g),
            selected.b + d * (normal.b - selected.b), selected.a + d * (normal.a - selected.a)};
}
}  // namespace

RovoSegment::RovoSegment(const kit::Rect& frame) : kit::View(frame) {}

std::shared_ptr<RovoSegment> RovoSegment::lceSwitchCGRect(const kit::Rect& frame, int) {
    return std::make_shared<RovoSegment>(frame);
}

kit::Color RovoSegment::normalColor() const { return normalColor_.value_or(kDefaultNormal); }

kit::Color RovoSegment::selectedColor() const { return selectedColor_.value_or(kDefaultSelected); }

double RovoSegment::titleWidth() const {
    // No titles, no width (rather than a division by zero).
    return titleArray_.empty() ? 0 : bounds().width / double(titleArray_.size());
}

// In a row 44 high the pill starts at (44 - 30) / 2 = 7 and the underline at 44 - 2 = 42.
double RovoSegment::markerY() const {
    return sliderType_ == 0 ? (bounds().height - kPillHeight) / 2 : bounds().height - kUnderlineHeight;
}

// Does nothing before the marker exists; setTitleArray calls it again on creating the marker, so a
// type chosen earlier still takes effect. Types other than 0 and 1 leave the marker's look alone.
void RovoSegment::styleMarker() {
    if (!sliderView_) return;
    auto& marker = *sliderView_;
    if (sliderType_ == 1) {
        marker.setFrame({0, bounds().height - kUnderlineHeight, titleWidth(), kUnderlineHeight});
        marker.backgroundColor = selectedColor();
        marker.layer().cornerRadius = 1;
        marker.setClipsToBounds(false);
    } else if (sliderType_ == 0) {
        marker.setFrame({0, 0, titleWidth(), kPillHeight});
        marker.backgroundColor = kit::Color::white();
        marker.layer().cornerRadius = kPillHeight / 2;
        marker.setClipsToBounds(true);
    }
}

void RovoSegment::setSliderType(std::int64_t type) {
    sliderType_ = type;
    styleMarker();
}

void RovoSegment::setTitleArray(std::vector<std::string> titles) {
    // Fixes the defaults in place, because the loop below dereferences both optionals.
    if (!normalColor_) normalColor_ = kDefaultNormal;
    if (!selectedColor_) selectedColor_ = kDefaultSelected;

    // A second row never stacks over the first: its buttons go, and the new
    // row starts at its first title.
    for (auto& old : buttons_) old->removeFromSuperview();
    buttons_.clear();
    titleArray_ = std::move(titles);
    progress_ = 0;
    currentIndex_ = 0;

    // Has to follow the assignment of titleArray_, whose size divides the width.
    const double w = titleWidth();
    // The marker is made once and added before the buttons, so the titles lie above it; later
    // calls reuse it.
    if (!sliderView_) {
        sliderView_ = std::make_shared<kit::View>();
        addSubview(sliderView_);
        styleMarker();
    }
    // The marker takes the new title width and sits at the first title.
    auto frame = sliderView_->frame();
    sliderView_->setFrame({0, sliderType_ == 0 || sliderType_ == 1 ? markerY() : frame.y, w, frame.height});

    // shared_from_this needs the segment to be owned by a shared_ptr already, so this method
    // cannot run from the constructor. The handler captures weakly because the segment owns the
    // buttons, and a strong capture would be a cycle.
    std::weak_ptr<RovoSegment> weak = std::static_pointer_cast<RovoSegment>(shared_from_this());
    for (std::size_t i = 0; i < titleArray_.size(); ++i) {
        auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        button->setFrame({double(i) * w, 0, w, bounds().height});
        button->tag = kTitleTagBase + int(i);
        button->setTitle(titleArray_[i]);
        button->titleLabel()->font = kit::Font::system(15);
        button->setTitleColor(i == 0 ? *selectedColor_ : *normalColor_);
        button->exclusiveTouch = true;
        button->addTarget(weak.lock(), kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            auto self = weak.lock();
            auto* tapped = dynamic_cast<kit::Button*>(&sender);
            if (self && tapped) self->clickEvent(*tapped);
        });
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
}

std::shared_ptr<kit::Button> RovoSegment::titleButton(std::int64_t index) {
    if (index < 0 || index >= std::int64_t(buttons_.size())) return nullptr;
    return buttons_[std::size_t(index)];
}

void RovoSegment::setProgress(float progress) {
    // With no titles this is -1 and no progress passes the check, which also keeps the division
    // below from meeting a zero count.
    const float last = float(titleArray_.size()) - 1;
    // Written so that NaN is refused too.
    if (!(progress >= 0 && progress <= last)) return;
    progress_ = progress;

    if (sliderView_) {
        auto frame = sliderView_->frame();
        // Four titles in a width of 300 at progress 1.5 give x = 1.5 * 300 / 4 = 112.5.
        double x = double(progress) * bounds().width / double(titleArray_.size());
        sliderView_->setFrame({x, markerY(), frame.width, frame.height});
    }

    const bool fractional = progress != std::floor(progress);
    // Read before currentIndex_ changes. At 1.5 the two titles to recolour are 2 and 1; on moving
    // from 1 to exactly 2 they are the old title 1, which goes back to normal, and title 2.
    const std::int64_t other = fractional ? std::int64_t(std::ceil(progress)) : currentIndex_;
    currentIndex_ = std::int64_t(std::floor(progress));
    if (auto b = titleButton(other)) setButtonTitleColor(*b);
    if (auto b = titleButton(currentIndex_)) setButtonTitleColor(*b);
}

void RovoSegment::setButtonTitleColor(kit::Button& button) {
    const double index = button.tag - kTitleTagBase;
    // Capped at 1, so a title one or more places away gets the plain normal colour. Title 2 at
    // progress 1.75 has d = 0.25 and is three quarters selected.
    const double d = std::min(std::abs(double(progress_) - index), 1.0);
    button.setTitleColor(blend(selectedColor(), normalColor(), d));
}

void RovoSegment::clickEvent(kit::Button& button) {
    const std::int64_t index = button.tag - kTitleTagBase;
    // Comes before the delegate call, so a delegate that asks for currentIndex() sees the new
    // title.
    setProgress(float(index));
    if (auto d = delegate.lock()) d->selectIndex(index);
}

// The delegate is told even when the index is already current, so a selectIndex that calls this
// unconditionally would recurse.
void RovoSegment::setCurrentIndex(std::int64_t index) {
    if (auto b = titleButton(index)) clickEvent(*b);
}

}  // namespace client
