/*
 * Plays a person using small screens: a Driver taps, types, scrolls and answers alerts, and the
 * tests check what the screens then show and what their delegates heard. The fixture puts a
 * HomeController with a greeting, two buttons and a phone field into a navigation controller, and
 * the Next button pushes a fifty-row ListController. Input ends up in recorders such as selected,
 * scrollEvents and asked, which the tests read back in order. Timers and transitions wait until a
 * test moves the clock with a call such as advance().
 */
#include "kit/testing/Driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testing {
namespace {

// A list of 50 rows that remembers what its delegate heard.
class ListController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // The printed screen tree names the top controller by this string, so the expected trees
    // change with it.
    std::string_view className() const override { return "ListController"; }
    std::shared_ptr<TableView> table;
    std::vector<IndexPath> selected;
    std::vector<std::string> scrollEvents;

    void viewDidLoad() override {
        setTitle("List");
        // The table starts where the navigation bar ends, 20 + 44 = 64 points down. In a
        // 480-point-high window that leaves it 416 points, the height the printed tree expects.
        table = std::make_shared<TableView>(Rect{0, 64, view()->bounds().width, view()->bounds().height - 64});
        // shared_from_this() yields the base type, hence the cast down before the casts to each
        // interface; all these pointers share the controller's ownership. It needs the controller
        // to be held by a shared_ptr already, so the view must not be loaded from a constructor.
        auto self = std::dynamic_pointer_cast<ListController>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        view()->addSubview(table);
        table->reloadData();
    }
    // Valid rows are therefore 0 to 49. At 44 points a row the content is 2200 points high, as the
    // printed tree shows.
    int numberOfRows(TableView&, int) override { return 50; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& tv, const IndexPath& ip) override {
        auto cell = tv.dequeueReusableCell("row", ip);
        // A dequeued cell may have served another row before, so its text is written on each
        // request.
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        return cell;
    }
    void didSelectRow(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    void scrollViewWillBeginDragging(ScrollView&) override { note("begin"); }
    void scrollViewDidScroll(ScrollView&) override { note("scroll"); }
    // "end+" means the content goes on moving after the finger lifts, so a "stop" is due later; a
    // plain "end" is the last event of its drag.
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { note(decelerate ? "end+" : "end"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("stop"); }

private:
    // Runs of did-scroll count once, so the order of the rest reads plainly.
    void note(const std::string& e) {
        // Only neighbouring scrolls fold together: begin, scroll, scroll, end+, scroll, scroll,
        // stop is kept as begin, scroll, end+, scroll, stop.
        if (e == "scroll" && !scrollEvents.empty() && scrollEvents.back() == "scroll") return;
        scrollEvents.push_back(e);
    }
};

// A phone field that takes at most 11 UTF-16 units, and hears every change asked.
class CapDelegate : public TextFieldDelegate {
public:
    std::vector<std::pair<TextRange, std::string>> asked;
    int returns = 0;
    // The request is recorded before it is judged, so refused keys show up in asked too. The
    // length is worked out as it would be after the edit: a twelfth digit gives 11 - 0 + 1 = 12
    // and is refused, while deleting one of eleven gives 11 - 1 + 0 = 10 and passes.
    bool shouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
        asked.push_back({r, s});
        return text::utf16Length(f.text()) - r.length + text::utf16Length(s) <= 11;
    }
    // Giving up first responder here is what ends the editing, so after pressReturn() the driver
    // finds no editing view.
    bool textFieldShouldReturn(TextField& f) override {
        ++returns;
        f.resignFirstResponder();
        return true;
    }
};

class HomeController : public ViewController {
public:
    std::string_view className() const override { return "HomeController"; }
    std::shared_ptr<Label> greeting;
    std::shared_ptr<TextField> phone;
    std::shared_ptr<CapDelegate> cap = std::make_shared<CapDelegate>();
    // Null until Next is tapped, and replaced by a new controller on each further tap, so tests
    // read it only after that tap.
    std::shared_ptr<ListController> list;
    int edits = 0;

