/*
 * Keeps the tree of views and what depends on it: geometry, layout, hit testing, the first
 * responder and the timing of animations. A change of size or of the tree marks a view and its
 * ancestors, and layoutIfNeeded follows those marks back down. Subviews are owned but superviews
 * are raw pointers, so code that runs callbacks or detaches a view first takes a strong reference.
 * The first responder and the pending completions are shared by all views of the current
 * Environment.
 */
#include "kit/ui/View.h"

#include "kit/foundation/Environment.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/AnimatingViews.h"
#include "kit/ui/Application.h"
#include "kit/ui/AnimationHold.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/InputArea.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewSnapshot.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
struct ResponderState {
    // Weak, so editing doesn't keep a view alive; once it is destroyed there is simply no first
    // responder.
    std::weak_ptr<View> firstResponder;
    bool handingOff = false;
    bool forcing = false;
    std::vector<TimerId> animations;  // completions still waiting on the clock
};
ResponderState& state() { return Environment::current().get<ResponderState>(); }
}  // namespace

View::View() { layer_.owner_ = this; }

// The call is qualified because an override in a subclass can't run yet while the base is being
// built.
View::View(const Rect& frame) : View() { View::setFrame(frame); }

View::~View() {
    if (listedIn_) listedIn_->remove(*this);
    // Subviews held elsewhere outlive this view, so their way up and their known window are
    // cleared here.
    for (auto& s : subviews_) {
        s->superview_ = nullptr;
        s->forgetWindow();
    }
    for (auto& g : gestures_) g->attach(nullptr);
}

// ---- Geometry ----

Rect View::frame() const {
    // The centre is where the anchor point sits in the superview. With size 100 x 40, centre (60,
    // 30) and anchor (0.5, 0.5), the origin is (10, 10).
    Point a = layer_.anchorPoint;
    if (transform_.isIdentity()) {
        return {center_.x - size_.width * a.x, center_.y - size_.height * a.y, size_.width, size_.height};
    }
    // The rectangle is laid out around the anchor at zero, so the transform turns and scales about
    // the anchor; only then is it moved to the centre.
    Rect local{-size_.width * a.x, -size_.height * a.y, size_.width, size_.height};
    return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& f) {
    // The rectangle is taken as the untransformed one. A frame that only moves the view leaves its
    // size alone, so resizeTo asks for no layout.
    Point a = layer_.anchorPoint;
    resizeTo(f.size());
    center_ = {f.x + f.width * a.x, f.y + f.height * a.y};
}

void View::setBounds(const Rect& b) {
    // Moving the origin alone scrolls the content without a layout. The centre stays put, so a new
    // size grows or shrinks around the anchor.
    boundsOrigin_ = b.origin();
    resizeTo(b.size());
}

void View::resizeTo(Size s) {
    if (s == size_) return;
    Size old = size_;
    size_ = s;
    if (autoresizesSubviews) autoresize(old, s);
    setNeedsLayout();
}

void View::autoresize(Size oldSize, Size newSize) {
    // Flexible parts of each axis share the change in proportion to their size.
    auto axis = [](double start, double length, double oldTotal, double newTotal, bool flexLead, bool flexSize,
                   bool flexTrail, double& outStart, double& outLength) {
        // Start 20, length 60 in a total of 100 growing to 200, with size and trailing margin
        // flexible: the flexible parts are 60 + 20 = 80, so the length gains 100 * 60 / 80 = 75
        // and becomes 135. The trailing margin isn't returned; it is the 45 left over.
        double delta = newTotal - oldTotal;
        double trail = oldTotal - start - length;
        double parts = (flexLead ? start : 0) + (flexSize ? length : 0) + (flexTrail ? trail : 0);
        int count = int(flexLead) + int(flexSize) + int(flexTrail);
        outStart = start;
        outLength = length;
        if (count == 0) return;
        // Flexible parts that add up to nothing have no proportions, so they split the change
        // evenly instead of dividing by zero.
        auto share = [&](double part) { return parts > 0 ? delta * part / parts : delta / count; };
        if (flexLead) outStart += share(start);
        if (flexSize) outLength += share(length);
    };
    for (auto& v : subviews_) {
        unsigned m = v->autoresizingMask;
        if (!m) continue;
        Rect f = v->frame();
        Rect n = f;
        axis(f.x, f.width, oldSize.width, newSize.width, m & Autoresize::FlexibleLeftMargin,
             m & Autoresize::FlexibleWidth, m & Autoresize::FlexibleRightMargin, n.x, n.width);
        axis(f.y, f.height, oldSize.height, newSize.height, m & Autoresize::FlexibleTopMargin,
             m & Autoresize::FlexibleHeight, m & Autoresize::FlexibleBottomMargin, n.y, n.height);
        // Goes through the child's own resizing, so its subviews autoresize in turn.
        v->setFrame(n);
    }
}

