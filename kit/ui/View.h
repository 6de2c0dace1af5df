#pragma once
// The headless view: a frame in points, colours, layer properties and an
// ordered list of subviews.  Nothing is drawn; a renderer or the test driver
// reads the tree.
//
// Views live in std::shared_ptr.  A view holds its subviews strongly; the
// back-reference to the superview is a non-owning pointer that the superview
// clears when it lets the child go (or is destroyed), so it never dangles and
// also works while a subclass builds its subviews in its constructor.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Layer.h"

namespace kit {

class AnimatingViews;
class Window;
class GestureRecognizer;
class ViewController;

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center,
    Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight
};

// Bits of View::autoresizingMask.
struct Autoresize {
    enum : unsigned {
        None = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
        FlexibleSize = FlexibleWidth | FlexibleHeight,
    };
};

// Bits of the options of View::animate and View::transition.
struct AnimationOption {
    enum : unsigned {
        None = 0,
        AllowUserInteraction = 1 << 1,
        BeginFromCurrentState = 1 << 2,
        Repeat = 1 << 3,          // runs until removed: the completion never runs
        Autoreverse = 1 << 4,
        CurveEaseInOut = 0,
        CurveEaseIn = 1 << 16,
        CurveEaseOut = 2 << 16,
        CurveLinear = 3 << 16,
        TransitionFlipFromLeft = 1 << 20,
        TransitionFlipFromRight = 2 << 20,
        TransitionCurlUp = 3 << 20,
        TransitionCurlDown = 4 << 20,
        TransitionCrossDissolve = 5 << 20,
        TransitionFlipFromTop = 6 << 20,
        TransitionFlipFromBottom = 7 << 20,
    };
};

class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name shown in the screen tree and matched by the test driver.
    virtual std::string_view className() const { return "View"; }

    // ---- Geometry ----
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return {boundsOrigin_, size_}; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point c) { center_ = c; }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& t) { transform_ = t; }

    // ---- Appearance (plain properties) ----
    Color backgroundColor = Color::clear();
    double alpha = 1;
    bool hidden = false;
    int tag = 0;
    bool userInteractionEnabled = true;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    std::string accessibilityIdentifier;
    std::string accessibilityLabel;
    ContentMode contentMode = ContentMode::ScaleToFill;
    unsigned autoresizingMask = Autoresize::None;
    bool autoresizesSubviews = true;
    Color tintColor = Color::rgb(0, 122, 255);

    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool v) { layer_.masksToBounds = v; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // ---- Hierarchy ----
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Moves the view here from wherever it was.  Adding a view to itself or
    // to one of its own descendants is ignored (it would own itself).
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOf(const View* view) const;
    // The window the view is in, or nullptr.
    std::shared_ptr<Window> window() const;
    // Depth-first, the view itself first.
    std::shared_ptr<View> viewWithTag(int tag);
    // Removes every subview.
    void removeAllSubviews();

    // ---- Layout ----
    virtual void layoutSubviews() {}
    // Asks for layoutSubviews before the next turn of the run loop (or the next layoutIfNeeded).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs pending layout here and below.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // ---- Coordinates ----
    // to == nullptr: the window's (or the top view's) coordinates.
    Point convertPoint(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRect(const Rect& r, const View* to) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;
    Rect frameInWindow() const { return convertRect(bounds(), nullptr); }

    // ---- Touches ----
    // The deepest visible, interactive view at p (in this view's coordinates).
    virtual std::shared_ptr<View> hitTest(Point p);
    virtual bool pointInside(Point p) const { return bounds().contains(p); }
    // Not hidden and not transparent, itself and every ancestor.
    bool isVisible() const;
    // Whether an animation block running now moves the view without
    // allowing touches: the view and what it holds take none meanwhile.
    bool carriedWithoutTouches() const;

    // ---- First responder ----
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> firstResponder();
    // Drops the first responder without asking it (fresh state between tests).
    static void endEditingEverywhere();
    // Resigns the first responder if it is this view or below it; force
    // overrides a delegate that wants to keep editing.
    bool endEditing(bool force);
    // What shows at the bottom while this view edits: a view in the keys'
    // place and one on top of them (null for none).
    virtual std::shared_ptr<View> editingInputView() const { return nullptr; }
    virtual std::shared_ptr<View> editingAccessoryView() const { return nullptr; }
    // While first responder: shows the input and accessory views as they are now.
    void reloadInputViews();

    // ---- Gestures ----
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // The controller whose root view this is (cleared when the controller goes).
    ViewController* controller() const { return controller_; }

    // The text a person reads on this view (labels, buttons, fields); "" for plain views.
    virtual std::string visibleText() const { return {}; }
    // The escape gesture (a desktop's Escape key) reaching what this view
    // shows over the screens: true when it closed (or kept) itself, false
    // when it has nothing to close and the screens beneath go back.
    virtual bool accessibilityPerformEscape() { return false; }

    // ---- Animation on the clock ----
    // The animations run at once (final values); the completion runs when the
    // clock passes delay + duration, with finished = true.
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, unsigned options, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void animateSpring(double duration, double delay, double damping, double velocity, unsigned options,
                              std::function<void()> animations, std::function<void(bool finished)> completion = {});
    // A transition of a view's content (cross-dissolve, flips), recorded on
    // the view's layer under "transition" until it ends.  A cross-dissolve
    // keeps the picture of the content before the change and draws it
    // fading out over the new content, frame by frame.
    static void transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                           std::function<void()> animations, std::function<void(bool finished)> completion = {});
    // The view as drawn now, kept for a transition to fade out over its new
    // content; none for a view off the shown windows (nobody sees it).
    static ImagePtr outgoingPicture(const View& view);
    // Animations whose completion has not run yet.
    static int animationsInFlight();

    // ---- Presentation: what is drawn while animations run ----
    // The properties above hold their final values at once; these are the
    // animated ones as they stand at the clock's current time: between the
    // values before and after an animation block, or moved by a layer
    // animation.  A delayed animation shows its start values until its delay
    // has passed.  Renderers draw these.
    struct Presentation {
        Point center;
        Point boundsOrigin;
        Size size;
        AffineTransform transform;
        double alpha = 1;
        Color backgroundColor;
        Rect bounds() const { return {boundsOrigin, size}; }
        bool operator==(const Presentation&) const = default;
    };
    Presentation presentation() const;
    // Whether any view of a shown window is drawn between values now (a
    // window keeps drawing frames while it is).
    static bool anythingMoving();
    // Whether a picture of its content before a transition is fading out now.
    bool dissolving() const;

protected:
    // Called when the view enters or leaves a window (window may be null).
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}
    // The first responder changes hands without the keyboard going away.
    static bool isHandingOffFirstResponder();
    static bool isForcingEndEditing();
    // The input area (keys or input view) shows while this view is first responder.
    virtual bool showsKeyboard() const { return false; }
    // This view alone drawn moving from `drawn` (as it was drawn before a
    // change) to its values now over the duration, as an animation block
    // would move it, without touching the views around it.
    void animateFrom(const Presentation& drawn, double duration, unsigned options = AnimationOption::None);

