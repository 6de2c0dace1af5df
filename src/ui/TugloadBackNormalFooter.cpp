/*
 * Adds an arrow and a spinner to the loading footer and switches them with its state. Both views
 * are made on first use and held only weakly here, while the view tree owns them. Layout places
 * the two on the same spot, and the state decides which one shows: the arrow while idle or
 * pulling, the spinner while loading, neither when there is no more data.
 */
#include "src/ui/TugloadBackNormalFooter.h"

#include <cmath>

#include "kit/ui/Image.h"

namespace client {

namespace {

// Half a turn, a hair short so the arrow turns back the same way.
const double kDownAngle = 0.000001 - M_PI;

// Looks in the plain bundle first, then inside the framework. If both give placeholders, the first
// one is returned.
kit::ImagePtr arrowImage() {
    auto image = kit::Image::named("Tugload.bundle/arrow.png", {15, 40});
    if (!image->isPlaceholder()) return image;
    auto framework = kit::Image::named("Frameworks/Tugload.framework/Tugload.bundle/arrow.png", {15, 40});
    return framework->isPlaceholder() ? image : framework;
}

}  // namespace

void TugloadBackNormalFooter::prepare() {
    TugloadBackStateFooter::prepare();
    indicatorStyle_ = kit::ActivityIndicator::Style::Gray;
}

std::shared_ptr<kit::ImageView> TugloadBackNormalFooter::arrowView() {
    // Once its last owner has let the arrow go, the lock fails and a new one is built.
    if (auto arrow = arrowView_.lock()) return arrow;
    auto arrow = std::make_shared<kit::ImageView>(arrowImage());
    addSubview(arrow);
    arrowView_ = arrow;
    return arrow;
}

std::shared_ptr<kit::ActivityIndicator> TugloadBackNormalFooter::loadingView() {
    if (auto spinner = loadingView_.lock()) return spinner;
    auto spinner = std::make_shared<kit::ActivityIndicator>(indicatorStyle_);
    spinner->hidesWhenStopped = true;
    // A new spinner starts hidden, so that asking for it during layout does not show it.
    spinner->hidden = true;
    addSubview(spinner);
    loadingView_ = spinner;
    return spinner;
}

void TugloadBackNormalFooter::setActivityIndicatorViewStyle(kit::ActivityIndicator::Style style) {
    indicatorStyle_ = style;
    if (auto spinner = loadingView_.lock()) spinner->removeFromSuperview();
    // Cleared explicitly, since another owner could keep the removed spinner alive and the lock
    // would still find it. The next request builds one in the new style.
    loadingView_.reset();
    setNeedsLayout();
}

void TugloadBackNormalFooter::placeSubviews() {
    TugloadBackStateFooter::placeSubviews();
    kit::Size size = bounds().size();
    auto arrow = arrowView();
    // For a width of 320 the centre is at 208, or at 108 when the state label is showing and needs
    // the room.
    double centerX = size.width * 0.65;
    if (!stateLabel()->hidden) centerX -= 100;
    kit::Size image = arrow->image ? arrow->image->size() : kit::Size{};
    // Placed by its untransformed frame; the turn is applied around the centre.
    auto turn = arrow->transform();
    arrow->setTransform(kit::AffineTransform::identity());
    kit::Rect place{centerX - image.width / 2, size.height / 2 - image.height / 2, image.width, image.height};
    // The frame is set without the turn, since under a rotation it would describe the turned
    // outline and not the image's own size.
    arrow->setFrame(place);
    arrow->setTransform(turn);
    loadingView()->setFrame(place);
}

void TugloadBackNormalFooter::setState(int state) {
    // Kept from before the base class call, because going idle looks different after a load than
    // after a pull.
    int old = this->state();
    if (state == old) return;
    TugloadBackStateFooter::setState(state);
    auto arrow = arrowView();
    auto spinner = loadingView();
    std::weak_ptr<kit::ImageView> weakArrow = arrow;
    std::weak_ptr<kit::ActivityIndicator> weakSpinner = spinner;
    switch (state) {
        case Idle:
            if (old == Refreshing) {
                // The arrow is still hidden from the load, so it is turned at once, without
                // animation. It appears only when the spinner has faded out.
                arrow->setTransform(kit::AffineTransform::rotation(kDownAngle));
                kit::View::animate(0.2, [weakSpinner] {
                    if (auto s = weakSpinner.lock()) s->alpha = 0;
                }, [weakSpinner, weakArrow](bool) {
                    auto s = weakSpinner.lock();
                    if (s) {
                        // Full opacity is restored for the next load; the fade would otherwise
                        // leave the spinner invisible.
                        s->alpha = 1;
                        s->stopAnimating();
                    }
                    if (auto a = weakArrow.lock()) a->hidden = false;
                });
            } else {
                arrow->hidden = false;
                spinner->stopAnimating();
                // Coming from a pull, the arrow is in view, so its half turn is animated.
                kit::View::animate(0.5, [weakArrow] {
                    if (auto a = weakArrow.lock()) a->setTransform(kit::AffineTransform::rotation(kDownAngle));
                });
            }
            break;
        case Pulling:
            arrow->hidden = false;
            spinner->stopAnimating();
            kit::View::animate(0.5, [weakArrow] {
                // Turns the arrow back to its untransformed position, undoing the half turn of the
                // idle state.
                if (auto a = weakArrow.lock()) a->setTransform(kit::AffineTransform::identity());
            });
            break;
        case Refreshing:
            arrow->hidden = true;
            spinner->startAnimating();
            break;
        case NoMoreData:
            arrow->hidden = true;
            spinner->stopAnimating();
            break;
        default: break;
    }
}

}  // namespace client