// ---- Hierarchy ----

std::shared_ptr<View> View::superview() const {
    // Null also while the superview has no shared owner yet, as when it adds subviews in its
    // constructor.
    return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

bool View::isDescendantOf(const View* view) const {
    // The walk starts at the view itself, so a view counts as its own descendant; insertSubview
    // relies on this to refuse adding a view to itself.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || isDescendantOf(view.get())) return;
    bool sameParent = view->superview_ == this;
    // Has to be read before detach cuts the view off from its old tree.
    const Window* before = sameParent ? nullptr : view->windowAbove();
    if (sameParent) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing shifted the later views down by one. In [A, B, C], moving A to index 2 leaves
        // [B, C] and inserts at 1, giving [B, A, C]: still just before C.
        if (index > old) --index;
    } else if (view->superview_) {
        view->superview_->detach(view.get());
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(index), view);
    // A reorder under the same parent calls no hooks and asks for no layout.
    if (sameParent) return;
    view->superview_ = this;
    didAddSubview(view.get());
    view->didMoveToSuperview();
    // Only a tree that changes windows hears of it: building a tree off
    // screen, or moving one within its window, walks nothing.
    if (const Window* now = view->windowAbove(); now != before) view->moveToWindow(now);
    setNeedsLayout();
    // A new view already waits for layout, but its mark couldn't reach these ancestors before it
    // was attached. This also works while this view is in layoutSubviews, where its own
    // setNeedsLayout is ignored: the mark for subviews is still set, and the running pass lays the
    // new one out.
    view->setNeedsLayout();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(std::move(view));
    std::size_t i = std::size_t(it - subviews_.begin());
    insertSubview(std::move(view), i);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(std::move(view));
    std::size_t i = std::size_t(it - subviews_.begin());
    // With [A, B, C], putting C above A gives index 1, and as C came from further on no shift is
    // needed: [A, C, B].
    insertSubview(std::move(view), i + 1);
}

void View::detach(View* child) {
    // The hook runs while the child is still listed, and the search comes after it because the
    // hook may change the list.
    willRemoveSubview(child);
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == child; });
    if (it == subviews_.end()) return;
    auto keep = *it;  // the child may be owned only by this list
    subviews_.erase(it);
    child->superview_ = nullptr;
    setNeedsLayout();
}

void View::removeFromSuperview() {
    if (!superview_) return;
    // The superview may hold the last reference, and detaching would then destroy this view in the
    // middle of the call.
    auto keep = weak_from_this().lock();
    // A field that leaves the screen stops editing.
    if (auto fr = state().firstResponder.lock(); fr && fr->isDescendantOf(this)) {
        // Lets an override of resignFirstResponder know that it can't keep editing; the view
        // leaves whatever the answer is.
        state().forcing = true;
        fr->resignFirstResponder();
        state().forcing = false;
    }
    const Window* before = windowAbove();
    superview_->detach(this);
    didMoveToSuperview();
    // Asked again rather than taken as null, since didMoveToSuperview may have put the view
    // somewhere else already.
    if (const Window* now = windowAbove(); now != before) moveToWindow(now);
}

void View::removeAllSubviews() {
    // Each removal changes the list, so the loop walks a copy.
    auto copy = subviews_;
    for (auto& v : copy) v->removeFromSuperview();
}

