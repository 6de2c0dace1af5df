#pragma once
// Acts as a person on the client's screens, headless: boots a window of a
// chosen screen size with a root controller, finds what is shown, taps,
// types, drags, picks rows, answers alerts, goes back, moves the clock and
// prints the screen as text.  Every action goes through the views' own
// user-facing entry points (target-actions, gestures, delegates), and only
// reaches what a person could: visible views on the top-most screen or
// alert.  An action aimed at a view (found by its text, or given) first lets
// a screen change under way end, as a person aims at a screen at rest; a tap
// at a point or a finger down on the window does not wait, and acts nowhere
// while the screen changes.  Actions return false when nothing could be
// done; lastError() then says why and shows the screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/testing/Query.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/IndexPath.h"

namespace kit {
class AlertBase;
class CollectionView;
class LiveTouch;
class PanGestureRecognizer;
class PickerView;
class Slider;
class ScrollView;
class TableView;
class View;
class ViewController;
class Window;
}  // namespace kit

namespace kit::testing {

class ScreenScope;

class Driver {
public:
    // When the window comes up: at once, or when the app launched on it
    // makes it key and visible, as a launching app's window does (so a root
    // the app puts its first screen over is neither laid out nor shown).
    enum class Showing { Now, ByTheApp };

    // Sets the main screen's size, makes a key window of that size with the
    // root controller and shows it.  Booting starts clean: no other window,
    // alert, HUD or keyboard is up.
    explicit Driver(std::shared_ptr<ViewController> root, Size screen = {375, 667}, Showing showing = Showing::Now);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    const std::shared_ptr<Window>& window() const { return window_; }
    // The top-most controller a person sees (presented, selected tab, top of stack).
    std::shared_ptr<ViewController> visibleController() const;
    template <class T>
    std::shared_ptr<T> visibleController() const {
        return std::dynamic_pointer_cast<T>(visibleController());
    }

    // ---- Finding ----
    // Matches on the top-most layers first, then in subview order.
    std::shared_ptr<View> find(const Query& q) const;
    std::vector<std::shared_ptr<View>> findAll(const Query& q) const;
    template <class T>
    std::shared_ptr<T> find(const Query& q) const {
        for (auto& v : findAll(q)) {
            if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
        }
        return nullptr;
    }
    // Visible views passing a test, in the same order.
    std::vector<std::shared_ptr<View>> findIf(const std::function<bool(View&)>& pred, bool includeHidden = false) const;
    // The first visible view of a type.
    template <class T>
    std::shared_ptr<T> first() const {
        auto all = findIf([](View& v) { return dynamic_cast<T*>(&v) != nullptr; });
        return all.empty() ? nullptr : std::dynamic_pointer_cast<T>(all.front());
    }
    // A visible view shows exactly this text (or contains it).
    bool sees(const std::string& text) const { return find(Query::text(text)) != nullptr; }
    bool seesContaining(const std::string& part) const { return find(Query::textContaining(part)) != nullptr; }
    bool canSee(const View& view) const;
    // Seen, on a layer a touch reaches, and not carried by an animation that
    // takes touches away: every way the driver touches a view asks this.
    bool canTouch(const View& view) const;

    // ---- Touch ----
    // Taps the first matching view a touch reaches, as a finger at its
    // centre would: whatever lies on top there (a transparent button over a
    // label) takes the tap.  What takes it answers as follows: a control (its own tap
    // gesture, else its touch-up-inside), else a tap gesture on the view or an
    // ancestor, else the row of a table cell.  A control, editable text or row
    // shares the tap with the nearest ancestor's tap gesture that does not
    // cancel touches in view, which acts first.  A view inside a view that
    // takes no touches passes the tap to the nearest ancestor that does.
    // With no view showing the text, a link of a visible web page with that text.
    bool tap(const std::string& text);
    bool tap(const Query& q);
    bool tap(const std::shared_ptr<View>& view);
    // A tap at a point of the window, on whatever is there (dimmed backdrops).
    bool tapAt(Point inWindow);
    // A tap on the first occurrence of `part` in the first visible label
    // showing it: the label's highlight or link there answers (see Label).
    bool tapSubstring(const std::string& part);
    // A finger held still on the view for the press's time on the clock, then
    // lifted, as on the window: the long-press recognizer on the view, or on
    // its nearest ancestor that has one, recognizes.  The finger lands on the
    // view's visible middle, or where nothing inside it that has a long press
    // of its own (a text offering to copy) is under it.
    bool longPress(const std::string& text) { return longPress(Query::text(text)); }
    bool longPress(const Query& q);
    bool longPress(const std::shared_ptr<View>& view);
    // Two quick taps on the view: the double-tap recognizer on it or its
    // nearest ancestor that has one.
    bool doubleTap(const std::shared_ptr<View>& view);

