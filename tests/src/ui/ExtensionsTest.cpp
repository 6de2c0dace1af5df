/*
 * Exercises small helpers around the kit's views: tab bar badges, frame setters, label alignment,
 * a shadow pulse, controller lookup, the control factory and the script bridge of a web view. The
 * tests build plain views, call the helpers and read the resulting frames, texts, layers or return
 * values. The bridge test alone sends calls the other way, from a page script by method name to a
 * native delegate.
 */
#include <memory>

#include <gtest/gtest.h>

#include "kit/ui/Label.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "src/net/CommonUtils.h"
#include "src/ui/AppUIFactory.h"
#include "src/ui/JSCallNative.h"
#include "src/ui/LabelExtensions.h"
#include "src/ui/PulseEffect.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/ViewDimension.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

class ExtensionsTest : public testsupport::UiTest {};

// A dot is found again by its tag, 888 plus the item index: item 1 has 889 and item 3 has 891.
// That tag is how a repeated show avoids a second dot and how hide picks the right one.
TEST_F(ExtensionsTest, TabBadgeDotSitsIntoItsItemAndIsNeverDoubled) {
    kit::TabBar bar;
    showBadgeOnItemIndex(bar, 1);
    showBadgeOnItemIndex(bar, 1);
    showBadgeOnItemIndex(bar, 3);
    auto dot = bar.viewWithTag(889);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->frame(), kit::Rect(150, 5, 9, 9));
    // Half of the 9 point side, which makes the square a circle.
    EXPECT_EQ(dot->layer().cornerRadius, 4.5);
    EXPECT_EQ(dot->backgroundColor, kit::Color::red());
    int dotsOfItem1 = 0;
    // Each comparison adds 0 or 1, so a doubled dot would give 2, which viewWithTag alone wouldn't
    // reveal.
    for (auto& v : bar.subviews()) dotsOfItem1 += v->tag == 889;
    EXPECT_EQ(dotsOfItem1, 1);

    const auto before = bar.subviews().size();
    hideBadgeOnItemIndex(bar, 2);  // no dot there
    EXPECT_EQ(bar.subviews().size(), before);
    hideBadgeOnItemIndex(bar, 1);
    EXPECT_EQ(bar.viewWithTag(889), nullptr);
    EXPECT_NE(bar.viewWithTag(891), nullptr);
}

TEST_F(ExtensionsTest, FrameSettersStandardiseTheRectangle) {
    kit::View v(kit::Rect(50, 20, 40, 30));
    // Moves the view and keeps its width: 100 - 40 puts the left edge at 60.
    setRight(v, 100);
    EXPECT_EQ(v.frame(), kit::Rect(60, 20, 40, 30));
    kit::View w(kit::Rect(50, 20, 40, 30));
    // A width of -10 from x 50 spans 40 to 50, so the stored frame becomes x 40, width 10.
    setWidth(w, -10);
    EXPECT_EQ(w.frame(), kit::Rect(40, 20, 10, 30));
    // The height of 30 is kept, so the top lands at 100 - 30 = 70; adding 5.5 then moves the
    // bottom to 105.5.
    setBottom(w, 100);
    EXPECT_EQ(top(w), 70);
    changeTopByAdding(w, 5.5f);
    EXPECT_EQ(bottom(w), 105.5);
    setCenterX(w, 0);
    EXPECT_EQ(centerX(w), 0);
}

// One of the three allowed lines is used, so two filler lines, each holding a space, go after the
// text to align it to the top, or before it for the bottom.
TEST_F(ExtensionsTest, TopAlignmentAppendsTheMissingLines) {
    kit::Label label(kit::Rect(0, 0, 200, 63));
    label.numberOfLines = 3;
    label.setText("一行字");
    alignTop(label);
    EXPECT_EQ(label.text(), "一行字\n \n ");

    kit::Label bottomLabel(kit::Rect(0, 0, 200, 63));
    bottomLabel.numberOfLines = 3;
    bottomLabel.setText("一行字");
    alignBottom(bottomLabel);
    EXPECT_EQ(bottomLabel.text(), " \n \n一行字");
    // The filler lines count as real lines when measured, so the text is now three line heights
    // tall.
    EXPECT_EQ(boundingRectWithSize(label, {200, 1000}).height, 3 * kit::Font::system(17).lineHeight());
}

