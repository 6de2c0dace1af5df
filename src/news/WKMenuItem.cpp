/*
 * Draws a centred title and blends its colour between two ends. The setters for title, font and
 * colour store a value and go through redraw, and setRate reaches it by way of setTitleColor.
 * setSelected draws nothing itself: it records the target and starts a display link, whose calls
 * to changeTitle move the rate to its end and then stop the link.
 */
#include "src/news/WKMenuItem.h"

#include <utility>

#include "kit/ui/GestureRecognizer.h"

namespace client {

WKMenuItem::WKMenuItem(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::white();
    label_ = std::make_shared<kit::Label>();
    label_->textAlignment = kit::TextAlignment::Center;
    addSubview(label_);
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { pressed(); }));
}

void WKMenuItem::pressed() {
    if (auto d = delegate.lock()) d->didPressedMenuItem(*this);
}

void WKMenuItem::setTitle(std::string title) {
    title_ = std::move(title);
    redraw();
}

void WKMenuItem::setFont(kit::Font font) {
    font_ = std::move(font);
    redraw();
}

void WKMenuItem::setTitleColor(kit::Color color) {
    titleColor_ = color;
    redraw();
}

void WKMenuItem::setRate(double rate) {
    rate_ = rate;
    // The end colours are read on the first call and kept, so set them before it. The rate is not
    // limited here; callers keep it within 0 to 1. With the default colours, rate 0.5 gives a
    // green of 244 + (205 - 244) * 0.5 = 224.5.
    if (!hasRGBA) {
        const kit::Color n = normalColor(), s = selectedColor();
        rgba = {n.r, n.g, n.b, n.a};
        rgbaGAP = {s.r - n.r, s.g - n.g, s.b - n.b, s.a - n.a};
        hasRGBA = true;
    }
    setTitleColor({rgba[0] + rgbaGAP[0] * rate, rgba[1] + rgbaGAP[1] * rate, rgba[2] + rgbaGAP[2] * rate,
                   rgba[3] + rgbaGAP[3] * rate});
}

void WKMenuItem::setSelected(bool selected) {
    selected_ = selected;
    // A running link reads selected_ at each call, so a second change needs no new link, just the
    // new target.
    if (link_) return;
    // The link's call may release the link: the item stays alive meanwhile.
    std::weak_ptr<kit::View> weak = weak_from_this();
    link_ = std::make_unique<kit::DisplayLink>([this, weak] {
        if (auto keep = weak.lock()) changeTitle();
    });
}

// Takes two calls when the rate must change: selected at rate 0.4, the first sets it to 1 and the
// second finds nothing left to do and drops the link.
void WKMenuItem::changeTitle() {
    if (selected_ && rate_ < 1) {
        setRate(1);
    } else if (!selected_ && rate_ > 0) {
        setRate(0);
    } else {
        // The run loop holds its own copy of the running call.
        link_.reset();
    }
}

void WKMenuItem::selectedItemWithoutAnimation() {
    titleColor_ = selectedColor();
    font_ = kit::Font::system(selectedSize());
    rate_ = 1;
    selected_ = true;
    redraw();
}

void WKMenuItem::redraw() {
    if (title_.empty()) {
        label_->setText("");
        return;
    }
    // The defaults are stored at the first drawing of a non-empty title, so sizes and colours set
    // after that do not alter them.
    if (!font_) font_ = kit::Font::system(normalSize());
    if (!titleColor_) titleColor_ = normalColor();
    label_->font = *font_;
    label_->textColor = *titleColor_;
    label_->setText(title_);
    setNeedsLayout();
}

void WKMenuItem::layoutSubviews() {
    // Measured with practically no limit, so a title wider than the item overhangs both sides
    // equally: 90 in an item of 76 starts at -7.
    const kit::Size text = label_->sizeThatFits({1e6, 1e6});
    const kit::Rect b = bounds();
    label_->setFrame({(b.width - text.width) / 2, (b.height - text.height) / 2, text.width, text.height});
}

}  // namespace client
