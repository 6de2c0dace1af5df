#pragma once
// The pan from the left screen edge that pops a news screen and follows the
// finger.  The pop always completes once the finger lifts, at any progress.
// It holds the screen it pops weakly: the screen's own pan reaches it, and
// the screen must be free to go.

#include <memory>
#include <vector>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/PercentDrivenInteractiveTransition.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace client {

class PopAnimator : public kit::PercentDrivenInteractiveTransition, public std::enable_shared_from_this<PopAnimator> {
public:
    std::weak_ptr<kit::ViewController> addPanVC;
    bool isActing = false;

    // Points the pan at the controller and gives its view the edge pan.
    void writePan(const std::shared_ptr<kit::ViewController>& vc);
    // One edge pan per view: a view that has this animator's pan gets no second.
    void addPanGesture(const std::shared_ptr<kit::View>& view);
    void panRecognizer(kit::GestureRecognizer& recognizer);

private:
    std::vector<std::weak_ptr<kit::GestureRecognizer>> pans_;
};

}  // namespace client
