/*
 * Plays a person's finger and keyboard on a kit screen, so that tests act on what is shown and can
 * read why an action failed. An action typically finds its target, checks that a finger could get
 * there, hands the act to TapDispatch, TextEntry or the view's own user methods, and then settles,
 * which gives the main loop a turn and lays the window out. Reasons for failure go through fail,
 * which keeps them with a print of the screen. Windows, alerts, the keyboard and toasts are shared
 * state that the constructor resets, so two Drivers alive at once would disturb each other.
 */
#include "kit/testing/Driver.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/testing/ScreenScope.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/BackNavigation.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Control.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "kit/testing/WebPageQuery.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace kit::testing {

// The shared state is reset before the new window exists, and the screen gets its size before the
// root controller is set, so that code run by the root already reads the right size. With
// Showing::ByTheApp the window is left unshown and unsettled, for the app to bring up.
Driver::Driver(std::shared_ptr<ViewController> root, Size screen, Showing showing) {
    Window::resetAll();
    AlertBase::resetAll();
    ProgressHUD::reset();
    Keyboard::reset();
    Toast::reset();
    Screen::main().width = screen.width;
    Screen::main().height = screen.height;
    window_ = std::make_shared<Window>(Rect{0, 0, screen.width, screen.height});
    window_->setRootViewController(std::move(root));
    if (showing == Showing::ByTheApp) return;
    window_->makeKeyAndVisible();
    settle();
}

// The order matters: the finger is let go and editing ended while the controller's views are still
// in the window; only then is the root taken out.
Driver::~Driver() {
    finger_.reset();
    window_->endEditing(true);
    AlertBase::resetAll();
    window_->setRootViewController(nullptr);
}

std::shared_ptr<ViewController> Driver::visibleController() const { return window_->visibleViewController(); }

// ---- Finding ----

std::vector<std::shared_ptr<View>> Driver::findIf(const std::function<bool(View&)>& pred, bool includeHidden) const {
    window_->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> out;
    // A view that no shared_ptr owns cannot be handed out, so it is left out even when the
    // predicate accepts it.
    auto take = [&](View& v) {
        if (pred(v)) {
            if (auto p = v.weak_from_this().lock()) out.push_back(p);
        }
    };
    if (includeHidden) {
        // Looks at a parent before its children, and at later siblings before earlier ones.
        // Nothing is filtered by visibility here, so hidden and clipped views are found too.
        std::function<void(View&)> all = [&](View& v) {
            take(v);
            auto children = v.subviews();
            for (auto it = children.rbegin(); it != children.rend(); ++it) all(**it);
        };
        auto layers = window_->subviews();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) all(**it);
        return out;
    }
    ScreenScope scope(window_);
    // Both lists are taken from their end, overlays before content, so that find, which returns
    // the first match, prefers a view in an overlay to one on the page.
    std::vector<std::shared_ptr<View>> layers(scope.overlays().rbegin(), scope.overlays().rend());
    layers.insert(layers.end(), scope.content().rbegin(), scope.content().rend());
    for (auto& layer : layers) {
        scope.walk(layer, [&](View& v, int, const Rect& visible) {
            if (!visible.isEmpty()) take(v);
        });
    }
    return out;
}

std::vector<std::shared_ptr<View>> Driver::findAll(const Query& q) const {
    return findIf([&](View& v) { return q.matches(v); }, q.includesHidden());
}

std::shared_ptr<View> Driver::find(const Query& q) const {
    auto all = findAll(q);
    return all.empty() ? nullptr : all.front();
}

bool Driver::canSee(const View& view) const {
    window_->layoutIfNeeded();
    return ScreenScope(window_).canSee(view);
}

bool Driver::canTouch(const View& view) const {
    window_->layoutIfNeeded();
    return ScreenScope(window_).canTouch(view);
}