    // ---- Holding a control: a finger that stays down ----
    // The finger goes down on the control (touch down, highlighted) and stays.
    bool touchDown(const std::string& text) { return touchDown(Query::text(text)); }
    bool touchDown(const Query& q);
    bool touchDown(const std::shared_ptr<View>& view);
    // The held finger slides off the control (drag exit) or back over it (drag enter).
    bool dragOutside();
    bool dragInside();
    // The held finger lifts: touch up inside or outside, where it is now.
    bool lift();
    // The system takes the touch away (touch cancel).
    bool cancelTouch();

    // ---- A finger dragged as on the window ----
    // The finger goes down on the view (where a press of it lands), moves by
    // `translation` in `steps` moves a twentieth of a second apart on the
    // clock, and lifts.  The window's own routing decides what the drag
    // moves: a thumb's or a panel's pan, a pager, a list.
    static constexpr double kFingerStepSeconds = 0.05;
    bool dragFinger(const std::shared_ptr<View>& view, Point translation, int steps = 4);
    bool dragFingerAt(Point inWindow, Point translation, int steps = 4);
    // The same finger held: down, moved on by a distance, lifted.
    bool fingerDown(Point inWindow);
    bool fingerMove(Point by);
    bool fingerLift();
    // Where a finger pressing the view lands (window points), or nothing
    // when it cannot be reached.
    std::optional<Point> fingerPoint(const std::shared_ptr<View>& view) const;

    // ---- Typing (the field becomes first responder with a tap first) ----
    // One character at a time, each a change the delegate may refuse (a
    // refused character is simply not there, as on a phone).  False when the
    // field cannot be edited.
    bool type(const Query& field, const std::string& text);
    bool type(const std::shared_ptr<View>& field, const std::string& text);
    // Into whatever is being edited now.
    bool type(const std::string& text);
    // The whole text as one change, as a paste or a word from an input method.
    bool paste(const std::shared_ptr<View>& field, const std::string& text);
    bool deleteBackward(const std::shared_ptr<View>& field, int times = 1);
    // An input method composing: each step of its unfinished text (as the
    // pinyin grows, one step per key) is marked text; `commit` then puts the
    // chosen text in its place.
    bool compose(const std::shared_ptr<View>& field, const std::vector<std::string>& steps);
    bool commit(const std::shared_ptr<View>& field, const std::string& chosen);
    // Selects everything and deletes it as one change.
    bool clearText(const std::shared_ptr<View>& field);
    // The return key of the field being edited (or of the given field).
    bool pressReturn();
    bool pressReturn(const std::shared_ptr<View>& field);
    // A tap outside the fields: editing ends if the delegate lets it.
    bool dismissKeyboard();
    std::shared_ptr<View> editingView() const;

    // ---- Scrolling ----
    // The first visible scroll view (tables and collections included, text views not).
    std::shared_ptr<ScrollView> scrollView() const;
    // The innermost scroll view under a point of the window whose content
    // can move along the axis (a pager under a list moves only sideways).
    std::shared_ptr<ScrollView> scrollViewAt(Point inWindow, bool vertical) const;
    // The finger moves by `translation` (the content moves the other way) in
    // `steps` moves, then lifts.
    bool drag(const std::shared_ptr<ScrollView>& scroll, Point translation, int steps = 4);
    // The same drag as a flick: after the lift the content coasts `coast`
    // further on the clock over `seconds` (advance the clock to see it).
    bool fling(const std::shared_ptr<ScrollView>& scroll, Point translation, Point coast, double seconds = 0.5);
    // Swipes up a screenful at a time until the end shows; overscroll pulls
    // that far past the end before letting go (a load-more pull).
    bool scrollToBottom(const std::shared_ptr<ScrollView>& scroll, double overscroll = 0);
    bool scrollToTop(const std::shared_ptr<ScrollView>& scroll);
    // Pulls down from the top by `distance` and lets go (a refresh pull).
    bool pullDown(const std::shared_ptr<ScrollView>& scroll, double distance);

    // ---- Tables ----
    // The row is scrolled into view and tapped through the table's delegate.
    bool selectRow(const std::shared_ptr<TableView>& table, const IndexPath& ip);
    // In the first visible table.
    bool selectRow(int row, int section = 0);

    // ---- Collections ----
    // Through the collection's delegate (the item is scrolled into view).
    bool selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& ip);
    bool selectItem(int item, int section = 0);