private:
    friend class Window;
    friend class ViewController;
    friend class AnimationHold;
    friend class AnimatingViews;
    Point toSuperview(Point p) const;
    Point fromSuperview(Point p) const;
    Point toRoot(Point p) const;
    Point fromRoot(Point p) const;
    void detach(View* child);
    // Tells this view and the views below it that don't know it yet that
    // their window is now `window`.
    void moveToWindow(const Window* window);
    // The window went away without telling: nothing below knows one.
    void forgetWindow();
    // The window at the top of the view's tree, if its top is one.
    const Window* windowAbove() const;
    void autoresize(Size oldSize, Size newSize);
    void resizeTo(Size s);
    virtual void requestLayoutPass() {}
    Presentation model() const;

    // An animation block's change to this view's properties.
    struct PropertyAnimation {
        double begin = 0;  // clock time its delay ends (held: seconds into the hold)
        double duration = 0;
        unsigned options = 0;
        Presentation from;  // as drawn when the block ran
        Presentation to;    // the values the block set
        // While a gesture holds it: how many seconds into the hold it stands.
        std::shared_ptr<const double> held;
        // The hold it was started under (kept once let go), which can end it at once.
        std::shared_ptr<const double> startedUnder;
    };
    static void recordAnimations(double duration, double delay, unsigned options,
                                 const std::function<void()>& animations);
    // Starts one, and lists the view among those that animate.
    void addInFlight(PropertyAnimation animation);
    // Forgets the blocks' changes that ended by `now` or were set again since.
    void dropEndedAnimations(double now) const;
    // Whether any animation of a block or of the layer is still in flight.
    bool hasAnimations() const;
    mutable std::vector<PropertyAnimation> inFlight_;
    // The list of animating views this one is on, if any.
    AnimatingViews* listedIn_ = nullptr;

    Point center_;
    Point boundsOrigin_;
    Size size_;
    AffineTransform transform_;
    Layer layer_;
    View* superview_ = nullptr;
    // The window this view was last told it is in (compared, never followed).
    const Window* heardWindow_ = nullptr;
    ViewController* controller_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    bool needsLayout_ = true;
    // A view below waits for layout: a layout pass walks only such subtrees.
    bool subviewNeedsLayout_ = false;
    bool inLayout_ = false;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace kit
