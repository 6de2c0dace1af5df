#pragma once
// A bubble with a triangular arrow that shows a content view next to a spot
// or an anchor view, over an optional overlay that covers its container.  It
// grows out of its arrow tip when shown and shrinks back into it when
// dismissed (with animationSpring).  The car variant also changes the
// container's height while it is open.  Created once by its screen and shown
// and dismissed many times; container and content are held weakly.

#include <functional>
#include <memory>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"
#include "kit/ui/View.h"
#include "src/ui/ShapePath.h"

namespace client {

class Beakpane : public kit::View {
public:
    // Positions of the popover against its arrow point.
    static constexpr unsigned kAutomatic = 0;
    static constexpr unsigned kAbove = 1;  // arrow on the lower edge
    static constexpr unsigned kBelow = 2;  // arrow on the upper edge

    // A new popover with the defaults below (the frame starts empty).
    static std::shared_ptr<Beakpane> popover();
    Beakpane();
    std::string_view className() const override { return "Beakpane"; }

    // Made on the first show and reused; covers the whole container.
    std::shared_ptr<kit::Control> blackOverlay;
    std::weak_ptr<kit::View> containerView;
    unsigned popoverPosition = 0;
    // Where the arrow tip touches, in the container's coordinates.
    kit::Point arrowShowPoint;
    std::weak_ptr<kit::View> contentView;
    // The content's frame grown by the insets: the bubble without its arrow.
    kit::Rect contentViewFrame;
    kit::Color contentColor = kit::Color::white();
    kit::EdgeInsets contentInset;
    kit::Size arrowSize{11, 9};
    double cornerRadius = 0;
    double animationIn = 0.4;
    double animationOut = 0.3;
    bool animationSpring = false;
    // 0 dims the container and a tap on it dismisses; 1 is clear and lets
    // touches through to the views below.
    unsigned maskType = 1;
    double betweenAtViewAndArrowHeight = 4;
    double sideEdge = 10;
    std::function<void()> didShowHandler;
    std::function<void()> didDismissHandler;

    bool applyShadow() const { return applyShadow_; }
    void setApplyShadow(bool on);
    // The popover's own background stays clear; the colour fills the bubble.
    void setBackgroundColor(const kit::Color& color);

    void showAtPoint(kit::Point point, unsigned position, const std::shared_ptr<kit::View>& content,
                     const std::shared_ptr<kit::View>& container);
    // The same, ending with show_car.
    void showAtPointInCarView(kit::Point point, unsigned position, const std::shared_ptr<kit::View>& content,
                              const std::shared_ptr<kit::View>& container);
    // Picks the side (position 0: the side with more room) and the point from an anchor view.
    void showAtView(const std::shared_ptr<kit::View>& atView, unsigned position,
                    const std::shared_ptr<kit::View>& content, const std::shared_ptr<kit::View>& container);
    void showAtView(const std::shared_ptr<kit::View>& atView, const std::shared_ptr<kit::View>& content,
                    const std::shared_ptr<kit::View>& container);
    // In the key window's root screen.
    void showAtView(const std::shared_ptr<kit::View>& atView, const std::shared_ptr<kit::View>& content);
    // A label of the text, 3 points from the bubble's edges.
    void showAtView(const std::shared_ptr<kit::View>& atView, const kit::AttributedString& text,
                    const std::shared_ptr<kit::View>& container);
    void showAtView(const std::shared_ptr<kit::View>& atView, const kit::AttributedString& text);

    void show();
    // Also makes the container 210 points high.
    void show_car();
    void dismiss();
    // Makes the container 175 points high and drops the content, then dismisses.
    void dismiss_car();

    bool isShown() const { return superview() != nullptr && !dismissing_; }
    void layoutSubviews() override;
    // The bubble's outline in the popover's own coordinates (empty for an
    // unknown position); the popover's picture is this path filled.
    ShapePath bubblePath() const;

private:
    void prepareAtPoint(kit::Point point, unsigned position, const std::shared_ptr<kit::View>& content,
                        const std::shared_ptr<kit::View>& container);
    void showSteps(bool car);
    void resetFrame();
    void redraw();
    std::shared_ptr<Beakpane> self();

    bool applyShadow_ = false;
    bool needsReset_ = false;
    bool dismissing_ = false;
    // Each show starts a new one: an older animation's end then changes nothing.
    unsigned generation_ = 0;
};

}  // namespace client