void View::moveToWindow(const Window* window) {
    // A view that already knows (told by a move made in a callback below)
    // ends the walk there.
    if (heardWindow_ == window) return;
    // Set before the callback, so that a move made inside it compares against the new window.
    heardWindow_ = window;
    didMoveToWindow();
    // The list is not copied: a callback that changes it starts the scan
    // over, and the subviews already told are passed over.  The walk stops
    // if a callback took this view to another window: that move told them.
    for (std::size_t i = 0; i < subviews_.size() && heardWindow_ == window;) {
        View* child = subviews_[i].get();
        if (child->heardWindow_ == window) {
            ++i;
            continue;
        }
        const std::shared_ptr<View> keep = subviews_[i];  // a callback may let go of it
        child->moveToWindow(window);
        // If telling B at index 1 of [A, B, C] removes A, index 1 now holds C, so the scan
        // restarts, skips B and tells C. Holding the child keeps its address from being reused by
        // another view before this comparison.
        i = i < subviews_.size() && subviews_[i].get() == child ? i + 1 : 0;
    }
}

void View::forgetWindow() {
    if (!heardWindow_) return;
    // Clears without calling didMoveToWindow, as ~View relies on this. A stale pointer could match
    // a later window at the same address, and the view would then never hear of it.
    heardWindow_ = nullptr;
    for (auto& s : subviews_) s->forgetWindow();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // The last subview is the front one. Rotating keeps the others in order: B of [A, B, C, D]
    // gives [A, C, D, B].
    std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
}

const Window* View::windowAbove() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // Works on plain pointers, so unlike window() it also finds a window that has no shared owner
    // at the moment.
    return dynamic_cast<const Window*>(v);
}

std::shared_ptr<Window> View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    auto top = const_cast<View*>(v)->weak_from_this().lock();
    return std::dynamic_pointer_cast<Window>(top);
}

std::shared_ptr<View> View::viewWithTag(int t) {
    // Tags start at 0, so looking for 0 finds the first untagged view, often this one.
    if (tag == t) return weak_from_this().lock();
    for (auto& s : subviews_) {
        if (auto found = s->viewWithTag(t)) return found;
    }
    return nullptr;
}

// ---- Layout ----

void View::setNeedsLayout() {
    if (inLayout_) return;  // changes a view makes while laying itself out
    needsLayout_ = true;
    View* top = this;
    while (top->superview_) {
        top = top->superview_;
        // Ancestors are marked only as having a waiting subview: a pass finds its way down through
        // them without running their own layoutSubviews.
        top->subviewNeedsLayout_ = true;
    }
    top->requestLayoutPass();
}

void View::layoutIfNeeded() {
    if (!needsLayout_ && !subviewNeedsLayout_) return;
    // The controller's hooks or layoutSubviews may drop the last other reference to this view.
    auto keep = weak_from_this().lock();
    if (needsLayout_) {
        needsLayout_ = false;
        inLayout_ = true;
        if (controller_) controller_->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller_) controller_->viewDidLayoutSubviews();
        inLayout_ = false;
    }
    // Checked only after this view's own layout, so subviews resized by it are laid out in the
    // same call.
    if (!subviewNeedsLayout_) return;
    // Cleared before the walk, so that marks made during it last until the next pass.
    subviewNeedsLayout_ = false;
    // Only the subviews that wait, as they stand now (not copied whole): a
    // view beside them marked meanwhile marks this view again, for the next
    // pass.
    std::vector<std::shared_ptr<View>> waiting;
    for (auto& s : subviews_) {
        if (s->needsLayout_ || s->subviewNeedsLayout_) waiting.push_back(s);
    }
    for (auto& s : waiting) s->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return size_; }

void View::sizeToFit() {
    Size s = sizeThatFits(size_);
    Rect f = frame();
    // Keeps the top left corner, not the centre: with a centred anchor, a view at x 10 shrinking
    // from 100 to 60 wide moves its centre from 60 to 40.
    setFrame({f.x, f.y, s.width, s.height});
}

// ---- Coordinates ----

Point View::toSuperview(Point p) const {
    Point a = layer_.anchorPoint;
    // Takes the point relative to the anchor, less the scroll. With size 100 x 40, a centred
    // anchor, bounds origin (0, 30) and centre (50, 20), the point (10, 50) becomes (-40, 0) and
    // ends at (10, 20).
    Point local{p.x - boundsOrigin_.x - size_.width * a.x, p.y - boundsOrigin_.y - size_.height * a.y};
    Point t = transform_.isIdentity() ? local : transform_.apply(local);
    return t + center_;
}

