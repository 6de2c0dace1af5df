/*
 * Places, draws and animates an arrowed bubble inside a container view. The showAt calls end in
 * prepareAtPoint, which records the point, side and content size, and then in showSteps, which
 * puts the popover into the container and asks for layout. That layout pass runs resetFrame once
 * per show to fix the frame and draw the outline. dismiss animates out and removes the views when
 * the animation ends. generation_ and dismissing_ are shared by both directions, so an outdated
 * animation end changes nothing.
 */
#include "src/ui/Beakpane.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/net/CommonUtils.h"

namespace client {

namespace {

constexpr double kSpringDamping = 0.7;
constexpr double kSpringVelocity = 3;
// Not quite 0, so that the next show can scale back from it.
constexpr double kGoneScale = 0.0001;
constexpr double kDimAlpha = 0.3;
constexpr double kTextInset = 3;
constexpr double kCarOpenHeight = 210;
constexpr double kCarClosedHeight = 175;
constexpr double kShadowOpacity = 0.5;
constexpr double kShadowRadius = 2;

void setHeight(kit::View& v, double height) {
    kit::Rect f = v.frame();
    f.height = height;
    v.setFrame(f);
}

}  // namespace

std::shared_ptr<Beakpane> Beakpane::popover() { return std::make_shared<Beakpane>(); }

Beakpane::Beakpane() : kit::View(kit::Rect{}) {
    backgroundColor = kit::Color::clear();
    setApplyShadow(true);
}

// Works only while a shared_ptr owns the popover; otherwise shared_from_this throws, so the
// constructor must not call it.
std::shared_ptr<Beakpane> Beakpane::self() { return std::static_pointer_cast<Beakpane>(shared_from_this()); }

void Beakpane::setApplyShadow(bool on) {
    applyShadow_ = on;
    if (on) {
        layer().shadowColor = kit::Color::lightGray();
        layer().shadowOffset = {0, 0};
        layer().shadowOpacity = kShadowOpacity;
        layer().shadowRadius = kShadowRadius;
    } else {
        layer().shadowColor = kit::Color::clear();
        layer().shadowOpacity = 0;
        layer().shadowRadius = 0;
    }
}

void Beakpane::setBackgroundColor(const kit::Color& color) {
    backgroundColor = kit::Color::clear();
    contentColor = color;
    // Before the first layout the bounds are empty and this draws nothing; the stored colour is
    // used once resetFrame draws.
    redraw();
}

// ---- Showing ----

void Beakpane::prepareAtPoint(kit::Point point, unsigned position, const std::shared_ptr<kit::View>& content,
                              const std::shared_ptr<kit::View>& container) {
    if (!blackOverlay) {
        blackOverlay = std::make_shared<kit::Control>();
        // The overlay follows later size changes of the container, such as the new height show_car
        // sets after this.
        blackOverlay->autoresizingMask = kit::Autoresize::FlexibleSize;
    }
    if (container) blackOverlay->setFrame(container->bounds());
    // Read on each show, so a changed maskType takes effect the next time. Values above 1 leave
    // the container undimmed but still catch taps, which dismiss.
    switch (maskType) {
    case 0:
        blackOverlay->backgroundColor = kit::Color::black().withAlpha(kDimAlpha);
        blackOverlay->userInteractionEnabled = true;
        break;
    case 1:
        blackOverlay->backgroundColor = kit::Color::clear();
        blackOverlay->userInteractionEnabled = false;
        break;
    default:
        blackOverlay->backgroundColor = kit::Color::clear();
        blackOverlay->userInteractionEnabled = true;
        break;
    }
    // Must come before showSteps adds the popover, which then lies above the overlay.
    if (container) container->addSubview(blackOverlay);
    // One dismiss per tap however often the popover is shown.
    blackOverlay->removeTarget(this);
    // The popover owns the overlay, so a strong capture here would keep both alive for good.
    std::weak_ptr<Beakpane> weak = self();
    blackOverlay->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->dismiss();
    });

    containerView = container;
    contentView = content;
    popoverPosition = position;
    arrowShowPoint = point;

    kit::Rect frame = content ? content->frame() : kit::Rect{};
    // With insets the bubble outgrows the content: 100 x 40 with 3 on each side gives 106 x 46.
    // Without them the content fills the bubble to its edges, so it takes the same corner radius
    // itself.
    if (!(contentInset == kit::EdgeInsets{})) {
        frame.width += contentInset.left + contentInset.right;
        frame.height += contentInset.top + contentInset.bottom;
    } else if (content) {
        content->layer().cornerRadius = cornerRadius;
        content->setClipsToBounds(true);
    }
    contentViewFrame = frame;
}

