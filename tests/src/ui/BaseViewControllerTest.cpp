/*
 * Drives screens built on BaseViewController and RightViewController through a navigation stack
 * and checks what a person would see and touch: the bar, the back area, the title, the keyboard
 * and the done button. Tests that use boot get a fresh navigation controller and driver, push a
 * screen and advance the clock by the transition duration before looking at it. Input mostly goes
 * through the driver, and results are read from the screen, the navigation controller or the view
 * tree. The helpers share nav and driver, so boot must run before pushDetail.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/RightViewController.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using kit::testing::Driver;
using kit::testing::Query;

// One name shared by addObserver, post and observerCount, so the release test counts the observer
// that DetailScreen registers.
constexpr const char* kRefresh = "detailScreenRefresh";

// A feature screen as the subsystems build them: base step first, then its
// own content, a field with its send button and a notification it listens
// to while it lives.
class DetailScreen : public BaseViewController {
public:
    std::string_view className() const override { return "DetailScreen"; }
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        // The title is set after the base step here; the opposite order is covered by
        // TitleSetBeforeTheViewIsBuiltIsShown.
        setTitle("帖子详情");
        auto body = std::make_shared<kit::Label>(kit::Rect(15, 80, 300, 20));
        body->setText("正文内容");
        view()->addSubview(body);
        field = std::make_shared<kit::TextField>(kit::Rect(15, 120, 300, 30));
        field->placeholder = "写评论";
        view()->addSubview(field);
        // shared_from_this needs the screen to be owned by a shared_ptr already, so a DetailScreen
        // has to be made with make_shared. The closures below take the weak pointer because the
        // screen owns its view, which holds the send button; a strong capture there would form a
        // cycle and keep a popped screen alive.
        auto weak = std::weak_ptr<DetailScreen>(std::static_pointer_cast<DetailScreen>(shared_from_this()));
        // The token is kept in the screen so that the registration can end with it;
        // PoppedScreenIsReleasedWithItsObservers checks that the count drops from 1 to 0.
        refreshObserver = kit::NotificationCenter::defaultCenter().addObserver(kRefresh, [weak](const kit::Notification&) {
            if (auto self = weak.lock()) ++self->refreshes;
        });
        auto send = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        send->setTitle("发送");
        send->setFrame({15, 160, 60, 30});
        // Reads the field when the button fires, not when it is built, so the text must survive
        // the end of editing that the same tap causes.
        send->addTarget(nullptr, kit::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock()) self->sent.push_back(self->field->text());
        });
        view()->addSubview(send);
    }
    std::shared_ptr<kit::TextField> field;
    kit::ObserverToken refreshObserver;
    int refreshes = 0;
    // Grows by one entry per press of the send button, so comparing it with a one-element vector
    // also catches a press delivered twice.
    std::vector<std::string> sent;
};

class HomeScreen : public kit::ViewController {};

class BaseViewControllerTest : public testsupport::UiTest {
protected:
    // Puts HomeScreen at the root, so a popped screen has something to return to and a stack size
    // of 1 means it is gone.
    void boot() {
        nav = std::make_shared<kit::NavigationController>(std::make_shared<HomeScreen>());
        driver = std::make_unique<Driver>(nav);
    }
    std::shared_ptr<DetailScreen> pushDetail() {
        auto screen = std::make_shared<DetailScreen>();
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return void and cannot be
        // used in a function that returns a value. A failed push is recorded and the screen is
        // still handed back.
        EXPECT_TRUE(driver->push(screen));
        driver->advance(kit::ViewController::transitionDuration);
        return screen;
    }
    std::shared_ptr<kit::NavigationController> nav;
    // Declared after nav, so at the end of a test it is destroyed before the fixture lets go of
    // the controller it drives.
    std::unique_ptr<Driver> driver;
};

TEST_F(BaseViewControllerTest, PushedScreenShowsItsOwnNavigationViewInsteadOfThePlatformBar) {
    boot();
    // Guards the starting state: the bar is showing before the push, so the hidden bar below is
    // the pushed screen's doing.
    ASSERT_FALSE(nav->isNavigationBarHidden());
    auto screen = pushDetail();

    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(screen->navigationView->frame(), kit::Rect(0, 0, 375, 64));
    EXPECT_EQ(screen->navigationView->backgroundColor, kit::Color::rgb(4, 19, 27));
    EXPECT_EQ(screen->navigationView->superview(), screen->view());
    EXPECT_EQ(screen->view()->backgroundColor, kit::Color::rgb(245, 245, 245));
    EXPECT_EQ(screen->back_Btn->frame(), kit::Rect(0, 0, 100, 64));
    EXPECT_EQ(screen->naviBackImageView->frame(), kit::Rect(13, 34, 18, 16));
    EXPECT_EQ(screen->naviBackImageView->image->name(), "co_navigationbar_back");
    EXPECT_EQ(screen->backImageView, nullptr);

    auto title = driver->find<kit::Label>(Query::text("帖子详情"));
    ASSERT_NE(title, nullptr);
    // Centred on a 375-point width: (375 - 200) / 2 = 87.5. The 44 points of height start at 20
    // and end at 64, the bottom of the navigation view.
    EXPECT_EQ(title->frame(), kit::Rect(87.5, 20, 200, 44));
    EXPECT_EQ(title->textColor, kit::Color::white());
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->font.size, 16);
    EXPECT_EQ(title->textAlignment, kit::TextAlignment::Center);

    // What a person sees, as the driver prints it.
    std::string tree = driver->tree();
    EXPECT_NE(tree.find("帖子详情"), std::string::npos) << tree;
    EXPECT_NE(tree.find("co_navigationbar_back"), std::string::npos) << tree;
    EXPECT_NE(tree.find("正文内容"), std::string::npos) << tree;
    EXPECT_NE(tree.find("写评论"), std::string::npos) << tree;
}

TEST_F(BaseViewControllerTest, PlatformBarStaysHiddenWhenAnotherScreenIsShownAndPoppedAgain) {
    boot();
    auto first = pushDetail();
    // Brings the bar back by hand so the next push has something to hide; otherwise the check
    // would pass on the state left by the first push.
    nav->setNavigationBarHidden(false);
    pushDetail();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The same again before the pop. The first check after it comes before the clock moves, so the
    // bar has to be hidden when the pop starts and not at the end of the transition.
    nav->setNavigationBarHidden(false);
    nav->popViewController(true);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "hidden as the pop begins";
    driver->advance(kit::ViewController::transitionDuration);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->topViewController(), first);
}

TEST_F(BaseViewControllerTest, TapOnTheBackArrowOrTheBackAreaPopsTheScreen) {
    for (bool onArrow : {true, false}) {
        SCOPED_TRACE(onArrow ? "arrow" : "empty spot of the back area");
        boot();
        auto screen = pushDetail();
        // The arrow's middle, or the middle of the 100 x 64 area, away from the arrow.
        std::shared_ptr<kit::View> spot = screen->naviBackImageView;
        // The back area's middle is (50, 32), while the arrow spans 13 to 31 across and 34 to 50
        // down, so this tap lands clear of it. The arrow's own middle is (22, 42).
        if (!onArrow) spot = screen->back_Btn;
        ASSERT_TRUE(driver->tap(spot)) << driver->lastError();
        driver->advance(kit::ViewController::transitionDuration);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_TRUE(driver->visibleController<HomeScreen>() != nullptr);
        screen.reset();
        // Lets go of this pass's driver before boot makes the next one; the assignment in boot
        // would otherwise construct the second while the first is still alive.
        driver.reset();
        nav.reset();
    }
}

TEST_F(BaseViewControllerTest, TapOnTheTitleOnlyEndsEditing) {
    boot();
    auto screen = pushDetail();
    ASSERT_TRUE(driver->type(screen->field, "很好"));
    ASSERT_TRUE(screen->field->isFirstResponder());

    // The title spans 87.5 to 287.5 and so shares its first 12.5 points with the 100-point back
    // area. Its middle, at 187.5, lies outside that area.
    ASSERT_TRUE(driver->tap("帖子详情")) << driver->lastError();

    EXPECT_FALSE(screen->field->isFirstResponder());
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_EQ(nav->topViewController(), screen) << "the title does not go back";
    EXPECT_EQ(screen->field->text(), "很好");
}

// A screen holding one of each kind of thing a finger acts on, each saying
// what it did.
class ControlsScreen : public DetailScreen, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // Lays the controls out below the inherited field and button without overlap: at y 200 the
    // switch spans 15 to 66 and the segments 100 to 300, the page control starts at 240 and the
    // table at 280. A tap aimed at one therefore does not land on another.
    void viewDidLoad() override {
        DetailScreen::viewDidLoad();
        toggle = std::make_shared<kit::Switch>();
        toggle->setFrame({15, 200, 51, 31});
        segments = std::make_shared<kit::SegmentedControl>(std::vector<std::string>{"最新", "最热"});
        segments->setFrame({100, 200, 200, 30});
        // Starts on the first segment, so that choosing the second is a visible change to index 1.
        segments->setSelectedSegmentIndex(0);
        pages = std::make_shared<kit::PageControl>(kit::Rect{15, 240, 345, 20});
        pages->setNumberOfPages(3);
        view()->addSubview(toggle);
        view()->addSubview(segments);
        view()->addSubview(pages);
        table = std::make_shared<kit::TableView>(kit::Rect{0, 280, 375, 200});
        // One object serves as both data source and delegate. Casting the shared pointer to each
        // interface gives pointers that share ownership with the screen instead of creating
        // separate owners.
        auto self = std::static_pointer_cast<ControlsScreen>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
        view()->addSubview(table);
    }
    int numberOfRows(kit::TableView&, int) override { return 1; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override {
        auto cell = std::make_shared<kit::TableViewCell>();
        cell->textLabel()->setText("第一行");
        return cell;
    }
    void didSelectRow(kit::TableView&, const kit::IndexPath& ip) override { chosenRow = ip.row; }
    std::shared_ptr<kit::Switch> toggle;
    std::shared_ptr<kit::SegmentedControl> segments;
    std::shared_ptr<kit::PageControl> pages;
    std::shared_ptr<kit::TableView> table;
    // Row 0 is a real choice, so -1 stands for none chosen yet.
    int chosenRow = -1;
};

// The screen's tap that ends editing lets touches through: a tap on a
// button, switch, segmented or page control or a row while the keys are up
// both puts the keys away and reaches what was tapped.
TEST_F(BaseViewControllerTest, ATapOnAControlOrARowWhileTheKeyboardIsUpEndsEditingAndTheControlActs) {
    boot();
    auto screen = std::make_shared<ControlsScreen>();
    ASSERT_TRUE(driver->push(screen));
    driver->advance(kit::ViewController::transitionDuration);
    // Pairs a tap with a check that the control acted. The lambdas capture by reference and run
    // inside the loop, so they read the state the tap leaves and not a copy from when the table
    // was built.
    const struct {
        const char* name;
        std::function<bool()> tap;
        std::function<bool()> acted;
    } cases[] = {
        {"button", [&] { return driver->tap("发送"); },
         [&] { return screen->sent == std::vector<std::string>{"很好"}; }},
        {"switch", [&] { return driver->tap(screen->toggle); }, [&] { return screen->toggle->isOn(); }},
        {"segmented control", [&] { return driver->chooseSegment("最热"); },
         [&] { return screen->segments->selectedSegmentIndex() == 1; }},
        {"page control", [&] { return driver->tap(screen->pages); }, [&] { return screen->pages->currentPage() == 1; }},
        {"cell", [&] { return driver->tap("第一行"); }, [&] { return screen->chosenRow == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver->type(screen->field, "很好"));
        // Proves the keyboard is up before the tap; otherwise the checks that it is hidden
        // afterwards could pass for a tap that did nothing.
        ASSERT_TRUE(kit::Keyboard::isVisible());

        ASSERT_TRUE(c.tap()) << driver->lastError();

        EXPECT_FALSE(screen->field->isFirstResponder());
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_FALSE(kit::Keyboard::isVisible());
        EXPECT_TRUE(c.acted());
        EXPECT_EQ(nav->topViewController(), screen);
        // Empties the field so the next pass types into a blank one, as the first pass did.
        screen->field->setText("");
    }
}

TEST_F(BaseViewControllerTest, KeepsToPortrait) {
    boot();
    auto screen = pushDetail();
    EXPECT_FALSE(screen->shouldAutorotate());
    // Compared for equality, so a mask with a further orientation bit set would fail as well.
    EXPECT_EQ(screen->supportedOrientations(), unsigned(kit::Orientation::Portrait));
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(kit::Orientation::Portrait));
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(kit::Orientation::LandscapeLeft));
}

TEST_F(BaseViewControllerTest, LongTitleIsCutByTheLabelAndNothingResizes) {
    boot();
    auto screen = pushDetail();
    // Set after the view is up, so the existing label has to take the new text. Its 25 full-width
    // characters at size 16 need roughly 400 points, twice the 200 the label has.
    screen->setTitle("这是一个非常非常非常长的标题文字超过两百个点的宽度");
    auto title = driver->find<kit::Label>(Query::textContaining("这是一个"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->frame().width, 200);
    EXPECT_TRUE(title->isTruncated());
    EXPECT_EQ(screen->navigationView->frame().height, 64);
}

TEST_F(BaseViewControllerTest, TitleSetBeforeTheViewIsBuiltIsShown) {
    boot();
    auto screen = std::make_shared<BaseViewController>();
    // The screen has not been pushed yet, so the base class has to keep the text until its title
    // label exists.
    screen->setTitle("关于我们");
    ASSERT_TRUE(driver->push(screen));
    driver->advance(kit::ViewController::transitionDuration);
    EXPECT_TRUE(driver->sees("关于我们")) << driver->tree();
}

TEST_F(BaseViewControllerTest, PoppedScreenIsReleasedWithItsObservers) {
    boot();
    // The test keeps a weak pointer and lets the strong one end with the inner scope; a strong
    // reference left here would keep the screen alive past the pop.
    std::weak_ptr<DetailScreen> weak;
    {
        auto screen = pushDetail();
        weak = screen;
        kit::NotificationCenter::defaultCenter().post(kRefresh);
        EXPECT_EQ(screen->refreshes, 1);
        // Leaves the field in the middle of editing, so the screen also has to be released with
        // text input under way.
        ASSERT_TRUE(driver->type(screen->field, "草稿"));
    }
    // Still 1 after the scope closes, which shows that the screen and its observer stay alive
    // without a reference from the test.
    ASSERT_EQ(kit::NotificationCenter::defaultCenter().observerCount(kRefresh), 1u);

    // The pointer from lock() is a temporary that ends with this statement, so it does not extend
    // the screen's life beyond the tap.
    ASSERT_TRUE(driver->tap(weak.lock()->naviBackImageView)) << driver->lastError();
    driver->advance(kit::ViewController::transitionDuration);
    driver->settle();

    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount(kRefresh), 0u);
    kit::NotificationCenter::defaultCenter().post(kRefresh);  // reaches no one
}

TEST_F(BaseViewControllerTest, DoneButtonSitsAtTheRightAndCallsFinish) {
    // Counts calls in the override, so the test sees that a tap on the button arrives at the
    // subclass through virtual dispatch.
    struct EditScreen : RightViewController {
        void finish(kit::Button&) override { ++finished; }
        int finished = 0;
    };
    // The button is 53 wide and ends at the right edge, so x is the screen width less 53: 320 - 53
    // = 267 and 375 - 53 = 322.
    for (auto [screenWidth, x] : {std::pair{320.0, 267.0}, std::pair{375.0, 322.0}}) {
        SCOPED_TRACE(screenWidth);
        nav = std::make_shared<kit::NavigationController>(std::make_shared<HomeScreen>());
        // Passes its own screen size to the driver, which boot has no way to do.
        driver = std::make_unique<Driver>(nav, kit::Size{screenWidth, 568});
        auto screen = std::make_shared<EditScreen>();
        ASSERT_TRUE(driver->push(screen));
        driver->advance(kit::ViewController::transitionDuration);

        auto done = driver->find<kit::Button>(Query::text("完成"));
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->frame(), kit::Rect(x, 20, 53, 44));
        EXPECT_EQ(done->currentTitleColor(), kit::Color::white());
        ASSERT_TRUE(driver->tap("完成"));
        EXPECT_EQ(screen->finished, 1);
        driver.reset();
    }
}

}  // namespace
}  // namespace client