// Unlike settle, this also brings a running transition to its end. Callers have to do it before
// they measure, or the points would belong to a screen still moving.
void Driver::aim() const {
    // A person aims at what the screen shows once it rests, as it would be
    // by then: a screen change under way ends first (no touch acts during it).
    ViewController::finishTransitions();
    window_->layoutIfNeeded();
}

// carriedAway only chooses the wording; canTouch alone decides the result.
bool Driver::reachable(const View& view) const {
    aim();
    if (canTouch(view)) return true;
    const bool moving = TapDispatch::carriedAway(view);
    return fail(std::string(moving ? "an animation carries " : "a finger cannot reach ") + ScreenTree::describe(view) +
                (moving ? ", which takes no touches until it rests" : ""));
}

// Returns false in every case, so that callers can write "return ok || fail(...)". Each call
// replaces the former reason, and the tree printed is that of the moment of failure.
bool Driver::fail(const std::string& why) const {
    lastError_ = why + "\n" + tree();
    return false;
}

// ---- Touch ----

bool Driver::tap(const std::string& text) {
    // Views come first; a link in a web page is tried only when no visible view has the text. If
    // that fails too, the call below runs and its message replaces the link's.
    if (!find(Query::text(text)) && tapLink(text)) return true;
    return tap(Query::text(text));
}

// Tries the matches in order until one answers, so a label that ignores taps does not hide a
// button with the same text further on. The first obstacle met is kept in covered and explains the
// failure if no match answers.
bool Driver::tap(const Query& q) {
    aim();
    auto matches = findAll(q);
    if (matches.empty()) return fail("nothing visible with " + q.describe());
    ScreenScope scope(window_);
    std::string covered;
    for (auto& v : matches) {
        if (!scope.canTouch(*v)) {
            if (covered.empty() && TapDispatch::carriedAway(*v)) {
                covered = " (an animation carries it: it takes no touches until it rests)";
            }
            continue;
        }
        // The finger lands on the middle of the text it sees, and whatever is on
        // top there takes it, as at any other point (a transparent button over
        // a label, a pop-up's backdrop over the page under it).
        if (auto rect = scope.visibleRect(*v)) {
            const Point at = textPoint(*v, *rect);
            if (auto hit = onTopOf(*v, at)) {
                // The tap goes to the view on top, not to the match. If that view answers nothing,
                // the match is not tapped through it; the next one is tried.
                if (tapView(hit, scope, at)) return true;
                if (covered.empty()) covered = " (" + ScreenTree::describe(*hit) + " lies on it and answers nothing)";
                continue;
            }
        }
        if (tapView(v, scope)) return true;
    }
    return fail("nothing a tap reaches with " + q.describe() + covered);
}

bool Driver::tap(const std::shared_ptr<View>& view) {
    if (!view) return fail("tap on no view");
    if (!reachable(*view)) return false;
    return tapView(view, ScreenScope(window_)) || fail("nothing answers a tap on " + ScreenTree::describe(*view));
}

// Settles but does not aim, so a transition under way is not ended here; the tap can then fail
// with the message that the screen is changing. A hit on the window itself means that no view lies
// at the point.
bool Driver::tapAt(Point inWindow) {
    settle();
    auto hit = window_->hitTest(inWindow);
    if (!hit || hit == window_) return fail("nothing at that point of the screen");
    if (tapView(hit, ScreenScope(window_), inWindow)) return true;
    return fail(TapDispatch::screenChanging() ? "the screen is changing: no touch acts until it rests"
                                              : "nothing answers a tap on " + ScreenTree::describe(*hit));
}

bool Driver::doubleTap(const std::shared_ptr<View>& view) {
    if (!view) return fail("double tap on no view");
    if (!reachable(*view)) return false;
    auto rect = ScreenScope(window_).visibleRect(*view);
    if (!rect) return fail("cannot see " + ScreenTree::describe(*view));
    if (TapDispatch::doubleTap(view, rect->center(), window_.get())) {
        settle();
        return true;
    }
    return fail("nothing answers a double tap on " + ScreenTree::describe(*view));
}

