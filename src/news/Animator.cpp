/*
 * Plays a screen change in two chained animations: the first moves the views into place, the
 * second settles the alphas, and its completion removes the temporary picture and reports the end.
 * Pictures come from screens that are NewsCommonControllers; with other screens the flight starts
 * from, or lands on, an empty rectangle. The early exit reports completion too, so the context
 * hears back on either path.
 */
#include "src/news/Animator.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "src/news/NewsCommonController.h"
#include "src/news/NewsImageView.h"

namespace client {

namespace {

// The picture a news screen flies from or to; nothing for other screens.
std::shared_ptr<kit::ImageView> zoomPicture(const std::shared_ptr<kit::ViewController>& vc) {
    auto news = std::dynamic_pointer_cast<NewsCommonController>(vc);
    return news ? news->imageView : nullptr;
}

}  // namespace

void Animator::animateTransition(const kit::TransitionContextPtr& context) {
    auto from = context->viewControllerForKey(kit::TransitionKey::From);
    auto to = context->viewControllerForKey(kit::TransitionKey::To);
    auto container = context->containerView();
    if (!from || !to || !container) return context->completeTransition(true);
    const unsigned style = animatingStyle;
    const bool flies = style <= 1;
    // When the context does not send appearance callbacks, they are sent from here: both begin
    // calls before the animation, both end calls after completeTransition. The flag is read once
    // so that the pairs match.
    const bool callbacks = !context->sendsAppearanceCallbacks();
    if (auto news = std::dynamic_pointer_cast<NewsCommonController>(from)) news->isBeginTransition = true;
    const auto& fromView = from->view();
    const auto& toView = to->view();
    fromView->alpha = 1;

    const double w = kit::Screen::main().width;
    const kit::Rect final = context->finalFrameForViewController(*to);
    // On a 375-point screen with a final x of 0, style 2 starts at -375 and style 3 at 375. Styles
    // 0 and 1 start in place and rely on alpha instead.
    const double shift = style == 2 ? -w : style >= 3 ? w : 0;
    toView->setFrame({final.x + shift, final.y, final.width, final.height});
    container->insertSubviewAbove(toView, fromView);

    std::shared_ptr<NewsImageView> flying;
    if (flies) {
        auto source = zoomPicture(from);
        flying = std::make_shared<NewsImageView>(source ? source->frame() : kit::Rect{});
        if (source && source->image) flying->setImage(source->image);
        if (auto window = kit::Application::shared().keyWindow()) window->addSubview(flying);
        toView->alpha = 0;
    }
    if (callbacks) {
        from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }

    auto target = zoomPicture(to);
    const kit::Rect landing = target ? target->frame() : kit::Rect{};
    kit::View::animateSpring(
        kMainDuration, 0, 1.0, 1.0, kit::AnimationOption::CurveEaseIn,
        [=] {
            toView->setFrame(final);
            if (!flies) return;
            flying->setFrame(landing);
            flying->imageView->setFrame({0, 0, landing.width, landing.height});
            flying->imageView->setCenter({landing.width / 2, landing.height / 2});
            fromView->alpha = 0;
            if (style == 1) toView->alpha = 1;
        },
        [=](bool) {
            kit::View::animate(
                kAfterDuration,
                [=] {
                    if (style == 0) toView->alpha = 1;
                    else if (flying) flying->alpha = 0;
                },
                [=](bool) {
                    if (flying) flying->removeFromSuperview();
                    // A flight leaves the outgoing view at alpha 0; without this it would still be
                    // invisible when shown again.
                    fromView->alpha = 1;
                    context->completeTransition(true);
                    if (callbacks) {
                        to->endAppearanceTransition();
                        from->endAppearanceTransition();
                    }
                });
        });
}

}  // namespace client