    void viewDidLoad() override {
        setTitle("Home");
        greeting = std::make_shared<Label>("Hello");
        greeting->setFrame({20, 80, 200, 21});
        view()->addSubview(greeting);

        auto next = button("Next", {20, 120, 100, 44});
        // The handlers are held by views that this controller holds. A strong pointer in them
        // would close a cycle and keep the controller alive, so each one locks the weak pointer
        // and does nothing once the controller is gone.
        std::weak_ptr<ViewController> weak = weak_from_this();
        next->addTarget(nullptr, ControlEvent::TouchUpInside, [weak] {
            auto self = std::static_pointer_cast<HomeController>(weak.lock());
            if (!self) return;
            // Stored before the push so that a test can compare it with the controller the driver
            // finds on top.
            self->list = std::make_shared<ListController>();
            self->navigationController()->pushViewController(self->list, true);
        });
        auto ask = button("Ask", {140, 120, 100, 44});
        ask->addTarget(nullptr, ControlEvent::TouchUpInside, [weak] {
            auto alert = std::make_shared<AlertView>("Sure?", "Really go on?", std::weak_ptr<AlertViewDelegate>{},
                                                     "Cancel", std::vector<std::string>{"OK"});
            // The pressed index is turned back into its title, so the greeting tells which button
            // was chosen without the tests relying on the order of the indexes.
            alert->onClick = [weak](AlertView& a, int index) {
                if (auto self = std::static_pointer_cast<HomeController>(weak.lock())) {
                    self->greeting->setText("Answer: " + a.buttonTitle(index));
                }
            };
            alert->show();
        });

        phone = std::make_shared<TextField>(Rect{20, 180, 280, 30});
        phone->placeholder = "Phone";
        phone->setDelegate(cap);
        // Counts the changes that took effect. Keys the delegate refuses do not reach it, so
        // fifteen keys with four refused leave edits at 11.
        phone->addTarget(nullptr, ControlEvent::EditingChanged, [weak] {
            if (auto self = std::static_pointer_cast<HomeController>(weak.lock())) ++self->edits;
        });
        view()->addSubview(phone);
    }

