#include "kit/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace kit {

Button::Button() : Button(Type::Custom) {}

Button::Button(const Rect& frame) : Button(Type::Custom) { setFrame(frame); }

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
    titleColors_[ControlState::Normal] = type == Type::Custom ? Color::white() : tintColor;
    if (type != Type::Custom) titleColors_[ControlState::Disabled] = Color::gray(0.5, 0.5);
}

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
    Rect content = bounds().inset(contentEdgeInsets);
    Size img = imageView_->image ? imageView_->image->size() : Size{};
    Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    title.width = std::min(title.width, std::max(0.0, content.width - img.width));
    double total = img.width + title.width;
    double x;
    switch (contentHorizontalAlignment) {
        case ContentHorizontalAlignment::Left: x = content.x; break;
        case ContentHorizontalAlignment::Right: x = content.maxX() - total; break;
        default: x = content.x + (content.width - total) / 2; break;
    }
    auto vy = [&](double h) {
        switch (contentVerticalAlignment) {
            case ContentVerticalAlignment::Top: return content.y;
            case ContentVerticalAlignment::Bottom: return content.maxY() - h;
            default: return content.y + (content.height - h) / 2;
        }
    };
    Rect imgRect{x, vy(img.height), img.width, img.height};
    Rect titleRect{x + img.width, vy(title.height), title.width, title.height};
    imageView_->setFrame(imgRect.inset(imageEdgeInsets));
    titleLabel_->setFrame(titleRect.inset(titleEdgeInsets));
}

}  // namespace kit