// Finds the middle of the drawn text rather than of the label. For a text 60 wide in a box 300
// wide, the point lies 30 from the box's left edge when left-aligned, 150 when centred and 270
// when right-aligned. If the text is empty or wholly outside the visible part, the middle of that
// part is used.
Point Driver::textPoint(const View& view, const Rect& visible) const {
    const auto* label = dynamic_cast<const Label*>(&view);
    if (!label || label->text().empty()) return visible.center();
    // Where the label draws its lines: a short text in a wide label sits at one side.
    const Rect box = label->textRectForBounds(label->bounds(), label->numberOfLines);
    const Size size = label->textLayout().size;
    const double w = std::min(size.width, box.width), h = std::min(size.height, box.height);
    double x = box.x;
    if (label->textAlignment == TextAlignment::Center) x += (box.width - w) / 2;
    if (label->textAlignment == TextAlignment::Right) x += box.width - w;
    const Rect text = label->convertRect({x, box.y + (box.height - h) / 2, w, h}, nullptr).intersection(visible);
    return text.isEmpty() ? visible.center() : text.center();
}

// Relatives do not count as lying on top: a hit inside the view is part of it, and a hit on an
// ancestor, such as the cell around a label, is how the view passes its touches on. Null means
// nothing foreign is there.
std::shared_ptr<View> Driver::onTopOf(const View& view, Point at) const {
    auto hit = window_->hitTest(at);
    if (!hit || hit == window_ || hit.get() == &view || hit->isDescendantOf(&view) || view.isDescendantOf(hit.get())) {
        return nullptr;
    }
    return hit;
}

// Records no failure itself, so that callers can go on to another match or word their own message.
// It settles whether or not the tap was answered.
bool Driver::tapView(const std::shared_ptr<View>& view, const ScreenScope& scope, std::optional<Point> point) {
    auto rect = scope.visibleRect(*view);
    if (!rect) return false;
    const bool done = TapDispatch::tap(view, point ? *point : rect->center(), window_.get());
    settle();
    return done;
}

// ---- Typing ----

std::shared_ptr<View> Driver::editingView() const { return TextEntry::editing(); }

bool Driver::beginEditing(const std::shared_ptr<View>& field) {
    TextEntry e(field.get());
    if (!e) return fail("not a text input: " + (field ? ScreenTree::describe(*field) : std::string("none")));
    // A field already being edited needs no finger, so it is not checked for reach; typing can go
    // on while something covers it.
    if (field->isFirstResponder()) return true;
    if (!reachable(*field)) return false;
    if (!e.tap()) return fail("editing does not begin in " + ScreenTree::describe(*field));
    settle();
    return true;
}

bool Driver::type(const Query& q, const std::string& s) {
    auto field = find(q);
    // The first match may be a label with the same words as the field; then the first text input
    // among the matches is taken instead.
    if (!field || !TextEntry(field.get())) {
        auto inputs = findAll(q);
        auto it = std::find_if(inputs.begin(), inputs.end(), [](auto& v) { return bool(TextEntry(v.get())); });
        if (it == inputs.end()) return fail("no visible text input with " + q.describe());
        field = *it;
    }
    return type(field, s);
}

bool Driver::type(const std::shared_ptr<View>& field, const std::string& s) {
    if (!beginEditing(field)) return false;
    // Settling is handed in as a callback for typeKeys to run as it goes. The true below says that
    // editing began and the keys were sent, not that the field took them; paste is the call that
    // reports a refusal.
    TextEntry::typeKeys(field, s, [this] { settle(); });
    return true;
}

bool Driver::type(const std::string& s) {
    auto field = editingView();
    if (!field) return fail("nothing is being edited");
    return type(field, s);
}

// The whole string goes in with one call and one settle, where type goes through typeKeys.
bool Driver::paste(const std::shared_ptr<View>& field, const std::string& s) {
    if (!beginEditing(field)) return false;
    bool ok = TextEntry(field.get()).type(s);
    settle();
    return ok || fail("the change was refused");
}

