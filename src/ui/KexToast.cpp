#include "src/ui/KexToast.h"

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/Window.h"

namespace client {

namespace {

constexpr double kBarHeight = 36;
constexpr double kDot = 10;
constexpr double kCornerRadius = 5;
constexpr double kFadeIn = 0.2;
constexpr double kTextDelay = 0.3;
constexpr double kGrow = 0.8;
constexpr double kShrink = 0.6;
// The text clears this long after the bar has grown, whatever the duration.
constexpr double kTextStays = 2.0;

}  // namespace

KexToast::KexToast(const kit::Rect& frame) : kit::View(frame) {
    layer().contents = kit::Image::named("kex_toast_bg");
    backgroundColor = kit::Color::rgb(255, 205, 52);
    layer().cornerRadius = kCornerRadius;
    setClipsToBounds(true);
    alpha = 0;
}

kit::Rect KexToast::dotFrame(double bottomOffset) {
    const auto& screen = kit::Screen::main();
    return {screen.width / 2 - kDot / 2, screen.height - (bottomOffset + 15.5), kDot, kDot};
}

kit::Rect KexToast::barFrame(double bottomOffset, double width) {
    const auto& screen = kit::Screen::main();
    return {screen.width / 2 - width / 2, screen.height - (bottomOffset + kBarHeight), width, kBarHeight};
}

void KexToast::showToastWithText(const std::string& text, double bottomOffset, double duration) {
    auto toast = std::make_shared<KexToast>(dotFrame(bottomOffset));
    toast->showWithDuration(duration, bottomOffset, text);
}

void KexToast::showWithDuration(double duration, double bottomOffset, const std::string& text) {
    hintLab_ = std::make_shared<kit::Label>();
    hintLab_->font = kit::Font::system(14);
    hintLab_->textColor = kit::Color::white();
    hintLab_->textAlignment = kit::TextAlignment::Center;
    hintLab_->setText(text);
    hintLab_->numberOfLines = 0;
    // A width of 0 measures the text on one line.
    const double width = hintLab_->sizeThatFits({0, kBarHeight}).width + 50;
    hintLab_->setFrame({0, 0, width, kBarHeight});

    auto window = kit::Window::keyWindow();
    if (!window) return;
    auto self = std::static_pointer_cast<KexToast>(shared_from_this());
    window->addOverlay(self);

    // The pending steps hold the toast until its last one removes it.
    kit::View::animate(kFadeIn, [self] { self->alpha = 1; }, [self, duration, bottomOffset, width](bool) {
        kit::dispatch::after(kTextDelay, [self] { self->showText(); });
        kit::View::animateSpring(
            kGrow, 0, 1.0, 1.0, kit::AnimationOption::CurveLinear,
            [self, bottomOffset, width] {
                self->layer().cornerRadius = kCornerRadius;
                self->setFrame(barFrame(bottomOffset, width));
            },
            [self, duration, bottomOffset](bool) {
                kit::dispatch::after(kTextStays, [self] { self->hiddenText(); });
                // The shrink waits out the caller's duration before it starts,
                // so the bar is seen at full width for that long.
                kit::dispatch::after(duration, [self, bottomOffset] {
                    kit::View::animateSpring(
                        kShrink, 0, 1.0, 1.0, kit::AnimationOption::CurveLinear,
                        [self, bottomOffset] { self->setFrame(dotFrame(bottomOffset)); },
                        // Shown until it is gone: the toast is never drawn
                        // while the window counts it as transparent.
                        [self](bool) {
                            self->layer().cornerRadius = kCornerRadius;
                            self->alpha = 0;
                            self->hintLab_->removeFromSuperview();
                            self->removeFromSuperview();
                        });
                });
            });
    });
}

void KexToast::showText() { addSubview(hintLab_); }

void KexToast::hiddenText() { hintLab_->setText(""); }

}  // namespace client
