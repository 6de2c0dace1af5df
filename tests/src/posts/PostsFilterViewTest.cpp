// The post filter pop-up: order choices, the two switches, the topic
// layout, and a tap on the dimmed area that tells nobody anything.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/PostsFilterView.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace posts_filter_test {

// Records what the filter pop-up tells its delegate as a list of strings, then compares that list
// after taps on its buttons. Each choice closes the pop-up, so choose() shows it again and waits
// out the animations before tapping. Buttons are addressed by tag, and what tag 102 means depends
// on the layout: a switch in the one, a third order in the other.
class Choices : public PostFilterDelegate {
public:
    std::vector<std::string> heard;
    void postFilterIndex(std::int64_t i) override { heard.push_back("order " + std::to_string(i)); }
    void postTypeIndex(std::int64_t on) override { heard.push_back("type " + std::to_string(on)); }
    void postOfMine(bool on) override { heard.push_back(on ? "mine on" : "mine off"); }
};

// The fixture holds the filter and its delegate for the whole test, so the test can read both
// after each tap.
class PostsFilterViewTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        filter = PostsFilterView::initWithFrame(host->view()->bounds());
        choices = std::make_shared<Choices>();
        filter->delegate = choices;
        host->view()->addSubview(filter);
    }
    void TearDown() override {
        driver.reset();
        FoundationTest::TearDown();
    }
    // Looks only below whiteBackView and gives null when the tag is missing or belongs to
    // something other than a button.
    std::shared_ptr<kit::Button> button(int tag) {
        return std::dynamic_pointer_cast<kit::Button>(filter->whiteBackView->viewWithTag(tag));
    }
    // Waits before show() as well as after it, because a dismissal still running from the last
    // choice would overlap the new showing. A missed tap is recorded as a failure here, along with
    // the driver's reason.
    bool choose(int tag) {
        driver->advance(0.3);  // the last choice's dismissal has ended
        filter->show();
        driver->advance(0.3);
        const bool tapped = driver->tap(std::static_pointer_cast<kit::View>(button(tag)));
        if (!tapped) ADD_FAILURE() << driver->lastError();
        return tapped;
    }
    // Reads the picture set for the normal state, which is where the pop-up marks a choice. The
    // button must exist.
    std::string imageOf(int tag) { return button(tag)->image(kit::ControlState::Normal)->name(); }
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<PostsFilterView> filter;
    std::shared_ptr<Choices> choices;
};

TEST_F(PostsFilterViewTest, OrdersAndTheTypeSwitch) {
    ASSERT_TRUE(choose(100));
    EXPECT_EQ(imageOf(101), "di_filter_latestreplay_normal");
    EXPECT_EQ(imageOf(100), "di_filter_latestpost_highlighted");
    driver->advance(0.3);
    EXPECT_TRUE(filter->hidden);
    ASSERT_TRUE(choose(101));
    ASSERT_TRUE(choose(102));
    ASSERT_TRUE(choose(102));
    // Tags 100 and 101 give orders 0 and 1. Tag 102 is a switch here, so its two taps give type 1
    // and then type 0.
    EXPECT_EQ(choices->heard, (std::vector<std::string>{"order 0", "order 1", "type 1", "type 0"}));

    // The list is emptied first, so anything in it after the dimmed area is tapped must come from
    // that tap.
    choices->heard.clear();
    driver->advance(0.3);
    filter->show();
    driver->advance(0.3);
    ASSERT_TRUE(driver->tapAt({10, 400}));
    driver->advance(0.3);
    EXPECT_TRUE(filter->hidden);
    EXPECT_TRUE(choices->heard.empty());
}

TEST_F(PostsFilterViewTest, TheTopicLayout) {
    // Setting it on and off again must end in the layout of the last call, with no remains of the
    // first in the sheet's height.
    filter->setIsTopic(true);
    filter->setIsTopic(false);
    EXPECT_EQ(filter->whiteBackView->frame().height, 205);
    ASSERT_TRUE(choose(102));
    EXPECT_EQ(imageOf(102), "di_filter_hotpost_selected");
    EXPECT_EQ(imageOf(100), "di_filter_latestpost_normal");
    EXPECT_EQ(imageOf(101), "di_filter_latestreplay_normal");
    // After setIsTopic(false) tag 102 is one of the orders: it tells order 2 and not a type, and
    // the other two buttons go back to their normal pictures.
    EXPECT_EQ(choices->heard, (std::vector<std::string>{"order 2"}));
}

}  // namespace posts_filter_test
}  // namespace client