// Each step replaces the composed text before it, as an input method does: "n", then "ni". The
// text is left marked at the end, and commit is what concludes it. If a step fails, the earlier
// ones stay in the field.
bool Driver::compose(const std::shared_ptr<View>& field, const std::vector<std::string>& steps) {
    if (!beginEditing(field)) return false;
    TextEntry e(field.get());
    for (const auto& step : steps) {
        if (!e.setMarkedText(step)) return fail("the input method could not compose");
        settle();
    }
    return true;
}

bool Driver::commit(const std::shared_ptr<View>& field, const std::string& chosen) {
    if (!beginEditing(field)) return false;
    bool ok = TextEntry(field.get()).commitMarkedText(chosen);
    settle();
    return ok || fail("the change was refused");
}

bool Driver::deleteBackward(const std::shared_ptr<View>& field, int times) {
    if (!beginEditing(field)) return false;
    TextEntry e(field.get());
    bool any = false;
    for (int i = 0; i < times; ++i) {
        // The call stands before "|| any" so that it runs every time; the other way round, the
        // first success would stop further deletions. One deletion out of all the times is enough
        // for true, and a count of zero or less fails.
        any = e.deleteBackward() || any;
        settle();
    }
    return any || fail("nothing was deleted");
}

bool Driver::clearText(const std::shared_ptr<View>& field) {
    if (!beginEditing(field)) return false;
    TextEntry e(field.get());
    // The range is in UTF-16 units, not bytes: a character outside the basic plane counts as two.
    // Counting bytes would reach past the end of any text that is not ASCII.
    bool ok = e.replace({0, text::utf16Length(e.text())}, "");
    settle();
    return ok || fail("the change was refused");
}

bool Driver::pressReturn() {
    auto field = editingView();
    if (!field) return fail("nothing is being edited");
    return pressReturn(field);
}

bool Driver::pressReturn(const std::shared_ptr<View>& field) {
    if (!beginEditing(field)) return false;
    // The field's own answer is handed on as it is, with no reason recorded; only a failure to
    // begin editing sets the last error.
    bool ok = TextEntry(field.get()).pressReturn();
    settle();
    return ok;
}

bool Driver::dismissKeyboard() {
    // Not forced, unlike in the destructor, so a field that insists on staying in edit can make
    // this return false.
    bool ended = window_->endEditing(false);
    settle();
    return ended;
}

// ---- Scrolling ----

std::shared_ptr<ScrollView> Driver::scrollView() const {
    // A TextView is a ScrollView too; without the second test a text box could be taken for the
    // page's scroll view.
    auto all = findIf([](View& v) { return dynamic_cast<ScrollView*>(&v) && !dynamic_cast<TextView*>(&v); });
    return all.empty() ? nullptr : std::dynamic_pointer_cast<ScrollView>(all.front());
}

std::shared_ptr<ScrollView> Driver::scrollViewAt(Point inWindow, bool vertical) const {
    window_->layoutIfNeeded();
    auto movable = [vertical](const ScrollView& s) {
        // One that takes no touches is not what a finger moves.
        if (!s.scrollEnabled || !s.userInteractionEnabled || dynamic_cast<const TextView*>(&s)) return false;
        const Point lo = s.minimumContentOffset(), hi = s.maximumContentOffset();
        // A range of half a point or less is taken as rounding, not as room to scroll. A view that
        // always bounces in the direction counts even when its content fits.
        return vertical ? hi.y - lo.y > 0.5 || s.alwaysBounceVertical : hi.x - lo.x > 0.5 || s.alwaysBounceHorizontal;
    };
    ScreenScope scope(window_);
    std::shared_ptr<ScrollView> found;
    // The innermost one is the last found on the way down the layers' trees.
    std::vector<std::shared_ptr<View>> layers(scope.overlays().rbegin(), scope.overlays().rend());
    layers.insert(layers.end(), scope.content().rbegin(), scope.content().rend());
    for (auto& layer : layers) {
        scope.walk(layer, [&](View& v, int, const Rect& visible) {
            auto* s = dynamic_cast<ScrollView*>(&v);
            if (s && visible.contains(inWindow) && movable(*s)) {
                found = std::static_pointer_cast<ScrollView>(s->shared_from_this());
            }
        });
        // The first layer with a movable scroll view at the point wins, so one in an overlay is
        // taken before one on the page under it.
        if (found) break;
    }
    return found;
}

