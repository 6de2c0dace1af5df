// Every way the driver touches a view, tried on a sheet that slides in
// without allowing touches and again once it rests: while it moves no
// finger reaches what it holds, whichever way the touch comes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testing {
namespace {

// The sheet's list, grid, wheel and link, each saying what it heard.
class SheetParts : public TableViewDataSource,
                   public TableViewDelegate,
                   public CollectionViewDataSource,
                   public CollectionViewDelegate,
                   public PickerViewDataSource,
                   public PickerViewDelegate,
                   public LabelLinkDelegate {
public:
    // Writes into the fixture's own list by reference, so clearing that list also clears what was
    // heard here.
    explicit SheetParts(std::vector<std::string>& log) : log_(log) {}
    int numberOfRows(TableView&, int) override { return 10; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
        return t.dequeueReusableCell("row", ip);
    }
    void didSelectRow(TableView&, const IndexPath&) override { log_.push_back("row"); }
    int numberOfItems(CollectionView&, int) override { return 4; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& c, const IndexPath& ip) override {
        return c.dequeueReusableCell("item", ip);
    }
    void didSelectItem(CollectionView&, const IndexPath&) override { log_.push_back("item"); }
    int numberOfComponents(PickerView&) override { return 1; }
    int numberOfRows(PickerView&, int) override { return 3; }
    // Titles carry the row number: the three rows are 甲0, 甲1 and 甲2, and the test turns the wheel
    // to 甲1. None of them equals the segment title 甲.
    std::optional<std::string> titleForRow(PickerView&, int row, int) override { return "甲" + std::to_string(row); }
    void didSelectRow(PickerView&, int, int) override { log_.push_back("wheel"); }
    void labelDidSelectLink(Label&, const std::string&, TextRange) override { log_.push_back("link"); }

private:
    std::vector<std::string>& log_;
};

class DriverMovingViewTest : public testsupport::FoundationTest {
protected:
    // Makes the host, the driver and the parts once per test. The sheet is left out, since build()
    // makes a new one for each way of touching.
    void SetUp() override {
        FoundationTest::SetUp();
        host = std::make_shared<ViewController>();
        driver = std::make_unique<Driver>(host);
        parts = std::make_shared<SheetParts>(log);
    }
    void TearDown() override {
        driver.reset();
        FoundationTest::TearDown();
    }

    // Places a view on the current sheet and returns it with its own type, so the call can be
    // nested in note() or assigned to a member. The sheet must exist first.
    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> view, Rect frame) {
        view->setFrame(frame);
        sheet->addSubview(view);
        return view;
    }
    // Logs a word when one of the events fires. The word is captured by value, because the
    // caller's string is gone by the time a touch comes.
    void note(const std::shared_ptr<Control>& control, unsigned events, const std::string& what) {
        control->addTarget(nullptr, events, [this, what] { log.push_back(what); });
    }
    // The same for gesture recognizers. It hands the recognizer back so that it can be passed
    // straight on to addGestureRecognizer.
    std::shared_ptr<GestureRecognizer> noted(std::shared_ptr<GestureRecognizer> g, const std::string& what) {
        g->addTarget(nullptr, [this, what](GestureRecognizer&) { log.push_back(what); });
        return g;
    }