void Beakpane::showAtPoint(kit::Point point, unsigned position, const std::shared_ptr<kit::View>& content,
                           const std::shared_ptr<kit::View>& container) {
    prepareAtPoint(point, position, content, container);
    show();
}

void Beakpane::showAtPointInCarView(kit::Point point, unsigned position, const std::shared_ptr<kit::View>& content,
                                    const std::shared_ptr<kit::View>& container) {
    prepareAtPoint(point, position, content, container);
    show_car();
}

void Beakpane::showAtView(const std::shared_ptr<kit::View>& atView, unsigned position,
                          const std::shared_ptr<kit::View>& content, const std::shared_ptr<kit::View>& container) {
    if (!atView || !container) return;
    const double g = betweenAtViewAndArrowHeight;
    const double h = content ? content->bounds().height : 0;
    // The anchor is a child of the container as a rule; any other descendant is converted.
    const kit::Rect r = atView->superview().get() == container.get()
                            ? atView->frame()
                            : atView->convertRect(atView->bounds(), container.get());
    const double H = container->bounds().height;

    bool above;
    // Fit outranks the requested side. With a container 400 high, content 100 and a gap of 4, an
    // anchor from y 50 to 80 has 50 < 104 and goes below even if above was asked for. If neither
    // side fits, this first test wins and it goes below.
    if (r.minY() < g + h) {
        above = false;
    } else if (H - (g + r.maxY()) < h) {
        above = true;
    } else if (position == kAutomatic) {
        // Compares the room over the anchor with the room under it; a tie goes below.
        above = r.minY() > H - r.maxY();
    } else {
        above = position == kAbove;
    }
    kit::Point point{r.midX(), above ? r.minY() - g : r.maxY() + g};
    showAtPoint(point, above ? kAbove : kBelow, content, container);
}

void Beakpane::showAtView(const std::shared_ptr<kit::View>& atView, const std::shared_ptr<kit::View>& content,
                          const std::shared_ptr<kit::View>& container) {
    showAtView(atView, kAutomatic, content, container);
}

namespace {
std::shared_ptr<kit::View> keyRootView() {
    auto window = kit::Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // Null without a key window or root screen, in which case showAtView returns without showing.
    return root ? root->view() : nullptr;
}
}  // namespace

void Beakpane::showAtView(const std::shared_ptr<kit::View>& atView, const std::shared_ptr<kit::View>& content) {
    showAtView(atView, content, keyRootView());
}

void Beakpane::showAtView(const std::shared_ptr<kit::View>& atView, const kit::AttributedString& text,
                          const std::shared_ptr<kit::View>& container) {
    auto label = std::make_shared<kit::Label>();
    label->numberOfLines = 0;
    label->setAttributedText(text);
    label->sizeToFit();
    label->backgroundColor = kit::Color::clear();
    // Set before showing because prepareAtPoint reads it. It stays on the popover and applies to
    // later shows until changed.
    contentInset = {kTextInset, kTextInset, kTextInset, kTextInset};
    // contentView is only a weak reference, so the label outlives this call because showSteps adds
    // it as a subview.
    showAtView(atView, label, container);
}

void Beakpane::showAtView(const std::shared_ptr<kit::View>& atView, const kit::AttributedString& text) {
    showAtView(atView, text, keyRootView());
}

void Beakpane::show() { showSteps(false); }

void Beakpane::show_car() { showSteps(true); }