    // Builds a titled button and puts it on top of the views added so far. Tests use it as well,
    // to add buttons of their own to the home screen.
    std::shared_ptr<Button> button(const std::string& title, Rect frame) {
        auto b = std::make_shared<Button>(Button::Type::System);
        b->setTitle(title);
        b->setFrame(frame);
        view()->addSubview(b);
        return b;
    }
};

class DriverTest : public testsupport::FoundationTest {
protected:
    std::shared_ptr<HomeController> home = std::make_shared<HomeController>();
    // Must stay declared after home: members are initialised in order of declaration, and this
    // initialiser reads home.
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(home);
};

TEST_F(DriverTest, TapPushesTheNextScreenAndBackReturns) {
    Driver d(nav);
    EXPECT_TRUE(d.sees("Hello"));
    ASSERT_TRUE(d.tap("Next")) << d.lastError();
    EXPECT_EQ(d.visibleController(), home->list);
    EXPECT_TRUE(d.sees("Row 0"));
    // The pushed screen hides the one below, so the greeting no longer counts as visible although
    // its controller is still on the stack.
    EXPECT_FALSE(d.sees("Hello"));
    EXPECT_TRUE(d.sees("Home"));  // the back button

    ASSERT_TRUE(d.back()) << d.lastError();
    EXPECT_EQ(d.visibleController(), home);
    EXPECT_TRUE(d.sees("Hello"));
    // The home screen is the root again, with nothing to return to, so back() reports failure.
    EXPECT_FALSE(d.back());
}

TEST_F(DriverTest, TypingGoesThroughTheDelegateOneKeyAtATime) {
    Driver d(nav);
    // Fifteen digits for a field that holds eleven: the last four are asked for one by one and
    // refused.
    ASSERT_TRUE(d.type(Query::text("Phone"), "138001380001234")) << d.lastError();
    EXPECT_EQ(home->phone->text(), "13800138000");
    ASSERT_EQ(home->cap->asked.size(), 15u);
    // Each key is an insertion at the end of the text, that is, an empty range at the current
    // length. The fourth key comes at {3, 0}; the fifteenth is still at {11, 0} because the
    // refused keys before it added nothing.
    EXPECT_EQ(home->cap->asked[3].first, (TextRange{3, 0}));
    EXPECT_EQ(home->cap->asked[14].first, (TextRange{11, 0}));
    EXPECT_EQ(home->edits, 11);  // refused keys change nothing

    ASSERT_TRUE(d.deleteBackward(home->phone, 2));
    // Two deletions ask about one unit each, first {10, 1} and then {9, 1}, which leaves nine
    // digits.
    EXPECT_EQ(home->cap->asked.back().first, (TextRange{9, 1}));
    EXPECT_EQ(home->phone->text(), "138001380");
    ASSERT_TRUE(d.pressReturn());
    EXPECT_EQ(home->cap->returns, 1);
    EXPECT_EQ(d.editingView(), nullptr);
}

TEST_F(DriverTest, CharactersBeyondTheBasicPlaneAreOneKeyOfTwoUnits) {
    Driver d(nav);
    ASSERT_TRUE(d.type(home->phone, "a😀b👍🏽"));
    EXPECT_EQ(home->phone->text(), "a😀b👍🏽");
    std::vector<TextRange> ranges;
    for (auto& [r, s] : home->cap->asked) ranges.push_back(r);
    // Positions count UTF-16 units: a takes 0, the face 1 and 2, b takes 3, and the thumb starts
    // at 4. The thumb and its skin tone are four units but arrive as one key, so there are four
    // requests and the text ends at 8 units, within the cap.
    EXPECT_EQ(ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(home->cap->asked.back().second, "👍🏽");
    // Once the cap is near, a two-unit character that would cross it is refused whole.
    ASSERT_TRUE(d.clearText(home->phone));
    ASSERT_TRUE(d.type(home->phone, "1234567890😀"));
    // Ten units are in the field and the face needs two, and 10 - 0 + 2 = 12 is over 11. The text
    // stays at ten digits, with no half of the pair left behind.
    EXPECT_EQ(home->phone->text(), "1234567890");
}

TEST_F(DriverTest, ScrollingToTheEndShowsTheLastRowsAndTheDelegateSeesTheDrag) {
    Driver d(nav);
    ASSERT_TRUE(d.tap("Next"));
    auto list = home->list;
    EXPECT_FALSE(d.sees("Row 49"));
    ASSERT_TRUE(d.scrollToBottom(d.scrollView())) << d.lastError();
    EXPECT_TRUE(d.sees("Row 49"));
    EXPECT_FALSE(d.sees("Row 0"));
    EXPECT_EQ(list->table->contentOffset().y, list->table->maximumContentOffset().y);
    // An assertion rather than an expectation, since the indexing below needs three entries. The
    // drag may log more than these, so only the first three are compared.
    ASSERT_GE(list->scrollEvents.size(), 3u);
    EXPECT_EQ(list->scrollEvents[0], "begin");
    EXPECT_EQ(list->scrollEvents[1], "scroll");
    EXPECT_EQ(list->scrollEvents[2], "end");

    // A pull past the end lets go and settles back.
    list->scrollEvents.clear();
    ASSERT_TRUE(d.scrollToBottom(list->table, 40));
    // The 40 points of overshoot make the release decelerate: the second "scroll" is the way back
    // to the limit, and "stop" comes once the content rests there.
    EXPECT_EQ(list->scrollEvents, (std::vector<std::string>{"begin", "scroll", "end+", "scroll", "stop"}));
    EXPECT_EQ(list->table->contentOffset().y, list->table->maximumContentOffset().y);

    ASSERT_TRUE(d.scrollToTop(list->table));
    EXPECT_TRUE(d.sees("Row 0"));
}

TEST_F(DriverTest, RowsAreSelectedByTheirTextOrIndexThroughTheDelegate) {
    Driver d(nav);
    ASSERT_TRUE(d.tap("Next"));
    ASSERT_TRUE(d.tap("Row 3")) << d.lastError();
    ASSERT_TRUE(d.selectRow(40)) << d.lastError();
    // Each pair is section and row. Both ways of choosing a row arrive through didSelectRow, in
    // the order they were made.
    EXPECT_EQ(home->list->selected, (std::vector<IndexPath>{{0, 3}, {0, 40}}));
    EXPECT_TRUE(d.sees("Row 40"));  // scrolled into view first
    // Row 49 is the last one, so 50 is refused instead of being moved to the nearest row.
    EXPECT_FALSE(d.selectRow(50));
}

TEST_F(DriverTest, AnAlertTakesEveryTouchUntilItIsAnswered) {
    Driver d(nav);
    ASSERT_TRUE(d.tap("Ask"));
    ASSERT_NE(d.alert(), nullptr);
    EXPECT_TRUE(d.sees("Really go on?"));
    EXPECT_FALSE(d.tap("Next"));  // under the alert
    EXPECT_EQ(d.visibleController(), home);
    // No button has this title. The call fails and the alert stays up, which the answer that
    // follows depends on.
    EXPECT_FALSE(d.answerAlert("Maybe"));

    ASSERT_TRUE(d.answerAlert("OK")) << d.lastError();
    EXPECT_EQ(d.alert(), nullptr);
    // The answer travels through onClick into the greeting, so this also shows that the handler
    // got the right index.
    EXPECT_TRUE(d.sees("Answer: OK"));

    // Its buttons can also be tapped as any button.
    ASSERT_TRUE(d.tap("Ask"));
    ASSERT_TRUE(d.tap("Cancel")) << d.lastError();
    EXPECT_TRUE(d.sees("Answer: Cancel"));
}

TEST_F(DriverTest, OnlyWhatAPersonCouldSeeOrTouchIsFound) {
    Driver d(nav);
    auto v = home->view();
    auto hiddenLabel = std::make_shared<Label>("Hidden");
    hiddenLabel->setFrame({20, 300, 100, 20});
    hiddenLabel->hidden = true;
    auto clearLabel = std::make_shared<Label>("Clear");
    clearLabel->setFrame({20, 330, 100, 20});
    // Fully transparent but not hidden, so it tests a separate reason for not being seen.
    clearLabel->alpha = 0;
    auto outside = std::make_shared<Label>("Outside");
    // Starts at x = 400, past the right edge of a 375-point-wide screen.
    outside->setFrame({400, 360, 100, 20});
    auto taggedBox = std::make_shared<View>(Rect{20, 400, 100, 40});
    taggedBox->tag = 7;
    taggedBox->accessibilityIdentifier = "box";
    for (auto& x : std::vector<ViewPtr>{hiddenLabel, clearLabel, outside, taggedBox}) v->addSubview(x);
    d.settle();

    for (const char* t : {"Hidden", "Clear", "Outside"}) {
        EXPECT_FALSE(d.sees(t)) << t;
        // Finding each label once hidden views are included shows that it is in the view tree, so
        // the failed sees() above is due to visibility alone.
        EXPECT_NE(d.find(Query::text(t).includingHidden()), nullptr) << t;
    }
    EXPECT_EQ(d.find(Query::tag(7)), taggedBox);
    EXPECT_EQ(d.find(Query::identifier("box")), taggedBox);
    // Both Next and Ask are of this class; the one added first is returned.
    EXPECT_EQ(d.find<Button>(Query::className("Button"))->currentTitle(), "Next");
    EXPECT_TRUE(d.seesContaining("ell"));
    EXPECT_FALSE(d.tap("Nothing like this"));
    // The error names the query that failed, so a broken test tells which text was missing.
    EXPECT_NE(d.lastError().find("text \"Nothing like this\""), std::string::npos);
}

TEST_F(DriverTest, TapsRespectDisabledControlsAndPassThroughToGestures) {
    Driver d(nav);
    int boxTaps = 0;
    // Holds a label and a disabled button under a single gesture. boxTaps therefore counts the
    // taps that neither child kept for itself.
    auto box = std::make_shared<View>(Rect{20, 300, 200, 100});
    auto tapGesture = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++boxTaps; });
    box->addGestureRecognizer(tapGesture);
    auto caption = std::make_shared<Label>("Caption");
    caption->setFrame({10, 10, 100, 20});
    box->addSubview(caption);
    auto off = std::make_shared<Button>();
    off->setTitle("Off");
    off->setFrame({10, 50, 80, 30});
    int offTaps = 0;
    off->addTarget(nullptr, ControlEvent::TouchUpInside, [&] { ++offTaps; });
    off->setEnabled(false);
    box->addSubview(off);
    home->view()->addSubview(box);