    // ---- Other controls (switches toggle with tap) ----
    // The segment with this title on a visible segmented control.
    bool chooseSegment(const std::string& title);
    bool slide(const std::shared_ptr<Slider>& slider, double value);
    // A thumb of a slider drawn by the app itself (any view that follows a
    // finger), dragged sideways by a distance through the window's routing.
    bool slide(const std::shared_ptr<View>& thumb, double byPoints) { return dragFinger(thumb, {byPoints, 0}); }
    // Turns a wheel of the picker to a row, as a finger would: the picker's
    // delegate hears of it.
    bool pickRow(const std::shared_ptr<PickerView>& picker, int row, int component);
    // Turns a wheel of the first visible picker to the row with this title
    // (the first wheel that has one).
    bool pick(const std::string& title);
    // Turns the first visible date picker to a day ("yyyy-MM-dd", local time).
    bool pickDate(const std::string& day);
    // Drags the thumb of the first visible slider to a value ("42", or "50%"
    // of its range); values out of range stop at the ends.
    bool slide(const std::string& value);

    // ---- Alerts and action sheets ----
    // The alert or sheet on top, or nullptr.
    std::shared_ptr<AlertBase> alert() const;
    bool answerAlert(const std::string& buttonTitle);

    // ---- Web pages ----
    // A person follows a link on the first visible web page.
    bool followLink(const std::string& url);
    // A tap on the middle of the shown part of a page link with this text
    // (exactly, else containing it); one out of sight is scrolled to first.
    bool tapLink(const std::string& text);
    // The same for a page picture, by its alternative text.
    bool tapPicture(const std::string& text);

    // ---- Navigation ----
    // The window's Escape (see BackNavigation): what lies on top of the
    // screen closes first, else the screen goes back.  False, saying why,
    // when what lies on top holds the screens or there is nowhere to go.
    bool back();
    // A finger from the left edge of the screen, at mid height, moving
    // right by `distance` in `steps` moves, on the visible screen's edge pan.
    bool edgePan(double distance, int steps = 4);
    // The same finger held: it goes down at the edge and moves right by
    // `distance`, then moves on or lifts.
    bool edgePanHold(double distance);
    bool edgePanMove(double distance);
    bool edgePanLift();
    // Pushes onto the navigation controller of the visible screen (animated).
    bool push(std::shared_ptr<ViewController> vc, bool animated = true);

    // ---- Time ----
    // Runs what is due now: posted work, zero-delay timers, pending layout.
    void settle();
    // Moves the manual clock (firing timers and animation completions in
    // order); on a real clock, runs the loop for that long.
    void advance(double seconds);
    // Runs the loop until pred holds, waiting at most `seconds` of real time
    // (for real I/O such as the back end's replies).  A wait ends as soon as
    // pred holds, so the default bound is one that a machine many times slower
    // than a quiet one still meets.
    static constexpr double kRealWait = testing::kRealWait;
    bool waitUntil(const std::function<bool()>& pred, double seconds = kRealWait);
    bool waitForText(const std::string& text, double seconds = kRealWait);
    // Steps the clock until `busy` turns false (a list refreshing, a page's
    // replies): up to `rounds` steps of `step` seconds.  While I/O is under
    // way on the loop or a job on the background pool, the clock stands and
    // they are waited for in real time (kRealWait in all), with what they
    // hand back, so a slow reply never meets a clock that ran on without it.
    // Then `after` seconds more, so what the last reply started ends.  False
    // when still busy.
    struct IdlePace {
        double step = 0.2;
        int rounds = 12;
        double after = 0.5;
    };
    bool advanceUntilIdle(const std::function<bool()>& busy, IdlePace pace);
    bool advanceUntilIdle(const std::function<bool()>& busy) { return advanceUntilIdle(busy, IdlePace{}); }

    // ---- The screen as text ----
    std::string tree() const;
    // Why the last action did nothing, with the screen at that moment.
    const std::string& lastError() const { return lastError_; }

private:
    bool fail(const std::string& why) const;
    // Lets a screen change under way end and lays out: what an aimed action sees.
    void aim() const;
    // Aims, then whether a finger can reach the view (else fails saying so).
    bool reachable(const View& view) const;
    bool tapView(const std::shared_ptr<View>& view, const ScreenScope& scope, std::optional<Point> at = {});
    // What a finger at the point touches when it is not the view, inside it
    // or what the view hands its touches to: something on top of the view.
    std::shared_ptr<View> onTopOf(const View& view, Point at) const;
    // Where a finger aims at what the view shows: the middle of a label's
    // text as drawn, else of its visible part.
    Point textPoint(const View& view, const Rect& visible) const;
    // Where a long press on the view lands (window points), inside its visible part.
    Point pressPoint(const View& view, const Rect& visible) const;
    bool beginEditing(const std::shared_ptr<View>& field);
    // A page's link, or picture, by its text (alternative text), scrolled into sight if need be.
    bool tapPageNode(bool picture, const std::string& text);

    std::shared_ptr<Window> window_;
    mutable std::string lastError_;
    // The control a finger is holding.
    std::weak_ptr<View> held_;
    // The edge pan a finger is holding.
    std::weak_ptr<PanGestureRecognizer> heldPan_;
    // A finger down on the window, and where it is.
    std::unique_ptr<LiveTouch> finger_;
    Point fingerAt_;
};

}  // namespace kit::testing
