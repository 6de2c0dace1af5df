#pragma once
// The base of the news screens (the news tab, the article page, the group
// list...).  It hides the base's navigation view, as these screens draw
// their own bars, and moves between news screens with the page transition:
// a push zooms `imageView`'s picture into the pushed screen, a pop slides
// back, and a pushed screen can be popped by a pan from the left edge.
// Other pairs of screens keep the platform's transition.

#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "src/news/PopAnimator.h"
#include "src/ui/BaseViewController.h"

namespace client {

class NewsCommonController : public BaseViewController, public kit::NavigationControllerDelegate {
public:
    std::string_view className() const override { return "NewsCommonController"; }

    // The zoom picture: on a screen that pushes, the tapped picture with its
    // frame on the screen; on the pushed screen, where the zoom lands.
    std::shared_ptr<kit::ImageView> imageView;
    // Made at the first push; pops the screens pushed from this one.
    std::shared_ptr<PopAnimator> animator;
    bool isBeginTransition = false;

    void viewDidLoad() override;
    // The zoom of the next push starts from the tapped picture: uiInfo's
    // "image" (a name or a loaded address) at its "frame" ({"x", "y",
    // "width", "height"}), held hidden outside the views.
    void prepareZoomPicture(const kit::Value& uiInfo);
    // The article page for a tapped item, pushed with the zoom from its
    // picture: `newsType` 0 for a carousel's article, 1 for a list's;
    // `fatherType` says which kind of screen opened it.
    void pushArticlePage(const kit::Value& uiInfo, const kit::Value& dataInfo, int newsType, int fatherType);
    // Pushes with the page transition (the type is not used).
    void pushToController(const std::shared_ptr<kit::ViewController>& vc, int type);
    // Pops the top screen of this screen's stack (the type is not used).
    void popToControllerWithType(int type);
    virtual void setIsBeginTransition(bool begun) { isBeginTransition = begun; }

    std::shared_ptr<kit::ViewControllerAnimatedTransitioning> animationControllerForOperation(
        kit::NavigationController& nav, kit::NavigationOperation operation, kit::ViewController& from,
        kit::ViewController& to) override;
    std::shared_ptr<kit::ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        kit::NavigationController& nav, kit::ViewControllerAnimatedTransitioning& animation) override;

    // The stack's own delegate role (a stack that is its own delegate keeps its
    // rules) comes back in place of a news screen's.
    static void releaseNavigationDelegate(kit::NavigationController& nav);
    // Passed on to the stack's own delegate role, whose rules still hold.
    void willShowViewController(kit::NavigationController& nav, kit::ViewController& vc, bool animated) override;
    void didShowViewController(kit::NavigationController& nav, kit::ViewController& vc, bool animated) override;

    // Replaces this child controller by `target` in the same parent, with
    // the page transition of the given style.
    void gotoViewController(const std::shared_ptr<kit::ViewController>& target, unsigned style);
};

}  // namespace client
