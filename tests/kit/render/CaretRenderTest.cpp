// A text view's caret stands where typing goes in the text as drawn: an
// attributed text in fonts and spacing of its own puts its lines elsewhere
// than the view's font would, and the caret and the scroll follow those.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

using CaretRender = RenderTest;

TEST_F(CaretRender, AnAttributedTextsCaretStandsAtTheEndOfItsLastLineAsDrawn) {
    auto window = std::make_shared<Window>();
    auto view = std::make_shared<TextView>(Rect{0, 0, 200, 400});
    view->font = Font::system(12);
    view->backgroundColor = Color::white();
    view->tintColor = Color::rgb(255, 0, 0);
    window->addSubview(view);
    window->makeKeyAndVisible();
    ASSERT_TRUE(view->userTap());
    TextAttributes large;
    large.font = Font::system(20);
    AttributedString text("周末去千岛湖跑山，有一起的车友吗？来报名吧，高速上也很稳", large);
    text.lineSpacing = 6;
    view->setAttributedText(text);

    const std::vector<TextMetrics::Line> lines = TextMetrics::layout(text, view->font, 190).lines;
    ASSERT_GE(lines.size(), 3u);
    double top = 8;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) top += lines[k].height + text.lineSpacing;
    EXPECT_EQ(view->caretRect().y, top);
    EXPECT_EQ(view->caretRect().height, lines.back().height);

    // The caret's red pixels: a bar at the end of the last line, within it.
    ImagePtr shot = render::renderView(*view, 1);
    double minX = 1e9, maxX = -1, minY = 1e9, maxY = -1;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Rgb c = at(*shot, {double(x), double(y)});
            if (c.r > 200 && c.g < 60 && c.b < 60) {
                minX = std::min(minX, double(x)), maxX = std::max(maxX, double(x));
                minY = std::min(minY, double(y)), maxY = std::max(maxY, double(y));
            }
        }
    }
    ASSERT_GE(maxX, 0) << "a caret is drawn";
    EXPECT_NEAR(minX, 5 + lines.back().width - 1, 1.5);
    EXPECT_GE(minY, top);
    EXPECT_LE(maxY, top + lines.back().height);
    EXPECT_GT(maxY - minY, lines.back().height / 2);
}

}  // namespace
}  // namespace kit::testsupport