    // A sheet at rest at `rest`, holding one of each thing a finger uses.
    void build() {
        // Each call replaces the sheet and the views held as members, so scroll offsets,
        // selections and text start afresh for each way of touching.
        sheet = std::make_shared<View>(kRest);
        sheet->backgroundColor = Color::white();
        // This one sits on the sheet itself and not on a view inside it, as a swipe from the edge
        // begins at no particular control.
        sheet->addGestureRecognizer(noted(std::make_shared<ScreenEdgePanGestureRecognizer>(), "edge"));

        button = put(std::make_shared<Button>(Button::Type::System), {20, 10, 100, 40});
        button->setTitle("发送");
        note(button, ControlEvent::TouchUpInside, "button");

        twice = put(std::make_shared<Label>("两下"), {140, 10, 100, 40});
        twice->userInteractionEnabled = true;
        auto doubleTap = std::make_shared<TapGestureRecognizer>();
        // Two taps are required, so a single tap on this label must not log "double".
        doubleTap->numberOfTapsRequired = 2;
        twice->addGestureRecognizer(noted(doubleTap, "double"));

        // Kept as a local because the test finds it by its text, 按住; views that the test passes to
        // the driver or inspects are members.
        auto held = put(std::make_shared<Label>("按住"), {260, 10, 100, 40});
        held->userInteractionEnabled = true;
        held->addGestureRecognizer(noted(std::make_shared<LongPressGestureRecognizer>(), "long"));

        auto linked = put(std::make_shared<Label>(), {20, 60, 300, 30});
        // The link attribute is given to #话题# and the text after it is appended separately. The
        // test taps that substring, and the link delegate logs the word.
        TextAttributes link;
        link.link = "topic";
        AttributedString text("#话题#", link);
        text.append(" 看看");
        linked->setAttributedText(text);
        linked->userInteractionEnabled = true;
        linked->linkDelegate = parts;

        field = put(std::make_shared<TextField>(), {20, 100, 200, 30});
        field->placeholder = "名字";
        note(field, ControlEvent::EditingChanged, "typed");
        note(put(std::make_shared<SegmentedControl>(std::vector<std::string>{"甲", "乙"}), {230, 100, 120, 30}),
             ControlEvent::ValueChanged, "segment");
        // Built with an empty rectangle; put() gives it its real frame.
        note(put(std::make_shared<Slider>(Rect{}), {20, 140, 200, 30}), ControlEvent::ValueChanged, "slider");

        thumb = put(std::make_shared<View>(), {240, 140, 40, 40});
        thumb->addGestureRecognizer(noted(std::make_shared<PanGestureRecognizer>(), "pan"));

        scroll = put(std::make_shared<ScrollView>(), {20, 190, 160, 100});
        // The content is 400 high in a frame of 100, which leaves 300 to scroll, so a drag of 50
        // upwards can move the offset above zero.
        scroll->setContentSize({160, 400});
        table = put(std::make_shared<TableView>(), {190, 190, 160, 100});
        table->setDataSource(parts);
        table->setDelegate(parts);
        // Asks the data source for its rows now that it is set, so that row 1 is there to be
        // chosen.
        table->reloadData();
        auto flow = std::make_shared<CollectionViewFlowLayout>();
        flow->itemSize = {70, 40};
        grid = put(std::make_shared<CollectionView>(Rect{}, flow), {20, 300, 160, 100});
        grid->setDataSource(parts);
        grid->setDelegate(parts);
        grid->reloadData();
        auto wheel = put(std::make_shared<PickerView>(), {190, 300, 160, 100});
        wheel->setDataSource(parts);
        wheel->setDelegate(parts);
        auto date = put(std::make_shared<DatePicker>(), {20, 410, 330, 60});
        date->mode = DatePicker::Mode::Date;
        note(date, ControlEvent::ValueChanged, "date");
        // The page is loaded from a string under a base address that differs from the link's
        // target. The web view's url therefore tells whether the link was followed.
        web = put(std::make_shared<WebView>(), {20, 480, 330, 60});
        web->loadHTMLString("<p><a href=\"http://pages.test/next\">下一页</a></p>", "http://pages.test/");

        host->view()->addSubview(sheet);
        // Lets the new sheet come to rest before the test moves it, so that the slide under test
        // is the one the test starts.
        driver->settle();
    }

    // The place where the sheet rests: y runs from 100 to 660. The slide starts at y 667, so it
    // has 567 to travel.
    const Rect kRest{0, 100, 375, 560};
    std::shared_ptr<ViewController> host;
    std::unique_ptr<Driver> driver;
    std::vector<std::string> log;
    std::shared_ptr<SheetParts> parts;
    std::shared_ptr<View> sheet;
    std::shared_ptr<Button> button;
    std::shared_ptr<Label> twice;
    std::shared_ptr<TextField> field;
    std::shared_ptr<View> thumb;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<TableView> table;
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<WebView> web;
};

