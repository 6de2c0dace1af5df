/*
 * Keeps the list of alerts that are up and takes each through showing, a button tap and dismissal,
 * calling the subclass hooks along the way. The list belongs to the current environment and its
 * shared pointers keep a shown alert alive. A change of title, message or buttons while the alert
 * is up rebuilds the whole panel. Showing and dismissing call shared_from_this, so an alert must
 * be owned by a shared_ptr.
 */
#include "kit/ui/AlertBase.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/ui/Window.h"

namespace kit {

namespace {
std::vector<std::shared_ptr<AlertBase>>& shownList() {
    struct Slot {
        std::vector<std::shared_ptr<AlertBase>> value;
    };
    return Environment::current().get<Slot>().value;
}
}  // namespace

void AlertBase::setTitle(std::string t) {
    title_ = std::move(t);
    if (shown_) build();
}

void AlertBase::setMessage(std::string m) {
    message_ = std::move(m);
    if (shown_) build();
}

int AlertBase::addButton(std::string title) {
    titles_.push_back(std::move(title));
    if (shown_) build();
    return int(titles_.size()) - 1;
}

std::string AlertBase::buttonTitle(int index) const {
    if (index < 0 || index >= int(titles_.size())) return {};
    return titles_[std::size_t(index)];
}

void AlertBase::build() {
    // A shown alert can be built many times; without this the old panel would stay under the new
    // one.
    if (panel_) panel_->removeFromSuperview();
    buttons_.clear();
    Rect b = bounds();
    double w = std::min(270.0, b.width);
    // The height stays 0 until the contents below have been stacked and y is known.
    panel_ = std::make_shared<View>(Rect{0, 0, w, 0});
    panel_->backgroundColor = Color::white();
    panel_->layer().cornerRadius = 12;
    double y = 16;
    for (const std::string* text : {&title_, &message_}) {
        if (text->empty()) continue;
        auto l = std::make_shared<Label>(*text);
        l->numberOfLines = 0;
        l->textAlignment = TextAlignment::Center;
        l->font = text == &title_ ? Font::boldSystem(17) : Font::system(13);
        Size s = l->sizeThatFits({w - 32, 0});
        l->setFrame({16, y, w - 32, s.height});
        panel_->addSubview(l);
        y += s.height + 8;
    }
    for (auto& v : accessoryViews()) {
        v->setFrame({16, y, w - 32, 30});
        panel_->addSubview(v);
        y += 38;
    }
    // Weak, because the alert owns its buttons and a strong capture would form a cycle.
    std::weak_ptr<View> weak = weak_from_this();
    for (int i = 0; i < int(titles_.size()); ++i) {
        auto btn = std::make_shared<Button>(Button::Type::System);
        btn->setTitle(titles_[std::size_t(i)]);
        btn->tag = i;
        btn->setFrame({0, y, w, 44});
        btn->addTarget(nullptr, ControlEvent::TouchUpInside, [weak, i] {
            if (auto self = std::static_pointer_cast<AlertBase>(weak.lock())) self->userTapButton(i);
        });
        panel_->addSubview(btn);
        buttons_.push_back(btn);
        y += 44;
    }
    // y is now the panel's full height. In bounds of 320 by 480 with y at 200 the panel is 270
    // wide and lands at 25, 140; a panel taller than the bounds starts at 0.
    panel_->setFrame({(b.width - w) / 2, std::max(0.0, (b.height - y) / 2), w, y});
    addSubview(panel_);
}

void AlertBase::show() {
    if (shown_) return;
    auto self = std::static_pointer_cast<AlertBase>(shared_from_this());
    // Set before the hooks run, so a show() called from willPresent returns at once.
    shown_ = true;
    shownList().push_back(self);
    backgroundColor = Color::gray(0, 0.4);
    willPresent();
    if (auto w = Window::keyWindow()) {
        setFrame(w->bounds());
        autoresizingMask = Autoresize::FlexibleSize;
        w->addOverlay(self);
    }
    // Comes after setFrame, since the panel is laid out from bounds().
    build();
    didPresent();
}

void AlertBase::dismissWithClickedButtonIndex(int index, bool) {
    if (!shown_) return;
    // The list may hold the last reference; self keeps the alert alive until didDismiss has
    // returned.
    auto self = std::static_pointer_cast<AlertBase>(shared_from_this());
    willDismiss(index);
    shown_ = false;
    removeFromSuperview();
    auto& list = shownList();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    didDismiss(index);
}

bool AlertBase::userTapButton(int index) {
    if (!shown_ || index < 0 || index >= int(titles_.size())) return false;
    // clicked may dismiss the alert itself. self keeps it alive, and the dismissal below then
    // finds shown_ false and does nothing.
    auto self = shared_from_this();
    clicked(index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool AlertBase::userTapButton(const std::string& title) {
    // When several buttons share a title, the first is tapped.
    auto it = std::find(titles_.begin(), titles_.end(), title);
    return it != titles_.end() && userTapButton(int(it - titles_.begin()));
}

std::vector<std::shared_ptr<AlertBase>> AlertBase::shownAlerts() { return shownList(); }

std::shared_ptr<AlertBase> AlertBase::topAlert() { return shownList().empty() ? nullptr : shownList().back(); }

void AlertBase::resetAll() { shownList().clear(); }

}  // namespace kit
