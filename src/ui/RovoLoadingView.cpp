/*
 * Builds the loading overlay once, keeps it hidden, and attaches it to a view when a start call
 * asks for it. Starting sets the text, places the box and begins a chain of rotation steps, where
 * the end of one step launches the next while isAnimating_ holds. Stopping plays a shrink and
 * fade, and its completion does the detaching and ends the chain. The hidden flag doubles as the
 * "not showing" test, and the two animations meet through isAnimating_ and rocking_.
 */
#include "src/ui/RovoLoadingView.h"

#include "kit/foundation/Environment.h"

#include <numbers>

#include "kit/foundation/Screen.h"
#include "kit/ui/Window.h"

namespace client {

namespace {
constexpr double kStep = 0.3;
constexpr const char* kLoadingText = "加载中...";
}  // namespace

RovoLoadingView::RovoLoadingView(Token) {
    const auto& screen = kit::Screen::main();
    setFrame({0, 0, screen.width, screen.height});
    backgroundColor = kit::Color::black().withAlpha(0.3);

    // The parts fill the 100 by 100 box exactly: the picture has 20 points on either side of its
    // 60 and ends at y 20 + 35 = 55, where the 45 point label begins.
    backView_ = std::make_shared<kit::View>(kit::Rect(0, 0, 100, 100));
    backView_->backgroundColor = kit::Color::rgb(45, 41, 40, 0.7);
    backView_->layer().cornerRadius = 8;
    addSubview(backView_);

    imageView = std::make_shared<kit::ImageView>(kit::Rect(20, 20, 60, 35));
    imageView->image = kit::Image::named("co_loading", {60, 35});
    backView_->addSubview(imageView);

    textLabel = std::make_shared<kit::Label>(kit::Rect(0, 55, 100, 45));
    textLabel->textColor = kit::Color::white();
    textLabel->font = kit::Font::system(12);
    textLabel->textAlignment = kit::TextAlignment::Center;
    textLabel->setText(kLoadingText);
    backView_->addSubview(textLabel);

    // The start call returns early unless this is set, so the first start depends on it.
    hidden = true;
}

const std::shared_ptr<RovoLoadingView>& RovoLoadingView::sharedSingleton() {
    // The slot lives in the current Environment, so the overlay is shared by whoever runs under
    // that environment. Token is a private type that lets make_shared reach the public
    // constructor.
    struct Slot {
        std::shared_ptr<RovoLoadingView> value = std::make_shared<RovoLoadingView>(Token{});
    };
    return kit::Environment::current().get<Slot>().value;
}

void RovoLoadingView::startAnimating() {
    startAnimatingSuperview(kit::Window::keyWindow(), kLoadingText);
}

void RovoLoadingView::startAnimatingSuperview(const std::shared_ptr<kit::View>& superview) {
    startAnimatingSuperview(superview, kLoadingText);
}

void RovoLoadingView::startAnimatingSuperview(const std::shared_ptr<kit::View>& superview,
                                              const std::string& text) {
    // Set before the guard, so a start while the overlay is up still changes the words but leaves
    // it in the view it already has.
    textLabel->setText(text);
    if (!hidden || !superview) return;
    superview->addSubview(shared_from_this());
    // The box sits 64 points above the middle of the window.
    double middleY = kit::Screen::main().height / 2;
    if (auto window = kit::Window::keyWindow()) middleY = window->center().y;
    backView_->setCenter({kit::Screen::main().width / 2, middleY - 64});
    hidden = false;
    // A finished stop leaves alpha at 0, so without this the next show would be invisible.
    alpha = 1;
    isAnimating_ = true;
    rock();
}

void RovoLoadingView::startAnimatingSuperview(const std::shared_ptr<kit::View>&, const std::string&, kit::Point) {}

// Turns the picture to 15 degrees one way (pi / 12), then the completion flips positive_ and calls
// back here for 15 degrees the other way.
void RovoLoadingView::rock() {
    // One chain of steps at a time, however often the overlay is shown.
    if (rocking_) return;
    rocking_ = true;
    std::weak_ptr<RovoLoadingView> weak = std::static_pointer_cast<RovoLoadingView>(shared_from_this());
    const double angle = positive_ ? std::numbers::pi / 12 : -std::numbers::pi / 12;
    kit::View::animate(
        kStep, [this, angle] { imageView->setTransform(kit::AffineTransform::rotation(angle)); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the call below, which would otherwise return at its own guard and end
            // the chain.
            self->rocking_ = false;
            self->positive_ = !self->positive_;
            if (self->isAnimating_) self->rock();
        });
}

// isAnimating_ stays true until the completion runs, so the picture keeps rocking through the
// fade.
void RovoLoadingView::stopAnimating() {
    std::weak_ptr<RovoLoadingView> weak = std::static_pointer_cast<RovoLoadingView>(shared_from_this());
    kit::View::animate(
        kStep,
        [this] {
            backView_->setTransform(kit::AffineTransform::scale(0.01, 0.01));
            alpha = 0;
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The same box is used for the next show, so its scale has to be undone here; alpha is
            // restored by the start.
            self->backView_->setTransform(kit::AffineTransform::identity());
            self->hidden = true;
            self->removeFromSuperview();
            self->isAnimating_ = false;
        });
}

// Puts back directly what a start, a rocking step and a stop change, without waiting for a
// completion.
void RovoLoadingView::reset() {
    auto& self = *sharedSingleton();
    self.removeFromSuperview();
    self.hidden = true;
    self.alpha = 1;
    self.backView_->setTransform(kit::AffineTransform::identity());
    self.imageView->setTransform(kit::AffineTransform::identity());
    self.textLabel->setText(kLoadingText);
    self.positive_ = true;
    self.isAnimating_ = false;
    self.rocking_ = false;
}

}  // namespace client