// The translation is the finger's, not the content's: a negative y swipes up and so moves towards
// the end.
bool Driver::drag(const std::shared_ptr<ScrollView>& scroll, Point translation, int steps) {
    if (!scroll) return fail("no scroll view to drag");
    if (!reachable(*scroll)) return false;
    bool ok = scroll->userDrag(translation, steps);
    settle();
    return ok || fail("does not scroll: " + ScreenTree::describe(*scroll));
}

bool Driver::fling(const std::shared_ptr<ScrollView>& scroll, Point translation, Point coast, double seconds) {
    if (!scroll) return fail("no scroll view to fling");
    if (!reachable(*scroll)) return false;
    bool ok = scroll->userFling(translation, coast, seconds);
    settle();
    return ok || fail("does not scroll: " + ScreenTree::describe(*scroll));
}

bool Driver::scrollToBottom(const std::shared_ptr<ScrollView>& scroll, double overscroll) {
    if (!scroll) return fail("no scroll view to scroll");
    // A swipe covers at most most of a screenful, as a thumb does.
    for (int swipes = 0; swipes < 500; ++swipes) {
        window_->layoutIfNeeded();
        // Measured anew for each swipe, since settling may load rows and lengthen the content; the
        // limit of 500 ends the loop for a list that keeps growing. In a view 600 high a swipe
        // covers 480, so 1000 left takes swipes of 480, 480 and 40.
        double left = scroll->maximumContentOffset().y - scroll->contentOffset().y;
        double reach = std::max(1.0, scroll->bounds().height * 0.8);
        if (left < 0.5) break;
        if (!drag(scroll, {0, -std::min(left, reach)})) return false;
    }
    // Past the end the content follows at half the finger's pace.
    if (overscroll > 0 && !drag(scroll, {0, -2 * overscroll})) return false;
    return true;
}

bool Driver::scrollToTop(const std::shared_ptr<ScrollView>& scroll) {
    if (!scroll) return fail("no scroll view to scroll");
    for (int swipes = 0; swipes < 500; ++swipes) {
        window_->layoutIfNeeded();
        // Measured from the minimum offset, which need not be zero: with a minimum of -64, an
        // offset of 0 still leaves 64 to go.
        double left = scroll->contentOffset().y - scroll->minimumContentOffset().y;
        double reach = std::max(1.0, scroll->bounds().height * 0.8);
        if (left < 0.5) break;
        if (!drag(scroll, {0, std::min(left, reach)})) return false;
    }
    return true;
}

bool Driver::pullDown(const std::shared_ptr<ScrollView>& scroll, double distance) {
    if (!scrollToTop(scroll)) return false;
    // Past the top the content follows at half the finger's pace, so showing 60 of pull takes a
    // drag of 120.
    return drag(scroll, {0, 2 * distance});
}

// ---- Tables ----

bool Driver::selectRow(const std::shared_ptr<TableView>& table, const IndexPath& ip) {
    if (!table) return fail("no table");
    if (!reachable(*table)) return false;
    // Checked before any geometry is asked for, so that rectForRow is given only rows that exist.
    if (ip.section < 0 || ip.section >= table->numberOfSections() || ip.row < 0 ||
        ip.row >= table->numberOfRows(ip.section)) {
        return fail(text::format("no row %d.%d", ip.section, ip.row));
    }
    // Scrolled into view as a person would before tapping it.
    if (!table->cellForRow(ip)) {
        // Aims to bring the row to the middle of the table. A row at 2000, 50 high, in a table 600
        // high gives 2000 - 300 + 25 = 1725; from offset 0 that is a drag of -1725. The clamp
        // keeps rows near either end from asking for an offset past the content.
        Rect r = table->rectForRow(ip);
        double target = std::clamp(r.y - table->bounds().height / 2 + r.height / 2,
                                   table->minimumContentOffset().y, table->maximumContentOffset().y);
        drag(table, {0, table->contentOffset().y - target});
    }
    bool ok = table->userSelectRow(ip);
    settle();
    return ok || fail(text::format("row %d.%d cannot be selected", ip.section, ip.row));
}