    ASSERT_TRUE(d.tap("Caption"));  // the label hands the tap to the box's gesture
    EXPECT_TRUE(d.tap("Off"));      // a disabled button lets the touch through to the box
    EXPECT_EQ(offTaps, 0);
    EXPECT_EQ(boxTaps, 2);

    // Switching off the box shuts out its children as well, so the tap on the caption finds no
    // taker.
    box->userInteractionEnabled = false;
    EXPECT_FALSE(d.tap("Caption"));
    box->userInteractionEnabled = true;
    // The box takes touches again here and only its gesture is off, so the next failure comes from
    // the gesture's own switch.
    tapGesture->enabled = false;
    EXPECT_FALSE(d.tap("Caption"));
    EXPECT_EQ(boxTaps, 2);
}

TEST_F(DriverTest, AControlWithItsOwnTapGestureFiresItAndItsActionsUnlessTheGestureCancelsThem) {
    // One row of the table: whether the button has an action, whether its own gesture cancels
    // touches, and how many action calls each tap should bring while that gesture is enabled.
    struct Case {
        const char* name;
        bool withAction;
        bool cancels;
        int actions;
    };
    for (auto c : {Case{"no actions", false, true, 0}, Case{"cancelling gesture", true, true, 0},
                   Case{"non-cancelling gesture", true, false, 1}}) {
        // Adds the case name to each failure in this round, since the same checks run for all
        // cases.
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<ViewController>();
        Driver d(screen);
        int gestures = 0, actions = 0, screenTaps = 0;
        // A screen-wide gesture above: the control's own gesture takes the tap alone.
        auto screenTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++screenTaps; });
        // Without cancelling, this gesture could share a tap with the button. Its count of zero
        // below is therefore owed to the button's own gesture taking precedence.
        screenTap->cancelsTouchesInView = false;
        screen->view()->addGestureRecognizer(screenTap);
        auto area = std::make_shared<Button>();
        area->setFrame({0, 0, 100, 64});
        auto own = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++gestures; });
        own->cancelsTouchesInView = c.cancels;
        area->addGestureRecognizer(own);
        if (c.withAction) area->addTarget(nullptr, ControlEvent::TouchUpInside, [&] { ++actions; });
        auto arrow = std::make_shared<View>(Rect{13, 34, 18, 16});
        // Makes the arrow itself the view that is hit, so the tap has to climb from it to the
        // button's gesture.
        arrow->userInteractionEnabled = true;
        area->addSubview(arrow);
        screen->view()->addSubview(area);

        // The middle of the area is (50, 32), clear of the arrow, which spans 13 to 31 across and
        // 34 to 50 down.
        ASSERT_TRUE(d.tap(area)) << d.lastError();   // an empty spot of the area
        ASSERT_TRUE(d.tap(arrow)) << d.lastError();  // the arrow inside it
        EXPECT_EQ(gestures, 2);
        // Two taps at the case's rate: the non-cancelling case gives 2 * 1 = 2 actions, the others
        // none.
        EXPECT_EQ(actions, 2 * c.actions);
        EXPECT_EQ(screenTaps, 0);

        own->enabled = false;  // without it the control takes the tap, shared with the screen's gesture
        ASSERT_TRUE(d.tap(area));
        EXPECT_EQ(gestures, 2);
        // One more tap, now without the gesture in the way, adds an action wherever there is one:
        // the totals are 0, 1 and 3 for the three cases.
        EXPECT_EQ(actions, 2 * c.actions + (c.withAction ? 1 : 0));
        EXPECT_EQ(screenTaps, 1);
    }
}

