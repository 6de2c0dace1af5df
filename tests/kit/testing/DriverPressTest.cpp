// A finger on part of a label's text (its highlights and links), and a
// finger held long on a view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testing {
namespace {

class LinkLog : public LabelLinkDelegate {
public:
    std::vector<std::string> links;
    std::vector<TextRange> ranges;
    void labelDidSelectLink(Label&, const std::string& link, TextRange range) override {
        links.push_back(link);
        ranges.push_back(range);
    }
};

class DriverPressTest : public testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto host = std::make_shared<ViewController>();
        label = std::make_shared<Label>(Rect{10, 100, 300, 60});
        label->numberOfLines = 0;
        TextAttributes link;
        link.link = "topic";
        // The link attribute covers only this first piece. It is seven UTF-16 units long, so a tap
        // inside it reports the range {0, 7}, and the appended text starts at unit 7.
        AttributedString text("#自驾318#", link);
        text.append("看看@澜岳 S5的油耗");
        label->setAttributedText(text);
        label->userInteractionEnabled = true;
        host->view()->addSubview(label);
        log = std::make_shared<LinkLog>();
        label->linkDelegate = log;
        driver = std::make_unique<Driver>(host);
    }
    void TearDown() override {
        // The driver is built after the base SetUp and released before the base TearDown, so its
        // whole life falls inside the fixture's.
        driver.reset();
        FoundationTest::TearDown();
    }
    std::shared_ptr<Label> label;
    std::shared_ptr<LinkLog> log;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverPressTest, LinksAndHighlightsOfALabel) {
    // The tap names only "318", yet the delegate hears the whole link, both # signs included.
    ASSERT_TRUE(driver->tapSubstring("318")) << driver->lastError();
    EXPECT_EQ(log->links, (std::vector<std::string>{"topic"}));
    EXPECT_EQ(log->ranges, (std::vector<TextRange>{{0, 7}}));

    std::vector<std::string> cars;
    // The link takes units 0 to 6 and the two 看 take 7 and 8, so this range runs from the @ at 9
    // to the 5 of S5 at 14.
    label->addHighlight({9, 6}, [&] { cars.push_back("澜岳 S5"); });
    ASSERT_TRUE(driver->tapSubstring("澜岳"));
    EXPECT_EQ(cars.size(), 1u);
    EXPECT_FALSE(driver->tapSubstring("油耗")) << "plain text answers nothing";
    EXPECT_FALSE(driver->tapSubstring("没有的字"));

    // With touches off the link no longer answers, and no view above the label does either, so the
    // tap fails.
    label->userInteractionEnabled = false;
    EXPECT_FALSE(driver->tapSubstring("318"));
    label->userInteractionEnabled = true;
    label->setText("新的文字");
    EXPECT_EQ(label->highlightCount(), 0u) << "new text drops the highlights";
}

// A pop-up's backdrop over the label takes the finger on its link, as anywhere else.
TEST_F(DriverPressTest, SomethingOnTopOfTheLabelTakesTheTapOnItsText) {
    int closes = 0;
    auto backdrop = std::make_shared<View>(Rect{0, 0, 375, 667});
    backdrop->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++closes; }));
    label->superview()->addSubview(backdrop);
    // A true result says that something answered the tap, not that the link did; the two checks
    // after it tell which.
    ASSERT_TRUE(driver->tapSubstring("318")) << driver->lastError();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(log->links.empty());
    backdrop->removeFromSuperview();
    ASSERT_TRUE(driver->tapSubstring("318")) << driver->lastError();
    EXPECT_EQ(log->links.size(), 1u);
}

TEST_F(DriverPressTest, LongPressReachesTheNearestRecognizer) {
    int presses = 0;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget(this, [&](GestureRecognizer& g) {
        // A hold can report later states to the same target, so counting Began alone counts each
        // hold once.
        if (g.state() == GestureRecognizer::State::Began) ++presses;
    });
    // The recognizer sits on the superview, so a press on the label has to climb to find it. Once
    // it is removed nothing up the chain answers and longPress returns false.
    label->superview()->addGestureRecognizer(press);
    EXPECT_TRUE(driver->longPress(std::static_pointer_cast<View>(label)));
    EXPECT_EQ(presses, 1);
    label->superview()->removeGestureRecognizer(press);
    EXPECT_FALSE(driver->longPress(std::static_pointer_cast<View>(label)));
}

}  // namespace
}  // namespace kit::testing