bool Driver::selectRow(int row, int section) {
    auto all = findIf([](View& v) { return dynamic_cast<TableView*>(&v) != nullptr; });
    if (all.empty()) return fail("no visible table");
    return selectRow(std::static_pointer_cast<TableView>(all.front()), IndexPath::forRow(row, section));
}

bool Driver::selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& ip) {
    if (!collection) return fail("no collection");
    if (!reachable(*collection)) return false;
    if (ip.section < 0 || ip.section >= collection->numberOfSections() || ip.row < 0 ||
        ip.row >= collection->numberOfItems(ip.section)) {
        return fail(text::format("no item %d.%d", ip.section, ip.row));
    }
    // Unlike selectRow, this does not scroll first; a test that needs the item in view has to
    // scroll to it.
    bool ok = collection->userSelectItem(ip);
    settle();
    return ok || fail(text::format("item %d.%d cannot be selected", ip.section, ip.row));
}

bool Driver::selectItem(int item, int section) {
    return selectItem(first<CollectionView>(), IndexPath::forItem(item, section));
}

// ---- Other controls ----

bool Driver::chooseSegment(const std::string& title) {
    // Titles are compared exactly. Several controls may share one, so the search goes on past a
    // control that cannot be touched, a disabled segment or a tap that nothing answers.
    aim();
    auto all = findIf([&](View& v) {
        auto* seg = dynamic_cast<SegmentedControl*>(&v);
        if (!seg) return false;
        for (int i = 0; i < seg->numberOfSegments(); ++i) {
            if (seg->titleForSegment(i) == title) return true;
        }
        return false;
    });
    ScreenScope scope(window_);
    for (auto& v : all) {
        auto seg = std::static_pointer_cast<SegmentedControl>(v);
        if (!scope.canTouch(*seg)) continue;
        for (int i = 0; i < seg->numberOfSegments(); ++i) {
            if (seg->titleForSegment(i) != title || !seg->isSegmentEnabled(i)) continue;
            // The finger lands on the segment's middle (segments share the width
            // evenly), so what shares a tap there sees it too.
            const Rect b = seg->bounds();
            // With three segments across 300, the middle one (i = 1) is tapped at 300 * 1.5 / 3 =
            // 150.
            const Point at = seg->convertPoint({b.width * (i + 0.5) / seg->numberOfSegments(), b.height / 2}, nullptr);
            if (tapView(seg, scope, at)) return true;
        }
    }
    return fail("no segment \"" + title + "\" a tap reaches");
}

bool Driver::slide(const std::shared_ptr<Slider>& slider, double value) {
    if (!slider) return fail("no slider");
    if (!reachable(*slider)) return false;
    bool ok = slider->userSlide(value);
    settle();
    return ok || fail("the slider does not move");
}

// ---- Alerts ----

std::shared_ptr<AlertBase> Driver::alert() const { return AlertBase::topAlert(); }

bool Driver::answerAlert(const std::string& buttonTitle) {
    // Only the topmost alert can be answered; those under it have to wait their turn.
    auto a = alert();
    if (!a) return fail("no alert is up");
    bool ok = a->userTapButton(buttonTitle);
    settle();
    return ok || fail("the alert has no button \"" + buttonTitle + "\"");
}

// ---- Web pages ----

