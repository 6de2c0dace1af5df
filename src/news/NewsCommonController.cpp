/*
 * Moves between news screens by two routes. A push makes this controller the stack's delegate, so
 * the stack asks it for the animation, and for a pan-driven one while `animator` is acting. A swap
 * by gotoViewController uses no stack: it runs an Animator on a context of its own and finishes
 * the parent and child bookkeeping in the completion block. For a zoom, prepareZoomPicture has to
 * fill `imageView` before the push starts.
 */
#include "src/news/NewsCommonController.h"

#include <string>

#include "kit/media/ImageLoader.h"
#include "src/news/Animator.h"
#include "src/news/DetailsViewController.h"
#include "src/news/PrivateTransitionContext.h"

namespace client {

void NewsCommonController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    if (navigationView) navigationView->hidden = true;
    isBeginTransition = false;
}

void NewsCommonController::pushToController(const std::shared_ptr<kit::ViewController>& vc, int) {
    auto nav = navigationController();
    if (!nav || !vc) return;
    // Taken again at each push, since another screen of the stack may have become the delegate
    // meanwhile.
    nav->delegate = std::dynamic_pointer_cast<NewsCommonController>(shared_from_this());
    if (!animator) animator = std::make_shared<PopAnimator>();
    animator->writePan(vc);
    nav->pushViewController(vc, true);
}

void NewsCommonController::pushArticlePage(const kit::Value& uiInfo, const kit::Value& dataInfo, int newsType,
                                           int fatherType) {
    prepareZoomPicture(uiInfo);
    auto page = std::make_shared<DetailsViewController>();
    page->newsInfo = dataInfo;
    page->newsType = newsType;
    page->fatherType = fatherType;
    page->popController = std::static_pointer_cast<NewsCommonController>(shared_from_this());
    pushToController(page, 1);
}

void NewsCommonController::popToControllerWithType(int) {
    if (auto nav = navigationController()) nav->popViewController(true);
}

std::shared_ptr<kit::ViewControllerAnimatedTransitioning> NewsCommonController::animationControllerForOperation(
    kit::NavigationController&, kit::NavigationOperation operation, kit::ViewController& from,
    kit::ViewController& to) {
    // Both ends must be news screens; with null the stack falls back to its standard transition.
    if (!dynamic_cast<NewsCommonController*>(&from) || !dynamic_cast<NewsCommonController*>(&to)) return nullptr;
    return std::make_shared<Animator>(operation == kit::NavigationOperation::Push ? 0 : 2);
}

std::shared_ptr<kit::ViewControllerInteractiveTransitioning>
NewsCommonController::interactionControllerForAnimationController(kit::NavigationController&,
                                                                  kit::ViewControllerAnimatedTransitioning&) {
    // A non-null answer makes the transition follow a gesture, so the animator is offered only
    // while its pan is under way; a pop from a button then runs by itself.
    if (animator && animator->isActing) return animator;
    return nullptr;
}

void NewsCommonController::releaseNavigationDelegate(kit::NavigationController& nav) {
    // A delegate that is not a news screen is left in place. A stack that has no delegate role of
    // its own ends up with none, as the cast gives null.
    if (!std::dynamic_pointer_cast<NewsCommonController>(nav.delegate.lock())) return;
    nav.delegate = std::dynamic_pointer_cast<kit::NavigationControllerDelegate>(nav.shared_from_this());
}

void NewsCommonController::willShowViewController(kit::NavigationController& nav, kit::ViewController& vc,
                                                  bool animated) {
    if (auto own = dynamic_cast<kit::NavigationControllerDelegate*>(&nav)) own->willShowViewController(nav, vc, animated);
}

void NewsCommonController::didShowViewController(kit::NavigationController& nav, kit::ViewController& vc,
                                                 bool animated) {
    if (auto own = dynamic_cast<kit::NavigationControllerDelegate*>(&nav)) own->didShowViewController(nav, vc, animated);
}

void NewsCommonController::gotoViewController(const std::shared_ptr<kit::ViewController>& target, unsigned style) {
    // The completion block holds this strong pointer, so the controller outlives its removal from
    // the parent until the block is gone.
    auto self = shared_from_this();
    auto parent = parentViewController();
    if (!target || target == self || !isViewLoaded() || !parent) return;
    target->view()->autoresizingMask = kit::Autoresize::FlexibleSize;
    // Containment runs in pairs: the leaving child is told first and removed in the completion,
    // while the new child is added now and told of its arrival only once the animation is over.
    willMoveToParentViewController(nullptr);
    parent->addChildViewController(target);
    auto animation = std::make_shared<Animator>(style);
    auto context = std::make_shared<PrivateTransitionContext>(self, target, style != 0);
    context->animated = true;
    context->interactive = true;
    std::weak_ptr<kit::ViewController> weakTarget = target;
    std::weak_ptr<kit::ViewController> weakParent = parent;
    context->completionBlock = [self, weakTarget, weakParent](bool) {
        if (self->isViewLoaded()) self->viewIfLoaded()->removeFromSuperview();
        self->removeFromParentViewController();
        auto t = weakTarget.lock();
        auto p = weakParent.lock();
        if (t && p) t->didMoveToParentViewController(p.get());
    };
    animation->animateTransition(context);
}

void NewsCommonController::prepareZoomPicture(const kit::Value& uiInfo) {
    if (!imageView) {
        imageView = std::make_shared<kit::ImageView>();
        imageView->hidden = true;
    }
    const kit::Value& frame = uiInfo.get("frame");
    imageView->setFrame({frame.get("x").doubleValue(), frame.get("y").doubleValue(), frame.get("width").doubleValue(),
                         frame.get("height").doubleValue()});
    const std::string picture = uiInfo.get("image").stringValue();
    const bool address = picture.rfind("http", 0) == 0;
    imageView->image = address ? kit::ImageLoader::shared().memoryImage(picture) : kit::Image::named(picture);
}

}  // namespace client
