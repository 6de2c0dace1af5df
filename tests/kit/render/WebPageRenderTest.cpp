// A web view's page drawn inside the view, scrolled with it.

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kBand{30, 110, 200};

class WebPageRender : public RenderTest {};

TEST_F(WebPageRender, ThePageIsDrawnInsideTheViewAndScrollsWithIt) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    auto web = std::make_shared<WebView>(Rect{0, 40, 320, 400});
    window->addSubview(web);
    web->loadHTMLString(
        "<body style=\"margin:0\"><h1 style=\"margin:0;height:100px\">车友会</h1>"
        "<div style=\"height:50px;background:#1e6ec8\"></div>"
        "<table style=\"border-collapse:collapse\"><tr><td style=\"border:2px solid #000;width:100px\">里程</td></tr></table>"
        "<div style=\"height:2000px\"></div></body>",
        "http://h.example/");
    RunLoop::main().advance(0);
    window->layoutIfNeeded();
    ASSERT_GT(web->scrollView()->contentSize().height, 2000);

    auto picture = render::renderWindow(*window, 2);
    EXPECT_GT(countUnlike(*picture, {0, 40, 200, 60}, kWhite), 50) << "the heading's text is drawn";
    EXPECT_TRUE(near(at(*picture, {160, 40 + 125}), kBand)) << at(*picture, {160, 165});
    EXPECT_GT(countUnlike(*picture, {0, 40 + 150, 110, 30}, kWhite), 100) << "the table cell's border and text";

    web->scrollView()->setContentOffset({0, 100});
    picture = render::renderWindow(*window, 2);
    EXPECT_TRUE(near(at(*picture, {160, 40 + 25}), kBand)) << "scrolled up by 100 points";
    EXPECT_TRUE(near(at(*picture, {160, 40 + 75}), kWhite));
    EXPECT_FALSE(near(at(*picture, {160, 20}), kBand)) << "nothing of the page above the view";
}

}  // namespace
}  // namespace kit::testsupport