void Beakpane::showSteps(bool car) {
    auto container = containerView.lock();
    if (!container) return;  // nothing to show in: the caller let the container go
    // A new generation and a cleared flag call off a dismiss still under way: its end sees another
    // number and leaves the views in place.
    ++generation_;
    dismissing_ = false;
    needsReset_ = true;
    setNeedsLayout();

    if (auto content = contentView.lock()) {
        kit::Size s = content->frame().size();
        // Below the point the arrow takes the top of the popover, so the content moves down: inset
        // 3 and arrow 9 give y 12.
        double y = contentInset.top + (popoverPosition == kBelow ? arrowSize.height : 0);
        content->setFrame({contentInset.left, y, s.width, s.height});
        addSubview(content);
    }
    if (car) setHeight(*container, kCarOpenHeight);
    container->addSubview(self());

    // This path returns before the handler is set up, so didShowHandler is called only after an
    // animated show.
    if (!animationSpring) {
        // Shown at once; an earlier dismiss's shrink must not linger.
        setTransform(kit::AffineTransform::identity());
        return;
    }
    auto s = self();
    const unsigned generation = generation_;
    setTransform(kit::AffineTransform::scale(0, 0));
    auto grow = [s] { s->setTransform(kit::AffineTransform::identity()); };
    auto done = [s, generation](bool) {
        // Skips the handler if the popover was shown again or began to dismiss while growing.
        if (s->generation_ != generation || s->dismissing_) return;
        if (s->didShowHandler) s->didShowHandler();
    };
    if (CommonUtils::getIOSVersion() >= 7) {
        kit::View::animateSpring(animationIn, 0, kSpringDamping, kSpringVelocity, kit::AnimationOption::None, grow,
                                 done);
    } else {
        kit::View::animate(animationIn, 0, kit::AnimationOption::None, grow, done);
    }
}

// ---- Layout and drawing ----

void Beakpane::layoutSubviews() {
    // Only the first layout pass after a show places the bubble; later passes leave its frame
    // alone.
    if (!needsReset_) return;
    needsReset_ = false;
    resetFrame();
}

void Beakpane::resetFrame() {
    auto container = containerView.lock();
    const double containerWidth = container ? container->bounds().width : 0;
    kit::Rect frame = contentViewFrame;
    frame.x = arrowShowPoint.x - frame.width / 2;
    const double margin = frame.width < containerWidth ? sideEdge : 0;
    const double overflow = frame.maxX() - containerWidth;
    // Pushes the bubble back inside. In a container 320 wide, a 100-wide bubble at point x 300
    // starts at 250 and overflows by 30; with a margin of 10 it moves to 210 and ends at 310. A
    // bubble that already fits is not moved, even if it is closer to the edge than the margin.
    if (overflow > 0) {
        frame.x -= overflow + margin;
    } else if (frame.x < 0) {
        frame.x += std::abs(frame.x) + margin;
    }
    // The horizontal place must be set before the conversion, which gives the tip in the popover's
    // own coordinates: 300 - 210 = 90 in that example.
    setFrame(frame);
    kit::Point arrow = container ? convertPointFrom(arrowShowPoint, container.get()) : arrowShowPoint;

    double y = frame.y;
    kit::Point anchor = layer().anchorPoint;
    if (popoverPosition == kAbove) {
        // The lower edge, arrow included, lands on the point: y 200, bubble 40 and arrow 9 give a
        // top of 151.
        y = arrowShowPoint.y - frame.height - arrowSize.height;
        anchor.y = 1;
    } else if (popoverPosition == kBelow) {
        y = arrowShowPoint.y;
        anchor.y = 0;
    }
    anchor.x = frame.width > 0 ? arrow.x / frame.width : 0.5;
    // Scaling grows out of the arrow tip: the anchor moves there, the popover stays put.
    kit::Point old = layer().anchorPoint;
    kit::Size size = bounds().size();
    layer().anchorPoint = anchor;
    // Moving the anchor from 0.5 to 0.9 at width 100 shifts the centre by 40.
    setCenter({center().x + (anchor.x - old.x) * size.width, center().y + (anchor.y - old.y) * size.height});

    // The recorded frame leaves out the arrow, so its height is added here. Drawing follows
    // because redraw reads the final bounds.
    setFrame({frame.x, y, frame.width, frame.height + arrowSize.height});
    redraw();
}