TEST_F(DriverTest, ATapOnAControlOrARowAlsoReachesANonCancellingGestureAboveItFirst) {
    Driver d(nav);
    std::vector<std::string> events;
    // Adds to a root view a tap gesture that logs "screen" and then ends editing, leaving the
    // touch to go on to the view under the finger.
    auto endEditing = [&](View& root) {
        auto g = std::make_shared<TapGestureRecognizer>([&events, &root](GestureRecognizer&) {
            events.push_back("screen");
            root.endEditing(true);
        });
        g->cancelsTouchesInView = false;
        root.addGestureRecognizer(g);
    };
    endEditing(*home->view());
    auto send = home->button("Send", {20, 230, 100, 44});
    // Notes the field's state at the moment the button fires. A missing " editing" suffix proves
    // that the screen's gesture had already run and ended the editing.
    send->addTarget(nullptr, ControlEvent::TouchUpInside, [&] {
        events.push_back("send " + home->phone->text() + (home->phone->isFirstResponder() ? " editing" : ""));
    });
    // A cancelling gesture between them stays out of the way of the button.
    auto card = std::make_shared<View>(Rect{0, 300, 375, 100});
    card->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { events.push_back("card"); }));
    auto inner = std::make_shared<Button>();
    inner->setTitle("Inner");
    inner->setFrame({20, 20, 100, 44});
    inner->addTarget(nullptr, ControlEvent::TouchUpInside, [&] { events.push_back("inner"); });
    card->addSubview(inner);
    home->view()->addSubview(card);

    ASSERT_TRUE(d.type(home->phone, "138"));
    ASSERT_TRUE(d.tap("Send")) << d.lastError();
    EXPECT_EQ(events, (std::vector<std::string>{"screen", "send 138"}));
    EXPECT_EQ(d.editingView(), nullptr);

    // A tap on a field: the gesture ends editing first, so the field's own editing stays.
    events.clear();
    ASSERT_TRUE(d.tap(home->phone));
    EXPECT_EQ(d.editingView(), home->phone);
    ASSERT_TRUE(d.tap("Inner"));
    ASSERT_TRUE(d.tap("Hello"));  // a plain label: the gesture alone
    // One "screen" comes from the field, then "screen" and "inner" from the button in the card,
    // and a last "screen" from the label. "card" is absent: the button inside it keeps that
    // gesture from firing.
    EXPECT_EQ(events, (std::vector<std::string>{"screen", "screen", "inner", "screen"}));

    ASSERT_TRUE(d.tap("Next"));
    auto list = home->list;
    // Tapping Next set off the home screen's gesture too, so its entry is dropped before the list
    // is tested.
    events.clear();
    endEditing(*list->view());
    // A mark that the gesture did not run: the check for 0 fails both when the target is never
    // called and when the row is selected first.
    std::size_t selectedBefore = 99;
    // The last recognizer is the one endEditing() has just added; a second target on it reads the
    // selection while the gesture fires.
    list->view()->gestureRecognizers().back()->addTarget(
        nullptr, [&](GestureRecognizer&) { selectedBefore = list->selected.size(); });
    ASSERT_TRUE(d.tap("Row 3")) << d.lastError();
    EXPECT_EQ(events, (std::vector<std::string>{"screen"}));
    EXPECT_EQ(selectedBefore, 0u);
    EXPECT_EQ(list->selected, (std::vector<IndexPath>{{0, 3}}));
}

