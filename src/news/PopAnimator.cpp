/*
 * Attaches a left-edge pan to a screen's view and turns the drag into the progress of an animated
 * pop. writePan stores the screen and attaches the pan, whose callback runs panRecognizer: the
 * start of the drag asks the navigation controller to pop, movement sets the fraction done, and
 * the end or a cancel finishes it.
 */
#include "src/news/PopAnimator.h"

#include <vector>

#include "kit/ui/NavigationController.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"

namespace client {

void PopAnimator::writePan(const std::shared_ptr<kit::ViewController>& vc) {
    if (!vc) return;
    addPanVC = vc;
    addPanGesture(vc->view());
}

void PopAnimator::addPanGesture(const std::shared_ptr<kit::View>& view) {
    if (!view) return;
    // An expired entry is passed over, so writePan can run again for the same view without
    // stacking a second pan on it.
    for (const auto& mine : pans_) {
        auto pan = mine.lock();
        if (pan && pan->view() == view.get()) return;
    }
    auto pan = std::make_shared<kit::ScreenEdgePanGestureRecognizer>();
    pan->edges = kit::ScreenEdgePanGestureRecognizer::Left;
    std::weak_ptr<PopAnimator> weak = weak_from_this();
    // shared_from_this needs the animator to be held by a shared_ptr already; the callback
    // captures it weakly, so the pan's closure does not keep it alive.
    pan->addTarget(shared_from_this(), [weak](kit::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->panRecognizer(g);
    });
    view->addGestureRecognizer(pan);
    std::erase_if(pans_, [](const std::weak_ptr<kit::GestureRecognizer>& p) { return p.expired(); });
    pans_.push_back(pan);
}

void PopAnimator::panRecognizer(kit::GestureRecognizer& recognizer) {
    auto vc = addPanVC.lock();
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    if (!vc || !pan) return;
    const double width = vc->view()->bounds().width;
    if (width <= 0) return;
    const kit::View* view = recognizer.view();
    // Measured in the superview when there is one, since the view itself may move during the pop.
    const kit::View* measured = view && view->superview() ? view->superview().get() : view;
    switch (recognizer.state()) {
        case kit::GestureRecognizer::State::Began:
            isActing = true;
            if (recognizer.locationInView(measured).x <= width / 2) {
                if (auto nav = vc->navigationController()) nav->popViewController(true);
            }
            break;
        case kit::GestureRecognizer::State::Changed:
            // On a screen 390 wide, a drag of 97.5 gives a progress of 0.25.
            updateInteractiveTransition(pan->translationInView(measured).x / width);
            break;
        case kit::GestureRecognizer::State::Ended:
        case kit::GestureRecognizer::State::Cancelled:
            // Lifting the finger always completes the pop.
            finishInteractiveTransition();
            isActing = false;
            break;
        default: break;
    }
}

}  // namespace client