Point View::fromSuperview(Point q) const {
    Point a = layer_.anchorPoint;
    Point d = q - center_;
    // Undoes toSuperview in reverse order: centre first, then the transform, then anchor and
    // scroll.
    Point local = transform_.isIdentity() ? d : transform_.inverted().apply(d);
    return {local.x + boundsOrigin_.x + size_.width * a.x, local.y + boundsOrigin_.y + size_.height * a.y};
}

Point View::toRoot(Point p) const {
    // The top view's own coordinates are the root space (a window's are the screen's).
    for (const View* v = this; v->superview_; v = v->superview_) p = v->toSuperview(p);
    return p;
}

Point View::fromRoot(Point q) const {
    if (!superview_) return q;
    // The recursion reaches the top first, so the point is converted downwards one level at a
    // time.
    return fromSuperview(superview_->fromRoot(q));
}

Point View::convertPoint(Point p, const View* to) const {
    // The views need not be related: the point goes up to the top and down again, with both top
    // views taken to share one space.
    Point r = toRoot(p);
    return to ? to->fromRoot(r) : r;
}

Point View::convertPointFrom(Point p, const View* from) const {
    Point r = from ? from->toRoot(p) : p;
    return fromRoot(r);
}

Rect View::convertRect(const Rect& r, const View* to) const {
    // A rotation can make any corner the outermost, so all four are converted and the result is
    // the upright box around them. A 100 x 20 view turned a quarter gives 20 x 100.
    Point c[4] = {convertPoint({r.x, r.y}, to), convertPoint({r.maxX(), r.y}, to), convertPoint({r.x, r.maxY()}, to),
                  convertPoint({r.maxX(), r.maxY()}, to)};
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    if (from) return from->convertRect(r, this);
    // Without a source view the rectangle is already in root coordinates, so its corners come
    // straight down from there.
    Point c[4] = {convertPointFrom({r.x, r.y}, nullptr), convertPointFrom({r.maxX(), r.y}, nullptr),
                  convertPointFrom({r.x, r.maxY()}, nullptr), convertPointFrom({r.maxX(), r.maxY()}, nullptr)};
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- Touches ----

std::shared_ptr<View> View::hitTest(Point p) {
    if (hidden || !userInteractionEnabled || alpha < 0.01 || carriedWithoutTouches()) return nullptr;
    // A miss here rules out the subviews too, even where they stick out of this view.
    if (!pointInside(p)) return nullptr;
    auto copy = subviews_;
    // Backwards, because later subviews lie in front and get the touch first.
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->fromSuperview(p))) return hit;
    }
    return weak_from_this().lock();
}

bool View::isVisible() const {
    for (const View* v = this; v; v = v->superview_) {
        // Each alpha is tested by itself, not multiplied: 0.05 inside 0.05 still counts as
        // visible.
        if (v->hidden || v->alpha < 0.01) return false;
    }
    return true;
}

// ---- First responder ----

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto current = state().firstResponder.lock();
    if (current.get() == this) return true;
    if (current) {
        // Tells resignFirstResponder to leave the input area up, so the keyboard doesn't go away
        // between two fields.
        state().handingOff = true;
        bool resigned = current->resignFirstResponder();
        state().handingOff = false;
        if (!resigned) return false;
    }
    state().firstResponder = weak_from_this();
    if (showsKeyboard() || editingAccessoryView()) {
        InputArea::responderBegan(*this);
    } else {
        // The hand-off above kept the input area open, so a new responder without keys or
        // accessory has to close it here.
        InputArea::responderEnded();
    }
    return true;
}

void View::reloadInputViews() {
    if (isFirstResponder()) InputArea::reload(*this);
}

bool View::resignFirstResponder() {
    if (state().firstResponder.lock().get() != this) return true;
    // Cleared before the input area is told, so nothing asked from there still finds this view
    // editing.
    state().firstResponder.reset();
    if (!state().handingOff) InputArea::responderEnded();
    return true;
}

bool View::isFirstResponder() const { return state().firstResponder.lock().get() == this; }

std::shared_ptr<View> View::firstResponder() { return state().firstResponder.lock(); }

void View::endEditingEverywhere() {
    state().firstResponder.reset();
    state().handingOff = false;
    state().forcing = false;
}

