#include "src/ui/BaseAlertView.h"

#include "kit/ui/GestureRecognizer.h"

namespace client {

namespace {

constexpr double kPanelWidth = 280;
constexpr double kPanelHeight = 300;
constexpr double kPanelCornerRadius = 5;
constexpr double kDuration = 0.3;
constexpr double kSpringDamping = 0.7;
constexpr double kDimAlpha = 0.5;
// Not quite 0, so that the scale can be undone.
constexpr double kHiddenScale = 0.0001;

}  // namespace

BaseAlertView::BaseAlertView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::black().withAlpha(0);

    backView = std::make_shared<kit::View>(bounds());
    addSubview(backView);

    // Centred on the pop-up's centre as its superview sees it, as the pop-ups
    // have always placed it (they cover the screen from its origin).
    mainView = std::make_shared<kit::View>(kit::Rect{0, 0, kPanelWidth, kPanelHeight});
    mainView->setCenter(center());
    mainView->backgroundColor = kit::Color::white();
    mainView->layer().cornerRadius = kPanelCornerRadius;
    backView->addSubview(mainView);

    // The recognizers belong to the views they sit on, so `this` outlives them.
    auto outside = std::make_shared<kit::TapGestureRecognizer>();
    outside->addTarget(this, [this](kit::GestureRecognizer&) { dismiss(); });
    addGestureRecognizer(outside);
    auto inside = std::make_shared<kit::TapGestureRecognizer>();
    inside->addTarget(this, [this](kit::GestureRecognizer&) { tapMain(); });
    mainView->addGestureRecognizer(inside);
}

void BaseAlertView::show() {
    ++generation_;
    dismissing_ = false;
    backView->alpha = 1;
    backView->setTransform(kit::AffineTransform::scale(kHiddenScale, kHiddenScale));
    auto self = std::static_pointer_cast<BaseAlertView>(shared_from_this());
    kit::View::animateSpring(kDuration, 0, kSpringDamping, 0, kit::AnimationOption::CurveEaseIn, [self] {
        self->backView->setTransform(kit::AffineTransform::identity());
        self->backgroundColor = kit::Color::black().withAlpha(kDimAlpha);
    });
}

void BaseAlertView::dismiss() {
    if (dismissing_) return;
    dismissing_ = true;
    backView->setTransform(kit::AffineTransform::identity());
    auto self = std::static_pointer_cast<BaseAlertView>(shared_from_this());
    const unsigned generation = generation_;
    kit::View::animate(
        kDuration,
        [self] {
            self->backgroundColor = kit::Color::black().withAlpha(0);
            self->backView->alpha = 0;
        },
        [self, generation](bool) {
            if (self->generation_ != generation) return;
            self->dismissing_ = false;
            self->removeFromSuperview();
        });
}

}  // namespace client