bool Driver::followLink(const std::string& url) {
    // Takes the link's address, where tapLink takes its words. The web view has to be within
    // reach, but this method does not check whether the link itself is in sight.
    auto web = first<WebView>();
    if (!web) return fail("no visible web page");
    if (!reachable(*web)) return false;
    bool ok = web->userTapLink(url);
    settle();
    return ok || fail("the page does not follow " + url);
}

bool Driver::tapLink(const std::string& text) { return tapPageNode(false, text); }

bool Driver::tapPicture(const std::string& text) { return tapPageNode(true, text); }

// Runs twice over the pages: first for nodes in sight, then for nodes anywhere in the document,
// which are scrolled to. Each run tries exact texts before partial ones, so "Terms" chooses a link
// "Terms" even when "Terms of use" stands above it.
bool Driver::tapPageNode(bool picture, const std::string& text) {
    const WebNode::Kind kind = picture ? WebNode::Kind::Picture : WebNode::Kind::Link;
    auto matches = [&](const WebNode& node, bool exact) {
        return node.kind == kind && (exact ? node.text == text : node.text.find(text) != std::string::npos);
    };
    // The node's part that the screen shows (the page may reach past it).
    auto tapSeen = [&](const WebView& web, const std::string& shownText) -> std::optional<bool> {
        // An empty result means that no such node is in sight and the search may go on; true or
        // false means a tap was made, and the caller returns it as final. The tap goes through
        // tapAt, so whatever lies over the page takes it.
        auto seen = ScreenScope(window_).visibleRect(web);
        if (!seen) return std::nullopt;
        for (const auto& node : WebPageQuery::visibleNodes(web)) {
            if (node.kind != kind || node.text != shownText) continue;
            const Rect part = node.frame.intersection(*seen);
            if (!part.isEmpty()) return tapAt(part.center());
        }
        return std::nullopt;
    };
    aim();
    settle();
    for (bool exact : {true, false}) {
        for (auto& web : findAll(Query::className("WebView"))) {
            for (const auto& node : WebPageQuery::visibleNodes(static_cast<const WebView&>(*web))) {
                if (!matches(node, exact)) continue;
                if (auto tapped = tapSeen(static_cast<const WebView&>(*web), node.text)) return *tapped;
            }
        }
    }
    // A node out of sight: the page is scrolled to it, then the scroll views
    // around the page, as a person would, then it is tapped.
    for (bool exact : {true, false}) {
        for (auto& found : findAll(Query::className("WebView"))) {
            auto& web = static_cast<WebView&>(*found);
            if (!web.document()) continue;
            // These frames are in the page's own content coordinates, while those from
            // visibleNodes are compared directly with the window's; hence the conversion further
            // down.
            for (const auto& node : web.document()->outline()) {
                if (!matches(node, exact)) continue;
                const auto& scroll = web.scrollView();
                const double top = scroll->minimumContentOffset().y, bottom = scroll->maximumContentOffset().y;
                // Centres the node: one at 1000, 20 high, in a view 400 high gives 1000 - 190 =
                // 810, then kept within the scroll range.
                const double y = node.frame.y - (scroll->bounds().height - node.frame.height) / 2;
                scroll->setContentOffset({scroll->contentOffset().x, std::clamp(y, top, bottom)});
                for (auto around = web.superview(); around; around = around->superview()) {
                    auto* outer = dynamic_cast<ScrollView*>(around.get());
                    if (!outer) continue;
                    // Worked out again for every scroll view on the way out, because each one
                    // scrolled moves the page, and with it the node, in the window.
                    const Rect inWindow = scroll->convertRect(node.frame, nullptr);
                    outer->scrollRectToVisible(outer->convertRectFrom(inWindow, nullptr), false);
                }
                settle();
                // Still out of sight after scrolling, for example under a clipping parent, the
                // node is passed over for the next match.
                if (auto tapped = tapSeen(web, node.text)) return *tapped;
            }
        }
    }
    return fail(std::string("no page shows a ") + (picture ? "picture" : "link") + " \"" + text + "\"");
}