bool View::endEditing(bool force) {
    auto fr = state().firstResponder.lock();
    // With nobody editing in this subtree there is nothing to refuse, which counts as success.
    if (!fr || !fr->isDescendantOf(this)) return true;
    state().forcing = force;
    bool ok = fr->resignFirstResponder();
    state().forcing = false;
    return ok;
}

bool View::isHandingOffFirstResponder() { return state().handingOff; }
bool View::isForcingEndEditing() { return state().forcing; }

// ---- Gestures ----

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> g) {
    if (!g || std::find(gestures_.begin(), gestures_.end(), g) != gestures_.end()) return;
    // Leaves its old view before attaching here: done afterwards, the removal's attach(nullptr)
    // would undo the new attachment.
    if (g->view_ && g->view_ != this) g->view_->removeGestureRecognizer(g);
    g->attach(this);
    gestures_.push_back(std::move(g));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    auto it = std::find(gestures_.begin(), gestures_.end(), g);
    if (it == gestures_.end()) return;
    (*it)->attach(nullptr);
    gestures_.erase(it);
}

// ---- Animation ----

void View::animate(double duration, std::function<void()> animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOption::None, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, std::function<void()> animations,
                   std::function<void(bool)> completion) {
    if (animations) recordAnimations(duration, delay, options, animations);
    if (options & AnimationOption::Repeat) return;  // runs until removed
    if (auto* hold = AnimationHold::capturing()) {
        // A capturing hold takes over the time and the completion, so nothing is scheduled on the
        // run loop and animationsInFlight doesn't count it.
        hold->adopt(std::max(0.0, delay) + std::max(0.0, duration), std::move(completion));
        return;
    }
    // Scheduled even without a completion, so that the animation still counts as in flight.
    // Negative times count as zero: a delay of -0.2 with a duration of 0.3 waits 0.3.
    auto id = RunLoop::main().schedule(std::max(0.0, delay) + std::max(0.0, duration),
                                       [completion = std::move(completion)] {
                                           if (completion) completion(true);
                                       });
    state().animations.push_back(id);
}

void View::animateSpring(double duration, double delay, double, double, unsigned options,
                         std::function<void()> animations, std::function<void(bool)> completion) {
    animate(duration, delay, options, std::move(animations), std::move(completion));
}

void View::transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                      std::function<void()> animations, std::function<void(bool)> completion) {
    if (view) {
        LayerAnimation record;
        record.keyPath = "contents";
        record.duration = duration;
        // The transition is a number in three bits, not a set of flags: cross-dissolve is 5 and
        // flip from bottom is 7, which contains the bits of 5, so the whole field is compared.
        const bool dissolves = (options & (7u << 20)) == AnimationOption::TransitionCrossDissolve;
        record.description = dissolves ? "crossDissolve" : "transition";
        if (dissolves && duration > 0) {
            // Taken before the block runs, while the view still shows its old content.
            record.outgoing = outgoingPicture(*view);
            // Seen whole however long the new content takes to be drawn.
            record.beginsWhenDrawn = true;
        }
        view->layer().addAnimation("transition", std::move(record));
        // The dissolve shows the change: the new content is there at once, not animated.
        if (dissolves && duration > 0 && animations) {
            animations();
            // Emptied so that the call below doesn't run the block again but only times the
            // completion.
            animations = nullptr;
        }
    }
    // Repeat is removed because with it the completion would never run.
    animate(duration, 0, options & ~unsigned(AnimationOption::Repeat), std::move(animations), std::move(completion));
}

ImagePtr View::outgoingPicture(const View& view) {
    // While the app launches nobody has seen its screens yet.
    if (!view.isVisible() || !view.window() || Application::isLaunching()) return nullptr;
    return ViewSnapshot::ofView(view, Screen::main().scale);
}

int View::animationsInFlight() {
    auto& loop = RunLoop::main();
    // Ids stay listed after their completions have run; they are weeded out here, before counting.
    state().animations.erase(std::remove_if(state().animations.begin(), state().animations.end(),
                                      [&](TimerId id) { return !loop.isScheduled(id); }),
                       state().animations.end());
    return int(state().animations.size());
}

}  // namespace kit