TEST_F(DriverTest, APresentedScreenHidesTheOneBelowEvenWhileItSlidesIn) {
    Driver d(nav);
    auto sheet = std::make_shared<ViewController>();
    auto label = std::make_shared<Label>("Presented");
    label->setFrame({20, 100, 200, 20});
    sheet->view()->addSubview(label);
    home->presentViewController(sheet, true);
    // Only settles the loop and leaves the slide unfinished, so the next three checks see the
    // screen in mid-transition. The advance() after them lets it finish.
    d.settle();
    EXPECT_TRUE(d.sees("Presented"));
    EXPECT_FALSE(d.sees("Hello"));
    EXPECT_FALSE(d.tap("Next"));
    d.advance(ViewController::transitionDuration);
    EXPECT_EQ(d.visibleController(), sheet);

    sheet->dismissViewController(true);
    d.settle();
    EXPECT_TRUE(d.sees("Hello"));
    EXPECT_FALSE(d.sees("Presented"));
}

// Whatever lies on top of a text takes a tap by that text, as a finger at the
// text's middle (tapAt) would: a transparent button over a label, a pop-up's
// backdrop that closes it, editable text, or a plain view that answers
// nothing.  A view that takes no touches lets it through.
TEST_F(DriverTest, ATapByTextReachesWhatAFingerOnTheTextHits) {
    // One cover laid over a button, with whether a tap there is answered at all and how many taps
    // the button below and the cover should each count.
    struct Case {
        const char* on;
        // A factory rather than a view, because each round needs a new cover on its own screen.
        // The cover's handler keeps a reference to the round's counter, so the counter must
        // outlive the taps.
        std::function<std::shared_ptr<View>(int& coverTaps)> cover;
        bool answered;
        int underTaps;
        int coverTaps;
    };
    // Spans 390 to 450 down the screen and so covers the whole button below, which spans 400 to
    // 440.
    const Rect over{0, 390, 375, 60};
    const std::vector<Case> cases = {
        {"a transparent button",
         [&](int& taps) {
             auto b = std::make_shared<Button>(over);
             b->addTarget(nullptr, ControlEvent::TouchUpInside, [&taps] { ++taps; });
             return b;
         },
         true, 0, 1},
        {"a backdrop with a tap gesture",
         [&](int& taps) {
             auto v = std::make_shared<View>(Rect{0, 0, 375, 667});
             v->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&taps](GestureRecognizer&) { ++taps; }));
             return v;
         },
         true, 0, 1},
        {"a picture with a tap gesture",
         [&](int& taps) {
             auto v = std::make_shared<ImageView>(over);
             // Lets the picture itself take the touch, so that its gesture can answer.
             v->userInteractionEnabled = true;
             v->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&taps](GestureRecognizer&) { ++taps; }));
             return v;
         },
         true, 0, 1},
        {"a plain view", [&](int&) { return std::make_shared<View>(over); }, false, 0, 0},
        {"a view that takes no touches",
         [&](int&) {
             auto v = std::make_shared<View>(over);
             v->userInteractionEnabled = false;
             return v;
         },
         true, 1, 0},
    };
    Driver d(nav);
    for (const Case& c : cases) {
        // Each case runs twice on a fresh screen, as a tap by text and as a tap at a point,
        // against the same numbers: the two ways must agree.
        for (const bool byText : {true, false}) {
            auto screen = std::make_shared<ViewController>();
            nav->pushViewController(screen, false);
            d.settle();
            int underTaps = 0, coverTaps = 0;
            auto under = std::make_shared<Button>(Rect{20, 400, 300, 40});
            under->setTitle("共12款车型符合要求 >");
            under->addTarget(nullptr, ControlEvent::TouchUpInside, [&] { ++underTaps; });
            screen->view()->addSubview(under);
            // Added after the button, so it lies on top of it.
            screen->view()->addSubview(c.cover(coverTaps));
            const bool answered = byText ? d.tap("共12款车型符合要求 >") : d.tapAt(under->frameInWindow().center());
            EXPECT_EQ(answered, c.answered) << c.on << (byText ? " by text" : " at the point") << "\n" << d.lastError();
            EXPECT_EQ(underTaps, c.underTaps) << c.on << (byText ? " by text" : " at the point");
            EXPECT_EQ(coverTaps, c.coverTaps) << c.on << (byText ? " by text" : " at the point");
            // Takes the round's screen off the stack, so the next one is again pushed straight
            // onto the home screen.
            nav->popToRootViewController(false);
            d.settle();
        }
    }
}