TEST_F(DriverMovingViewTest, NoWayOfTouchingReachesAViewWhileAnAnimationCarriesIt) {
    struct Way {
        const char* name;
        std::function<bool()> act;
        std::function<bool()> acted;
        // The driver says it reached nothing (a finger put down at a point
        // always lands; it is what lies there that answers).
        bool refused = true;
    };
    // Makes a check that looks in the log when it is called, not when the table is written. It
    // captures the pointer, which is sound because the words passed in are string literals.
    auto heard = [this](const char* what) { return [this, what] { return std::count(log.begin(), log.end(), what) > 0; }; };
    // Works out the point at the time of the touch, since the view's place in the window belongs
    // to the moment and to the sheet just built.
    auto centre = [](const std::shared_ptr<View>& v) { return v->frameInWindow().center(); };
    // The table is written before the first build(), when the view members are still null. Its
    // closures read those members through the fixture when they run, so they find the views of the
    // sheet built for that round.
    const std::vector<Way> ways = {
        {"a tap by text", [&] { return driver->tap("发送"); }, heard("button")},
        {"a tap on the view", [&] { return driver->tap(button); }, heard("button")},
        {"a tap at a point", [&] { return driver->tapAt(centre(button)); }, heard("button")},
        {"two quick taps", [&] { return driver->doubleTap(twice); }, heard("double")},
        {"a long press", [&] { return driver->longPress("按住"); }, heard("long")},
        {"a finger held on a control, then lifted", [&] { return driver->touchDown(button) && driver->lift(); },
         heard("button")},
        {"a tap on part of a label's text", [&] { return driver->tapSubstring("#话题#"); }, heard("link")},
        {"typing into a field", [&] { return driver->type(field, "好"); }, heard("typed")},
        {"a paste into a field", [&] { return driver->paste(field, "好"); }, heard("typed")},
        {"a segment chosen", [&] { return driver->chooseSegment("乙"); }, heard("segment")},
        {"a slider slid", [&] { return driver->slide("50%"); }, heard("slider")},
        {"a thumb dragged", [&] { return driver->slide(thumb, 40); }, heard("pan")},
        {"a finger put down at a point and dragged", [&] { return driver->dragFingerAt(centre(thumb), {40, 0}); },
         heard("pan"), false},
        {"a list dragged", [&] { return driver->drag(scroll, {0, -50}); },
         [&] { return scroll->contentOffset().y > 0; }},
        {"a list flung", [&] { return driver->fling(scroll, {0, -50}, {0, 20}); },
         [&] { return scroll->contentOffset().y > 0; }},
        {"a row chosen", [&] { return driver->selectRow(table, IndexPath::forRow(1, 0)); }, heard("row")},
        {"an item chosen", [&] { return driver->selectItem(grid, IndexPath::forItem(1, 0)); }, heard("item")},
        {"a wheel turned", [&] { return driver->pick("甲1"); }, heard("wheel")},
        {"a day picked", [&] { return driver->pickDate("2020-05-06"); }, heard("date")},
        {"a page's link followed", [&] { return driver->followLink("http://pages.test/next"); },
         [&] { return web->url() == "http://pages.test/next"; }},
        {"a swipe from the screen's edge", [&] { return driver->edgePan(100); }, heard("edge")},
    };
    for (const Way& way : ways) {
        // Adds the name of the way to any failure below, since all of them share the same lines.
        SCOPED_TRACE(way.name);
        build();
        // Puts the sheet below its resting place without animation; the animate call then carries
        // it up to kRest in 0.3 seconds, without asking for touches to be allowed meanwhile.
        sheet->setFrame({0, 667, kRest.width, kRest.height});
        View::animate(0.3, [&] { sheet->setFrame(kRest); });
        // A third of the 0.3 seconds has passed, so the sheet is on its way when the finger comes.
        driver->advance(0.1);
        // Cleared right before the touch, so that a word logged while building or starting the
        // slide is not taken for the touch's effect.
        log.clear();
        const bool done = way.act();
        // The result of a finger put down at a bare point is not checked here, because such a
        // touch lands wherever the views are.
        if (way.refused) {
            EXPECT_FALSE(done);
        }
        // Checked apart from the driver's own answer: a touch that reports failure must also have
        // left no word in the log, no scrolled list and no followed link.
        EXPECT_FALSE(way.acted()) << "a finger reached the sliding sheet";

        // At rest, the same touch reaches it.
        driver->advance(0.3);
        // With the 0.1 from before at least 0.4 seconds have passed, longer than the slide, so the
        // sheet is at rest. The same closure must now succeed, which shows that the refusal came
        // from the movement and not from a wrong title or point.
        ASSERT_TRUE(way.act()) << driver->lastError();
        // Gives effects that come after the touch, such as a list still moving, time to show
        // before they are checked.
        driver->advance(1);
        EXPECT_TRUE(way.acted());
        // The typing ways can leave the field being edited; that must end before the sheet goes
        // and the next one is built.
        driver->dismissKeyboard();
        // Otherwise the next round would have two sheets in the host, and a search by text such as
        // 发送 could find the old button.
        sheet->removeFromSuperview();
    }
}

}  // namespace
}  // namespace kit::testing
