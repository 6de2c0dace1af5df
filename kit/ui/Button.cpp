/*
 * Keeps a button's looks in maps from control state to value and shows the ones for the current
 * state through a label and an image view. Setters and state changes end in refresh, which picks
 * the values and asks for layout; measuring and layout then read the label and image view, not the
 * maps. A changed map therefore has no effect on those two until refresh has run.
 */
#include "kit/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace kit {

Button::Button() : Button(Type::Custom) {}

Button::Button(const Rect& frame) : Button(Type::Custom) { setFrame(frame); }

// Both parts start hidden and no refresh runs here; the first setter or state change fills them
// in.
Button::Button(Type type) : type_(type) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->font = Font::system(15);
    titleLabel_->textAlignment = TextAlignment::Center;
    titleLabel_->hidden = true;
    imageView_ = std::make_shared<ImageView>();
    imageView_->contentMode = ContentMode::Center;
    imageView_->hidden = true;
    addSubview(imageView_);
    addSubview(titleLabel_);
    // The tint is copied into the map once, and refresh reads the map, so a later tintColor needs
    // setTitleColor to reach the title.
    titleColors_[ControlState::Normal] = type == Type::Custom ? Color::white() : tintColor;
    if (type != Type::Custom) titleColors_[ControlState::Disabled] = Color::gray(0.5, 0.5);
}

// Selected with Highlighted tries the pair, then Selected, then Normal. Disabled with Selected has
// no highlight to drop, so it goes straight to Normal and a value set for Selected alone is not
// found.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& m, unsigned state) {
    // Exact state first, then selected without highlight, then normal.
    for (unsigned s : {state, state & ~unsigned(ControlState::Highlighted), unsigned(ControlState::Normal)}) {
        if (auto it = m.find(s); it != m.end()) return it->second;
        if (s == ControlState::Normal) break;
    }
    return std::nullopt;
}

void Button::setTitle(std::string title, unsigned state) {
    titles_[state] = std::move(title);
    refresh();
}

void Button::setAttributedTitle(AttributedString title, unsigned state) {
    attributedTitles_[state] = std::move(title);
    refresh();
}

void Button::setTitleColor(Color color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

void Button::setImage(ImagePtr image, unsigned state) {
    images_[state] = std::move(image);
    refresh();
}

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    backgroundImages_[state] = std::move(image);
    refresh();
}

// An attributed title wins even by fallback: one set for Normal hides a plain title set for
// Selected.
std::string Button::title(unsigned state) const {
    if (auto a = lookup(attributedTitles_, state)) return a->string();
    return lookup(titles_, state).value_or("");
}

std::optional<AttributedString> Button::attributedTitle(unsigned state) const {
    return lookup(attributedTitles_, state);
}

Color Button::titleColor(unsigned state) const { return lookup(titleColors_, state).value_or(Color::white()); }

ImagePtr Button::image(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

ImagePtr Button::backgroundImage(unsigned state) const { return lookup(backgroundImages_, state).value_or(nullptr); }

bool Button::drawsPressDarkened() const {
    if (!isHighlighted() || !adjustsImageWhenHighlighted) return false;
    const unsigned s = state();
    // Asks the maps for the exact state, since lookup would fall back to Normal and find a look
    // that is not the pressed one. A plain title of its own does not count as a pressed look.
    return !images_.contains(s) && !backgroundImages_.contains(s) && !titleColors_.contains(s) &&
           !attributedTitles_.contains(s);
}

void Button::stateChanged() { refresh(); }

void Button::refresh() {
    unsigned s = state();
    if (auto a = attributedTitle(s)) {
        titleLabel_->setAttributedText(*a);
    } else {
        titleLabel_->setText(title(s));
    }
    titleLabel_->textColor = titleColor(s);
    titleLabel_->hidden = titleLabel_->text().empty();
    imageView_->image = image(s);
    imageView_->hidden = imageView_->image == nullptr;
    setNeedsLayout();
}

// Ignores the size offered. A 60x18 title, a 20x20 image, a left title inset of 8 and content
// insets of 10 all round give 108x40; a 120x30 background widens that to 120x40. Image insets add
// nothing.
Size Button::sizeThatFits(Size) const {
    Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    Size img = imageView_->image ? imageView_->image->size() : Size{};
    Size bg = currentBackgroundImage() ? currentBackgroundImage()->size() : Size{};
    double w = title.width + img.width + titleEdgeInsets.left + titleEdgeInsets.right;
    double h = std::max(title.height, img.height);
    if (w == 0 && h == 0 && type_ == Type::System) h = 30;
    w += contentEdgeInsets.left + contentEdgeInsets.right;
    h += contentEdgeInsets.top + contentEdgeInsets.bottom;
    return {std::max(w, bg.width), std::max(h, bg.height)};
}

void Button::layoutSubviews() {
    // Each part's insets shrink the content rectangle it is placed in (never
    // the part itself); a picture larger than its area is shrunk to fit.
    const Rect content = bounds().inset(contentEdgeInsets);
    const Rect imgArea = content.inset(imageEdgeInsets);
    const Rect titleArea = content.inset(titleEdgeInsets);
    Size img = imageView_->image ? imageView_->image->size() : Size{};
    // The inner max keeps the upper bound from going below zero when insets exceed the button, as
    // std::clamp requires.
    img.width = std::clamp(img.width, 0.0, std::max(0.0, imgArea.width));
    img.height = std::clamp(img.height, 0.0, std::max(0.0, imgArea.height));
    Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    // The image keeps its width and the title gets what is left, down to zero.
    title.width = std::min(title.width, std::max(0.0, titleArea.width - img.width));
    const double total = img.width + title.width;
    // Where the image and title group starts within an area.
    auto groupX = [&](const Rect& area) {
        switch (contentHorizontalAlignment) {
            case ContentHorizontalAlignment::Left: return area.x;
            case ContentHorizontalAlignment::Right: return area.maxX() - total;
            default: return area.x + (area.width - total) / 2;
        }
    };
    auto vy = [&](const Rect& area, double h) {
        switch (contentVerticalAlignment) {
            case ContentVerticalAlignment::Top: return area.y;
            case ContentVerticalAlignment::Bottom: return area.maxY() - h;
            default: return area.y + (area.height - h) / 2;
        }
    };
    // Each part places the whole group in its own area: with 200 points, a 20 wide image and a 60
    // wide title, the group starts at 60 and the title at 80. A left title inset of 10 moves a
    // centred title by only 5.
    imageView_->setFrame({groupX(imgArea), vy(imgArea, img.height), img.width, img.height});
    titleLabel_->setFrame({groupX(titleArea) + img.width, vy(titleArea, title.height), title.width, title.height});
}

}  // namespace kit