TEST_F(ExtensionsTest, PulseIsRecordedUntilStopped) {
    kit::View v(kit::Rect(0, 0, 40, 40));
    // Has to be set before the pulse starts, because the shadow colour is worked out from it.
    v.backgroundColor = kit::Color::rgb(255, 205, 52);
    startPulse(v);
    ASSERT_TRUE(isPulsating(v));
    const auto* pulse = v.layer().animation("ZKPulse");
    EXPECT_EQ(pulse->keyPath, "shadowOpacity");
    EXPECT_EQ(pulse->duration, 2);
    EXPECT_TRUE(pulse->autoreverses);
    EXPECT_EQ(v.layer().shadowRadius, 14);
    // The shadow takes the inverse of the background: blue 52 becomes 203.
    EXPECT_EQ(v.layer().shadowColor.blue255(), 255 - 52);
    stopPulseEffect(v);
    EXPECT_FALSE(isPulsating(v));
    EXPECT_EQ(v.layer().shadowOpacity, 0);
}

// The lookup starts above the given view, so a nested view finds the controller at any depth shown
// here, while the controller's own root view finds none.
TEST_F(ExtensionsTest, ControllerOfAViewIsFoundAboveIt) {
    auto vc = std::make_shared<kit::ViewController>();
    auto cell = std::make_shared<kit::View>();
    auto inner = std::make_shared<kit::View>();
    vc->view()->addSubview(cell);
    cell->addSubview(inner);
    EXPECT_EQ(CommonUtils::viewController(*inner), vc);
    EXPECT_EQ(CommonUtils::viewController(*cell), vc);
    EXPECT_EQ(CommonUtils::viewController(*vc->view()), nullptr) << "the view itself does not count";

    auto image = CommonUtils::createImageWithColor(kit::Color::rgb(245, 245, 245));
    EXPECT_EQ(image->size(), (kit::Size{1, 1}));
    EXPECT_EQ(image->pixel(0, 0), kit::Color::rgb(245, 245, 245));

    kit::View line(kit::Rect(0, 0, 300, 2));
    CommonUtils::drawDashLine(line, 4, 2, kit::Color::lightGray());
    ASSERT_EQ(line.layer().sublayers().size(), 1u);
    const auto& dash = *line.layer().sublayers().front();
    EXPECT_EQ(dash.frame, kit::Rect(0, 1, 300, 2));
    EXPECT_EQ(dash.properties["lineWidth"].doubleValue(), 2);
    // Dash length 4 and gap 2, in the order they were passed.
    EXPECT_EQ(dash.properties["lineDashPattern"], kit::Value::array({4, 2}));
}

TEST_F(ExtensionsTest, FactoryIsSharedAndItsLabelsAreLeftAligned) {
    EXPECT_EQ(AppUIFactory::initFactory(), AppUIFactory::initFactory());
    auto label = AppUIFactory::initFactory()->createCommonLabel({0, 0, 100, 20}, kit::Color::black(),
                                                                kit::Color::white(), kit::Font::system(14), std::nullopt);
    // A missing text becomes an empty string.
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->textAlignment, kit::TextAlignment::Left);
    auto scroll = AppUIFactory::initFactory()->createCommonScrollView({0, 0, 100, 100}, kit::Color::white());
    EXPECT_TRUE(scroll->pagingEnabled);
    EXPECT_FALSE(scroll->showsHorizontalScrollIndicator);
}

TEST_F(ExtensionsTest, PageScriptReachesTheBridgeByNameWhileItLives) {
    // Overrides just the two calls it records, so the other bridge methods fall back to the
    // delegate's own. The -1 tells "not called" apart from a tap on picture 0.
    struct ArticlePage : JavaScriptNativeDelegate {
        void actionOriginalArticleImageClick(std::int32_t index) override { tapped = index; }
        void postOriginalArticleImageUrl(const kit::Value& urls) override { pictures = urls; }
        int tapped = -1;
        kit::Value pictures;
    };
    auto web = std::make_shared<kit::WebView>(kit::Rect(0, 64, 375, 603));
    auto page = std::make_shared<ArticlePage>();
    web->setScriptObject("vantrel", JavaScriptNativeDelegate::scriptMethods(page));

    web->callScriptObject("vantrel", "postOriginalArticleImageUrl", {kit::Value::array({"a.jpg", "b.jpg"})});
    web->callScriptObject("vantrel", "actionOriginalArticleImageClick", {1});
    EXPECT_EQ(page->tapped, 1);
    EXPECT_EQ(page->pictures, kit::Value::array({"a.jpg", "b.jpg"}));
    // The page doesn't override this method, yet the name is still registered and answers.
    EXPECT_TRUE(web->callScriptObject("vantrel", "plateCheerUp").has_value());

    page.reset();  // the page is gone: the bridge calls no one
    EXPECT_TRUE(web->callScriptObject("vantrel", "actionOriginalArticleImageClick", {2}).has_value());

    auto silent = std::make_shared<JSCallNative>();
    silent->webView = web;
    // Registering under the same name replaces the earlier page's methods.
    web->setScriptObject("vantrel", JavaScriptNativeDelegate::scriptMethods(silent));
    EXPECT_TRUE(web->callScriptObject("vantrel", "plateCheerUpShare").has_value());
}

}  // namespace
}  // namespace client
