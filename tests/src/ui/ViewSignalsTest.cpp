/*
 * Sends named signals from views and checks who is asked, in what order, and which state the
 * signal ends in. The route starts at the sender, climbs its superviews and ends at the screen,
 * until someone answers yes or cancels; a signal with a receiver skips the route. OptionRow and
 * ProfileScreen note the names they are asked about, so a test can tell a delegate that refused
 * from one that was never reached. The fixture puts both on a navigation controller before each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "src/ui/ViewSignals.h"
#include "src/ui/YRUISignal.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace view_signals_test {

using State = YRUISignal::State;

// A row of the profile page: its button tells the screen it was tapped.
class OptionRow : public kit::View, public YRUISignalDelegate {
public:
    explicit OptionRow(const kit::Rect& frame) : kit::View(frame) {
        button = std::make_shared<kit::Button>(kit::Rect{0, 0, 200, 44});
        button->setTitle("我的收藏");
        // The button is the sender and also travels along as the payload. last keeps the signal,
        // so a test can read its final state after the tap.
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [this] {
            last = sendYRUISignalForKey(*button, "OtherViewClickedEvent", button);
        });
        addSubview(button);
    }
    // The name is noted before anything is decided. answers and cancels start out empty, so a row
    // refuses the signals of these tests until a test sets one of them.
    bool handleYRUISignal(YRUISignal& s) override {
        asked.push_back(s.name);
        // Cancelling doesn't touch the return value. With only cancels set the row still returns
        // false, and it is the signal's state that ends the route.
        if (cancels == s.name) s.cancel();
        return s.name == answers;
    }
    std::shared_ptr<kit::Button> button;
    std::shared_ptr<YRUISignal> last;
    std::string answers;  // the one name this row handles itself
    std::string cancels;  // the one name this row cancels
    std::vector<std::string> asked;
};

// The end of the route for views inside it. It answers two names and refuses the others, and
// handled lists refused names too.
class ProfileScreen : public kit::ViewController, public YRUISignalDelegate {
public:
    void viewDidLoad() override {
        row = std::make_shared<OptionRow>(kit::Rect{0, 100, 375, 44});
        // The plain card between the row and the screen is no delegate, so the route has to climb
        // past a view that can't answer.
        auto card = std::make_shared<kit::View>(kit::Rect{0, 64, 375, 200});
        card->addSubview(row);
        view()->addSubview(card);
    }
    bool handleYRUISignal(YRUISignal& s) override {
        handled.push_back(s.name);
        if (s.name == "OtherViewClickedEvent") {
            // std::any_cast needs the exact type that was put in and throws std::bad_any_cast
            // otherwise, so whoever sends this name has to pass a shared_ptr<kit::Button>.
            tapped = std::any_cast<std::shared_ptr<kit::Button>>(s.userInfo);
            return true;
        }
        return s.name == "signatureClicked";
    }
    std::shared_ptr<OptionRow> row;
    std::shared_ptr<kit::Button> tapped;
    std::vector<std::string> handled;
};

class ViewSignalsTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = std::make_shared<ProfileScreen>();
        nav = std::make_shared<kit::NavigationController>(screen);
        // Showing the controller loads the screen's view, and viewDidLoad creates the row.
        // screen->row is null before this.
        driver = std::make_unique<kit::testing::Driver>(nav);
        // Drops what was logged while the screens were set up, so that logged finds only lines the
        // test itself caused.
        kit::log::clearCaptured();
    }
    void TearDown() override {
        // The screens go before the base fixture ends the environment that the view layer lives
        // in.
        driver.reset();
        nav.reset();
        screen.reset();
        UiTest::TearDown();
    }
    static bool logged(const std::string& text) {
        auto lines = kit::log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != std::string::npos; });
    }
    std::shared_ptr<ProfileScreen> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ViewSignalsTest, ATappedRowTellsItsScreenWithTheButton) {
    // The row is asked first and refuses, since answers is empty. The signal then climbs to the
    // screen, which takes the button out of it.
    ASSERT_TRUE(driver->tap("我的收藏"));
    ASSERT_TRUE(screen->row->last);
    EXPECT_EQ(screen->row->last->state(), State::Handled);
    EXPECT_EQ(screen->tapped, screen->row->button);
    EXPECT_EQ(screen->row->asked, std::vector<std::string>{"OtherViewClickedEvent"});
    EXPECT_EQ(screen->row->last->sender.lock(), screen->row->button);
}

TEST_F(ViewSignalsTest, ASuperviewThatAnswersStopsTheRouteBeforeTheScreen) {
    screen->row->answers = "signatureClicked";
    auto s = sendYRUISignalForKey(*screen->row->button, "signatureClicked");
    EXPECT_EQ(s->state(), State::Handled);
    EXPECT_TRUE(screen->handled.empty());
}

// The route starts with the sender itself: a row that answers its own
// signal handles it, and the screen never hears it.
TEST_F(ViewSignalsTest, TheSenderItselfIsAskedFirst) {
    screen->row->answers = "signatureClicked";
    auto s = sendYRUISignalForKey(*screen->row, "signatureClicked");
    EXPECT_EQ(s->state(), State::Handled);
    EXPECT_EQ(screen->row->asked, std::vector<std::string>{"signatureClicked"});
    EXPECT_TRUE(screen->handled.empty());
}

TEST_F(ViewSignalsTest, ASignalNobodyAnswersIsDroppedWithALogLine) {
    auto s = sendYRUISignalForKey(*screen->row->button, "nobodyKnowsThis");
    // The row and the screen both refuse. The sender gets no exception; it learns the result from
    // the state.
    EXPECT_EQ(s->state(), State::NotHandled);
    EXPECT_EQ(screen->handled, std::vector<std::string>{"nobodyKnowsThis"});
    EXPECT_TRUE(logged("signal \"nobodyKnowsThis\" was not handled"));
}

TEST_F(ViewSignalsTest, AViewOutsideAnyScreenClimbsToItsTopAndEndsUnhandled) {
    auto top = std::make_shared<OptionRow>(kit::Rect{0, 0, 375, 44});
    auto inner = std::make_shared<kit::View>(kit::Rect{0, 0, 10, 10});
    top->addSubview(inner);
    // inner is no delegate and top answers nothing. There is no controller above top, so the route
    // ends there.
    auto s = sendYRUISignalForKey(*inner, "signatureClicked");
    EXPECT_EQ(s->state(), State::NotHandled);
    EXPECT_EQ(top->asked, std::vector<std::string>{"signatureClicked"});
    EXPECT_EQ(viewControllerForYRUISignal(*inner), nullptr);
    EXPECT_TRUE(screen->handled.empty());
}

TEST_F(ViewSignalsTest, AReceiverIsAskedAloneEvenWhenItAnswersNo) {
    auto s = std::make_shared<YRUISignal>("anything");
    // A receiver takes the place of the route: when the row refuses, the signal ends there and
    // doesn't climb on to the screen.
    s->receiver = screen->row;
    sendYRUISignal(*screen->row->button, s);
    EXPECT_EQ(s->state(), State::NotHandled);
    EXPECT_EQ(screen->row->asked, std::vector<std::string>{"anything"});
    EXPECT_TRUE(screen->handled.empty());

    auto t = std::make_shared<YRUISignal>("signatureClicked");
    t->receiver = std::static_pointer_cast<YRUISignalDelegate>(screen);
    sendYRUISignal(*screen->row->button, t);
    EXPECT_EQ(t->state(), State::Handled);
}

TEST_F(ViewSignalsTest, AViewOfTheNavigationControllerReachesItsTopScreen) {
    auto banner = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 20});
    nav->view()->addSubview(banner);
    // The banner lies in the navigation controller's own view, so the lookup finds nav and not a
    // screen. Delivery has to go one step further, to the screen on top.
    EXPECT_EQ(viewControllerForYRUISignal(*banner), nav);
    EXPECT_EQ(viewControllerForYRUISignal(*screen->row->button), screen);
    auto s = sendYRUISignalForKey(*banner, "signatureClicked");
    EXPECT_EQ(s->state(), State::Handled);
    EXPECT_EQ(screen->handled, std::vector<std::string>{"signatureClicked"});
}

TEST_F(ViewSignalsTest, ACancelledSignalGoesNoFurther) {
    screen->row->cancels = "signatureClicked";
    auto s = sendYRUISignalForKey(*screen->row->button, "signatureClicked");
    EXPECT_EQ(s->state(), State::Cancelled);
    EXPECT_TRUE(screen->handled.empty());
}

TEST_F(ViewSignalsTest, ASignalWithoutASenderWarnsAndDeliversNothing) {
    YRUISignal s("signatureClicked");
    // The signal stays New, which sets one that was never sent apart from one that was sent and
    // refused, NotHandled.
    s.start();
    EXPECT_EQ(s.state(), State::New);
    EXPECT_TRUE(logged("-->>>Warning! YRUISignal must have sender!"));
    EXPECT_TRUE(screen->handled.empty());
    // A view that is not held by anyone cannot be a sender either.
    kit::View loose;
    // The signal refers to its sender weakly, which needs a shared_ptr that owns the view; loose
    // is a plain local and has none.
    auto t = sendYRUISignalForKey(loose, "signatureClicked");
    EXPECT_EQ(t->state(), State::New);
    // A null signal has to be ignored. There is no state to check, so the test passes if the call
    // returns.
    sendYRUISignal(*screen->row->button, nullptr);
}

}  // namespace view_signals_test
}  // namespace client
