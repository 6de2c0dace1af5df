#pragma once
// A control: enabled, selected and highlighted states, and target-actions
// per control event.  A target is a std::function identified by an owner
// token so it can be removed; with a shared_ptr owner it is skipped once the
// owner is gone.  sendActions(events) runs the targets, as a touch would.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

struct ControlState {
    enum : unsigned { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };
};

struct ControlEvent {
    enum : unsigned {
        TouchDown = 1 << 0,
        TouchDownRepeat = 1 << 1,
        TouchDragInside = 1 << 2,
        TouchDragOutside = 1 << 3,
        TouchDragEnter = 1 << 4,
        TouchDragExit = 1 << 5,
        TouchUpInside = 1 << 6,
        TouchUpOutside = 1 << 7,
        TouchCancel = 1 << 8,
        ValueChanged = 1 << 12,
        EditingDidBegin = 1 << 16,
        EditingChanged = 1 << 17,
        EditingDidEnd = 1 << 18,
        EditingDidEndOnExit = 1 << 19,
        AllTouchEvents = 0x0FFF,
        AllEditingEvents = 0xF0000,
        AllEvents = 0xFFFFFFFF,
    };
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using PlainAction = std::function<void()>;

    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}
    std::string_view className() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    // ControlState bits.
    unsigned state() const;
    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::Center;

    void addTarget(const void* owner, unsigned events, Action action);
    void addTarget(const void* owner, unsigned events, PlainAction action);
    template <class T>
    void addTarget(const std::shared_ptr<T>& owner, unsigned events, Action action) {
        add({owner.get(), std::weak_ptr<const void>(owner), true, events, std::move(action)});
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& owner, unsigned events, PlainAction action) {
        add({owner.get(), std::weak_ptr<const void>(owner), true, events, wrap(std::move(action))});
    }
    // Removes the owner's targets for these events (every owner's for nullptr).
    void removeTarget(const void* owner, unsigned events = ControlEvent::AllEvents);
    std::size_t actionCount(unsigned events) const;
    bool hasActions(unsigned events) const { return actionCount(events) > 0; }
    // Runs every target registered for any of the events, in the order added.
    void sendActions(unsigned events);

    // A person's tap: touch down, highlight, touch up inside.  Nothing happens
    // (and false is returned) when the control is disabled, hidden or not
    // interactive.  A finger already down on the control (touchBegan) lifts.
    virtual bool userTap();

    // A finger on the control as it happens (a tap runs it all at once).
    // Down: highlighted, touch down; false, and nothing, when the control
    // takes no touches.  Each move: drag enter or exit as the finger crosses
    // the edge (the highlight follows), then drag inside or outside.  The
    // lift: touch up inside or outside.  Cancelled: touch cancel.
    virtual bool touchBegan();
    void touchMoved(bool inside);
    virtual void touchEnded(bool inside);
    void touchCancelled();
    // The touch ends with no event of its own: what answered the tap (an
    // alert for its button, the control's own recognizer) spoke for it.
    void touchReleased();
    bool isTouched() const { return touched_; }
    bool isTouchInside() const { return touched_ && touchInside_; }

protected:
    // Called after enabled, selected or highlighted changes.
    virtual void stateChanged() {}

private:
    struct Target {
        const void* owner;
        std::weak_ptr<const void> guard;
        bool guarded;
        unsigned events;
        Action action;
    };
    static Action wrap(PlainAction a) {
        return [a = std::move(a)](Control&) {
            if (a) a();
        };
    }
    void add(Target t);
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool touched_ = false;
    bool touchInside_ = false;
};

}  // namespace kit
