#pragma once
// The base of the application's own centred pop-ups: a view that darkens
// what lies under it and holds a white rounded panel in its middle.  A tap
// on the dimmed area closes it; a tap inside the panel does not.  Subclasses
// put their content into mainView (and may resize it).  The caller adds the
// pop-up to a window or view, then calls show().

#include <memory>

#include "kit/ui/View.h"

namespace client {

class BaseAlertView : public kit::View {
public:
    explicit BaseAlertView(const kit::Rect& frame);
    std::string_view className() const override { return "BaseAlertView"; }

    // Holds the panel; scaled and faded by show and dismiss.
    std::shared_ptr<kit::View> backView;
    // The white panel, 280 x 300 by default.
    std::shared_ptr<kit::View> mainView;

    // The panel springs out of nothing while the background darkens.
    virtual void show();
    // The background clears and the panel fades in 0.3 s; then the pop-up
    // leaves its superview.
    virtual void dismiss();
    // A tap inside the panel; does nothing, so the tap does not close it.
    virtual void tapMain() {}

    bool isDismissing() const { return dismissing_; }

private:
    // A show during the fade keeps the pop-up: the fade's end then leaves it alone.
    unsigned generation_ = 0;
    bool dismissing_ = false;
};

}  // namespace client