ShapePath Beakpane::bubblePath() const {
    ShapePath path;
    auto container = containerView.lock();
    const kit::Point arrow = container ? convertPointFrom(arrowShowPoint, container.get()) : arrowShowPoint;
    const double a = arrow.x, wa = arrowSize.width, ha = arrowSize.height, r = cornerRadius;
    const double W = bounds().width, H = bounds().height;
    if (popoverPosition == kBelow) {
        // Runs clockwise from the tip on the upper edge; the box starts at y ha. With an 11 x 9
        // arrow at x 50, the arrow's base spans 44.5 to 55.5.
        path.moveTo({a, 0});
        path.lineTo({a + wa / 2, ha});
        path.lineTo({W - r, ha});
        path.addArc({W - r, ha + r}, r, 270, 0, true);
        path.lineTo({W, H - r});
        path.addArc({W - r, H - r}, r, 0, 90, true);
        path.lineTo({0, H});
        path.addArc({r, H - r}, r, 90, 180, true);
        path.lineTo({0, ha + r});
        path.addArc({r, ha + r}, r, 180, 270, true);
        path.lineTo({a - wa / 2, ha});
        path.close();
    } else if (popoverPosition == kAbove) {
        // The same clockwise walk from a tip on the lower edge, with the box ending at H - ha.
        path.moveTo({a, H});
        path.lineTo({a - wa / 2, H - ha});
        path.lineTo({r, H - ha});
        path.addArc({r, H - ha - r}, r, 90, 180, true);
        path.lineTo({0, r});
        path.addArc({r, r}, r, 180, 270, true);
        path.lineTo({W - r, 0});
        path.addArc({W - r, r}, r, 270, 0, true);
        path.lineTo({W, H - ha - r});
        path.addArc({W - r, H - ha - r}, r, 0, 90, true);
        path.lineTo({a + wa / 2, H - ha});
        path.close();
    }
    return path;
}

void Beakpane::redraw() {
    kit::Size size = bounds().size();
    if (size.isEmpty()) {
        layer().contents = nullptr;
        return;
    }
    ShapePath::Style style;
    style.fill = contentColor;
    layer().contents = bubblePath().render(size, kit::Screen::main().scale, style, "beakpane bubble");
}

// ---- Dismissing ----

void Beakpane::dismiss() {
    // Repeated calls during the animation, or when the popover is in no view, do nothing.
    if (!superview() || dismissing_) return;
    dismissing_ = true;
    auto s = self();
    // Both closures hold the popover strongly, so it lasts until the animation ends even if its
    // owner lets go.
    const unsigned generation = generation_;
    const bool shrink = animationSpring;
    kit::View::animate(
        animationOut, 0, kit::AnimationOption::BeginFromCurrentState,
        [s, shrink] {
            if (shrink) s->setTransform(kit::AffineTransform::scale(kGoneScale, kGoneScale));
        },
        [s, generation](bool) {
            // A show since then keeps the popover up.
            if (s->generation_ != generation) return;
            s->dismissing_ = false;
            if (auto content = s->contentView.lock()) content->removeFromSuperview();
            if (s->blackOverlay) s->blackOverlay->removeFromSuperview();
            s->removeFromSuperview();
            // Comes last, with flags and views already reset, so the handler may show the popover
            // again.
            if (s->didDismissHandler) s->didDismissHandler();
        });
}

void Beakpane::dismiss_car() {
    // Done before dismiss checks anything, so the container gets this height even if the popover
    // is not shown. The content goes at once, and the empty bubble then animates out.
    if (auto container = containerView.lock()) setHeight(*container, kCarClosedHeight);
    if (auto content = contentView.lock()) content->removeFromSuperview();
    contentView.reset();
    dismiss();
}

}  // namespace client