// Scroll views inside scroll views: a sideways pager holding a list.
TEST_F(DriverTest, TheScrollViewUnderAPointIsTheInnermostThatMovesThatWay) {
    Driver d(nav);
    auto pager = std::make_shared<ScrollView>(Rect{0, 64, 375, 603});
    // Three pages wide and exactly as high as its frame, so it moves sideways only.
    pager->setContentSize({375 * 3, 603});
    home->view()->addSubview(pager);
    auto page = std::make_shared<ScrollView>(Rect{0, 0, 375, 603});
    // The opposite of the pager: its content is as wide as its frame but 2000 points high, so it
    // moves up and down only.
    page->setContentSize({375, 2000});
    pager->addSubview(page);
    auto still = std::make_shared<ScrollView>(Rect{0, 0, 375, 100});
    // The content fits the frame, so this one moves neither way. In the window it covers 64 to 164
    // down.
    still->setContentSize({375, 100});
    page->addSubview(still);
    d.settle();
    EXPECT_EQ(d.scrollViewAt({187, 300}, true), page);
    // The same point gives another answer when asked for sideways movement: the inner list cannot
    // move that way, so the search goes out to the pager.
    EXPECT_EQ(d.scrollViewAt({187, 300}, false), pager);
    EXPECT_EQ(d.scrollViewAt({187, 100}, true), page) << "one that cannot move is passed over";
    // At 30 down the point is above the pager, which starts at 64, so no scroll view lies under
    // it.
    EXPECT_EQ(d.scrollViewAt({187, 30}, true), nullptr);
}

// A screen drawing its own bar: its back arrow is a picture without a title.
TEST_F(DriverTest, BackTapsAPictureOnlyBackArrowAndTapsMatchPictureNames) {
    Driver d(nav);
    auto sheet = std::make_shared<ViewController>();
    int closes = 0;
    auto arrow = std::make_shared<Button>(Rect{0, 20, 44, 44});
    arrow->setImage(Image::named("co_navigationbar_back", {22, 22}));
    // The sheet is captured by reference: a copy of its pointer, kept by a button in its own view,
    // would hold the sheet alive.
    arrow->addTarget(nullptr, ControlEvent::TouchUpInside, [&] {
        ++closes;
        sheet->dismissViewController(false);
    });
    sheet->view()->addSubview(arrow);
    auto share = std::make_shared<Button>(Rect{300, 20, 44, 44});
    share->setImage(Image::named("share_icon", {22, 22}));
    int shares = 0;
    share->addTarget(nullptr, ControlEvent::TouchUpInside, [&] { ++shares; });
    sheet->view()->addSubview(share);
    home->presentViewController(sheet, false);
    d.settle();
    // The sheet has two buttons without titles, and back() has to pick the arrow. A wrong pick
    // would also show later, where shares must be exactly 1.
    ASSERT_TRUE(d.back()) << d.lastError();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(home->presentedViewController());
    // The same sheet is shown a second time, since back() closed it.
    home->presentViewController(sheet, false);
    d.settle();
    ASSERT_TRUE(d.tap(Query::picture("share_icon"))) << d.lastError();
    EXPECT_EQ(shares, 1);
    EXPECT_FALSE(d.tap(Query::picture("nothing_like_it")));
}

TEST_F(DriverTest, TheClockMovesOnlyWhenAsked) {
    Driver d(nav);
    int fired = 0;
    RunLoop::main().schedule(1.0, [&] { ++fired; });
    ASSERT_TRUE(d.tap("Next"));
    EXPECT_EQ(fired, 0);
    // Moves the clock by the full delay, so the job falls due exactly at the end of the step.
    d.advance(1.0);
    EXPECT_EQ(fired, 1);
    bool flag = false;
    RunLoop::main().post([&] { flag = true; });
    // The posted job needs a turn of the run loop, which waitUntil() provides while it checks the
    // flag.
    EXPECT_TRUE(d.waitUntil([&] { return flag; }));
}

// The loop looks at its I/O sources at each turn that waits: one with
// nothing under way counts those turns.
struct TurnCounter : Poller {
    // Atomic because the background job reads it while the loop's thread counts, and mutable
    // because active() is const.
    mutable std::atomic<int> looks{0};
    TurnCounter() { RunLoop::main().addPoller(this); }
    // The loop was given a bare pointer to this object, so it has to be taken back before the
    // object goes.
    ~TurnCounter() override { RunLoop::main().removePoller(this); }
    bool active() const override {
        ++looks;
        return false;
    }
    bool poll(double) override { return false; }
    void wakeup() override {}
};