// ---- Navigation ----

bool Driver::back() {
    // The outcome is taken first and the loop settled before it is judged, so a failure prints the
    // screen as it is after the attempt.
    const auto outcome = BackNavigation::escape(*window_);
    settle();
    switch (outcome) {
        case BackNavigation::Outcome::Closed:
        case BackNavigation::Outcome::WentBack: return true;
        case BackNavigation::Outcome::Refused: return fail("going back was refused");
        case BackNavigation::Outcome::Held:
            return fail("back does not reach under what is open on top; answer it first");
        case BackNavigation::Outcome::Nowhere: break;
    }
    return fail("there is no screen to go back to");
}

bool Driver::push(std::shared_ptr<ViewController> vc, bool animated) {
    auto visible = visibleController();
    // The visible controller may be the navigation controller itself, when it has nothing of its
    // own to show, or a screen inside one.
    auto nav = std::dynamic_pointer_cast<NavigationController>(visible);
    if (!nav && visible) nav = visible->navigationController();
    if (!nav) return fail("the visible screen is not in a navigation controller");
    nav->pushViewController(vc, animated);
    settle();
    // Judged by what is on top after the loop has turned, so a controller removed again at once
    // also counts as refused.
    return nav->topViewController() == vc || fail("the push was refused");
}

// ---- Time ----

void Driver::settle() {
    // Neither branch lets time pass: a manual clock is advanced by zero, a real one gets a single
    // turn with no wait. Layout comes last, so that callers measure the result of whatever ran.
    if (Clock::isManual()) {
        RunLoop::main().advance(0);
    } else {
        RunLoop::main().runOnce(0);
    }
    window_->layoutIfNeeded();
}

void Driver::advance(double seconds) {
    if (Clock::isManual()) {
        RunLoop::main().advance(seconds);
    } else {
        // The predicate is never true, so under a real clock the loop runs for the full time.
        RunLoop::main().runUntil([] { return false; }, seconds);
    }
    window_->layoutIfNeeded();
}

bool Driver::waitUntil(const std::function<bool()>& pred, double seconds) {
    bool ok = RunLoop::main().runUntil(
        [&] {
            // Laid out before each check, so that the predicate sees current frames. On a timeout
            // this returns false without recording a reason; waitForText adds its own.
            window_->layoutIfNeeded();
            return pred();
        },
        seconds);
    settle();
    return ok;
}

// Moves time on in steps until busy says no, and between steps waits for work that could still
// reach the loop. Being quiet yet busy is no failure: the work may hang on a timer, so the next
// round moves time on. False means that the rounds or the real time ran out.
bool Driver::advanceUntilIdle(const std::function<bool()>& busy, IdlePace pace) {
    RunLoop& loop = RunLoop::main();
    // Real seconds, because background work takes real time even under a manual clock. The
    // deadline is one for all rounds, not one for each.
    const double deadline = Clock::realSeconds() + kRealWait;
    // Nothing under way that could still hand work back to the loop.
    auto quiet = [&] { return !loop.hasActivePoller() && !dispatch::backgroundBusy(); };
    for (int i = 0; i < pace.rounds; ++i) {
        advance(pace.step);
        if (!busy()) {
            // A last stretch of time for whatever the finished work set going, such as a closing
            // animation.
            advance(pace.after);
            return true;
        }
        // What was handed back may start more: quiet is when nothing follows.
        do {
            // Once the deadline has passed the wait is zero rather than negative, which still
            // allows the condition a check.
            if (!waitUntil([&] { return !busy() || quiet(); }, std::max(0.0, deadline - Clock::realSeconds()))) {
                return false;
            }
        } while (busy() && !quiet());
    }
    return false;
}

bool Driver::waitForText(const std::string& s, double seconds) {
    return waitUntil([&] { return sees(s); }, seconds) || fail("\"" + s + "\" did not show");
}

// ---- The screen ----

std::string Driver::tree() const { return ScreenTree::print(window_); }

}  // namespace kit::testing
