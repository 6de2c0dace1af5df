/*
 * Shows ProgressHUD's state as a panel centred in the key window. Once install() has registered
 * the observer, a notification runs update() on the shared view, which copies the state into the
 * subviews, lays them out and joins or leaves the window. The shared view is made on first use and
 * kept in the current Environment.
 */
#include "kit/ui/ProgressHUDView.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/ui/Window.h"

namespace kit {

namespace {
std::shared_ptr<ProgressHUDView>& instance() {
    struct Slot {
        std::shared_ptr<ProgressHUDView> value;
    };
    return Environment::current().get<Slot>().value;
}
}  // namespace

ProgressHUDView::ProgressHUDView() {
    panel_ = std::make_shared<View>();
    panel_->backgroundColor = Color::gray(0, 0.8);
    panel_->layer().cornerRadius = 14;
    status_ = std::make_shared<Label>();
    status_->textColor = Color::white();
    status_->font = Font::system(15);
    status_->numberOfLines = 0;
    status_->textAlignment = TextAlignment::Center;
    spinner_ = std::make_shared<ActivityIndicator>(ActivityIndicator::Style::WhiteLarge);
    icon_ = std::make_shared<ImageView>();
    progress_ = std::make_shared<ProgressView>();
    addSubview(panel_);
    panel_->addSubview(spinner_);
    panel_->addSubview(icon_);
    panel_->addSubview(progress_);
    panel_->addSubview(status_);
}

void ProgressHUDView::install() {
    // The view is looked up at each call rather than captured, so after reset() the next
    // notification makes a fresh one.
    ProgressHUD::setObserver([] { shared()->update(); });
}

std::shared_ptr<ProgressHUDView> ProgressHUDView::shared() {
    if (!instance()) instance() = std::make_shared<ProgressHUDView>();
    return instance();
}

void ProgressHUDView::reset() {
    // Emptying the slot alone would only drop this reference, so the view is first taken off its
    // superview.
    if (instance()) instance()->removeFromSuperview();
    instance().reset();
}

void ProgressHUDView::update() {
    auto kind = ProgressHUD::kind();
    if (kind == ProgressHUD::Kind::Hidden) {
        spinner_->stopAnimating();
        removeFromSuperview();
        return;
    }
    status_->setText(ProgressHUD::status());
    bool spinning = kind == ProgressHUD::Kind::Spinner;
    if (spinning) spinner_->startAnimating(); else spinner_->stopAnimating();
    progress_->hidden = kind != ProgressHUD::Kind::Progress;
    progress_->setProgress(ProgressHUD::progress());
    const char* icon = kind == ProgressHUD::Kind::Success ? "hud_success"
                       : kind == ProgressHUD::Kind::Error ? "hud_error"
                       : kind == ProgressHUD::Kind::Info  ? "hud_info"
                                                          : nullptr;
    icon_->image = icon ? Image::named(icon, {28, 28}) : nullptr;
    icon_->hidden = icon == nullptr;

    auto window = Window::keyWindow();
    // Without a key window the contents are already set, but layout and adding wait for a later
    // update.
    if (!window) return;
    setFrame(window->bounds());
    // Only the panel takes touches away from the screen below while spinning.
    userInteractionEnabled = spinning;
    double w = 0, h = 0;
    Size text = status_->text().empty() ? Size{} : status_->sizeThatFits({200, 0});
    // The panel leaves 16 points on each side of the text and is at least 100 wide: text 150 wide
    // gives 182.
    w = std::max(100.0, text.width + 32);
    double top = 16;
    // The spinner and the icon share a row 37 high, while the progress bar needs only 4.
    double iconH = (spinning || icon) ? 37 : (kind == ProgressHUD::Kind::Progress ? 4 : 0);
    spinner_->setFrame({(w - 37) / 2, top, 37, 37});
    icon_->setFrame({(w - 28) / 2, top + 4, 28, 28});
    progress_->setFrame({16, top, w - 32, 4});
    // A spinner with text 18 high gives 16 + 37 + 26 + 16 = 95; without text it is 69.
    h = top + iconH + (text.height > 0 ? 8 + text.height : 0) + 16;
    status_->setFrame({16, top + iconH + 8, w - 32, text.height});
    Rect b = bounds();
    panel_->setFrame({(b.width - w) / 2, (b.height - h) / 2, w, h});
    // A view already in this window is only raised, which puts it above siblings added since.
    if (superview().get() != window.get()) window->addOverlay(shared_from_this());
    else window->bringSubviewToFront(shared_from_this());
}

}  // namespace kit