TEST_F(DriverTest, WaitingForIdleTheClockStandsWhileABackgroundJobRuns) {
    Driver d(nav);
    TurnCounter turns;
    const double start = Clock::now();
    // Stays negative until the job is handed back. The waits below use the sign as their sign of
    // completion.
    double handedBackAt = -1;
    // The job ends only after the loop has waited for it for many turns,
    // however few or many seconds those take.
    dispatch::background(
        [&] {
            // The deadline is in real time, apart from the kit's clock measured above. It keeps
            // the job from waiting forever if the loop stops looking.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRealWait);
            while (turns.looks < 40 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        },
        [&] { handedBackAt = Clock::now(); });
    // The callback says that work is still outstanding, so the clock takes steps of 0.2 until it
    // turns false.
    EXPECT_TRUE(d.advanceUntilIdle([&] { return handedBackAt < 0; }, {.step = 0.2, .rounds = 3}));
    // Handed back after the first step: the clock did not run on without it.
    EXPECT_NEAR(handedBackAt - start, 0.2, 1e-3);
    // The job is over before what it uses goes.
    EXPECT_TRUE(d.waitUntil([&] { return handedBackAt >= 0; }));
}

TEST_F(DriverTest, TheScreenPrintsAsAnIndentedTree) {
    Driver d(nav, {320, 480});
    ASSERT_TRUE(d.type(home->phone, "138"));
    ASSERT_TRUE(d.tap("Ask"));
    ProgressHUD::showWithStatus("加载中");
    // Each level is indented by two spaces, and frames are given in window coordinates: the
    // keyboard is 216 points high and starts at 480 - 216 = 264. Views on top come later, so the
    // alert, the spinner and the keyboard follow the home screen's own content.
    EXPECT_EQ(d.tree(),
              "Window 320x480 HomeController \"Home\"\n"
              "  NavigationBar (0,20 320x44)\n"
              "    Label \"Home\" (8,20 304x44)\n"
              "  Label \"Hello\" (20,80 200x21)\n"
              "  Button \"Next\" (20,120 100x44)\n"
              "  Button \"Ask\" (140,120 100x44)\n"
              "  TextField \"138\" (20,180 280x30) [editing]\n"
              "  AlertView (0,0 320x480)\n"
              "    Label \"Sure?\" (41,174 238x25)\n"
              "    Label \"Really go on?\" (41,207 238x19)\n"
              "    Button \"Cancel\" (25,234 270x44)\n"
              "    Button \"OK\" (25,278 270x44)\n"
              "  ProgressHUDView spinner \"加载中\" (0,0 320x480)\n"
              "    ActivityIndicator (141.5,206.5 37x37) [spinning]\n"
              "  Keyboard (0,264 320x216)\n");

    // The alert takes all touches while it is up, so it goes before Next is tapped. The spinner
    // and the keyboard go too, as the second tree expects neither.
    ASSERT_TRUE(d.answerAlert("OK"));
    ProgressHUD::dismiss();
    ASSERT_TRUE(d.dismissKeyboard());
    ASSERT_TRUE(d.tap("Next"));
    ASSERT_TRUE(d.tap("Row 1"));
    // Moves the finger up by 30 points, which scrolls the content down to an offset of 30.
    ASSERT_TRUE(d.drag(d.scrollView(), {0, -30}));
    std::string rows;
    // The table shows content from 30 to 30 + 416 = 446. Row 10 starts at 440 and just shows,
    // while row 11 would start at 484, so eleven rows are listed.
    for (int i = 0; i <= 10; ++i) {
        // Row 0 sits at the table's top less the offset, 64 - 30 = 34, and each further row 44
        // lower.
        double y = 34 + 44 * i;
        // %g prints whole numbers without decimals, as the tree does. Row 1 was tapped before the
        // drag and keeps its selected mark after it.
        rows += text::format("    TableViewCell row=0.%d (0,%g 320x44)%s\n      Label \"Row %d\" (15,%g 290x44)\n", i, y,
                             i == 1 ? " [selected]" : "", i, y);
    }
    EXPECT_EQ(d.tree(),
              "Window 320x480 ListController \"List\"\n"
              "  NavigationBar (0,20 320x44)\n"
              "    Button \"Home\" (8,31 43x22)\n"
              "    Label \"List\" (59,20 202x44)\n"
              "  TableView (0,64 320x416) offset=0,30 content=320x2200\n" +
                  rows);
}

}  // namespace
}  // namespace kit::testing
