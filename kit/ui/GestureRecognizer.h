#pragma once
// Gesture recognizers attached to views.  They track no touches themselves:
// the window's live touches (LiveTouch) and the test driver fire them (fire(),
// or a pan's press, moves and lift), which moves the state through the
// stages a person's touch would and runs the targets.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {

class View;
class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool shouldBegin(GestureRecognizer&) { return true; }
    // touchedView is the deepest view under the touch.
    virtual bool shouldReceiveTouch(GestureRecognizer&, View* /*touchedView*/) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string_view className() const { return "GestureRecognizer"; }

    // owner identifies the target for removeTarget; with a shared_ptr owner
    // the action is skipped once the owner is gone.
    void addTarget(const void* owner, Action action);
    template <class T>
    void addTarget(const std::shared_ptr<T>& owner, Action action) {
        addTargetImpl(owner.get(), std::weak_ptr<const void>(owner), true, std::move(action));
    }
    void removeTarget(const void* owner);
    std::size_t targetCount() const { return targets_.size(); }

    State state() const { return state_; }
    bool enabled = true;
    bool cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate;
    // The view it is attached to (cleared when the view lets it go).
    View* view() const { return view_; }
    std::shared_ptr<View> viewPtr() const;
    // Where the touch is, in the given view's coordinates (the window's for nullptr).
    Point locationInView(const View* view) const;
    // This recognizer then recognizes only after `other` has failed: a
    // touch is held for failureWait seconds on the clock and dropped if
    // `other` recognizes in that time (a single tap waiting out a double tap).
    void requireToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_.push_back(other); }
    static constexpr double failureWait = 0.3;

    // Runs the recognition a person's touch would cause at a point in the
    // attached view (its center by default).  Returns false when it cannot
    // begin (disabled, detached, or the delegate says no).
    bool fire();
    bool fireAt(Point pointInView);

protected:
    bool canBegin(Point pointInView);
    void setState(State s);
    virtual void recognize() { setState(State::Ended); }
    Point location_;  // window coordinates

private:
    friend class View;
    void attach(View* v) { view_ = v; }
    struct Target {
        const void* owner;
        std::weak_ptr<const void> guard;
        bool guarded;
        Action action;
    };
    void addTargetImpl(const void* owner, std::weak_ptr<const void> guard, bool guarded, Action action);
    State state_ = State::Possible;
    View* view_ = nullptr;
    std::vector<Target> targets_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    unsigned recognitions_ = 0;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string_view className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string_view className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration = 0.5;
    // Began, then Ended.
    void recognize() override;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
    using GestureRecognizer::GestureRecognizer;
    std::string_view className() const override { return "SwipeGestureRecognizer"; }
    unsigned direction = Right;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string_view className() const override { return "PanGestureRecognizer"; }
    // Translation since the pan began, in the attached view's coordinates.
    Point translationInView(const View* = nullptr) const { return translation_; }
    void setTranslation(Point t, const View* = nullptr) { translation_ = t; }
    Point velocityInView(const View* = nullptr) const { return velocity_; }
    // Began at the start point, Changed in `steps` equal moves, then Ended.
    bool drag(Point startInView, Point translation, int steps = 4, double seconds = 0.3);
    // A finger that stays down: it goes down at the start point and makes
    // its first move (Began, Changed), moves on by `moveBy` (Changed) and
    // lifts with `lift` at a speed in points per second (Ended).  press is
    // false when the pan cannot begin.
    bool press(Point startInView, Point firstMove);
    void moveBy(Point delta);
    void lift(Point velocity = {});
    bool isHeld() const { return held_; }
    void recognize() override;

private:
    Point translation_;
    Point velocity_;
    bool held_ = false;
};

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string_view className() const override { return "PinchGestureRecognizer"; }
    double scale = 1;
    // Began, Changed to the final scale, Ended.
    bool pinch(double toScale);
};

}  // namespace kit
