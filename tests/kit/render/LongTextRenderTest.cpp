// A text view's plain text of several paragraphs is laid out a paragraph at
// a time; an attributed text is laid out whole.  The two are as tall and
// draw the very same pixels, at the top and scrolled to the end.

#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace long_text_render {

std::string paragraphs(std::size_t bytes) {
    static const char* const sentences[] = {
        "这台车开了三年，油耗和空间都满意。",
        "The ride is quiet at 120 km/h and the seats stay comfortable. ",
        "保养一次 680 元😀。",
        "后排空间够用👍，带孩子出门也方便。",
    };
    std::string text;
    for (std::size_t k = 0; text.size() < bytes; ++k) {
        text += sentences[k % 4];
        if (k % 5 == 4) text += "\n";
    }
    return text;
}

class LongTextRender : public RenderTest {
protected:
    static std::shared_ptr<TextView> viewOf(const Rect& frame) {
        auto v = std::make_shared<TextView>(frame);
        v->font = Font::system(15);
        v->backgroundColor = Color::white();
        return v;
    }
};

TEST_F(LongTextRender, ATextLaidOutByParagraphDrawsAsTheWholeText) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"paragraphs", paragraphs(2048)},
        {"empty paragraphs", "\n\n第一段\n\n\n第二段 with Latin words long enough to wrap onto the next line\n"},
        {"CR LF", "上一段\r\nnext paragraph\r\n\r\n下一段"},
        {"a lone CR", "one\rtwo\nthree\r"},
        {"spaces at wraps", "words   spaced    widely    so    that    lines    wrap    at    runs    of    spaces\n"
                            "tabs\t\tbetween    them    all    along    the    line    again    and    again"},
        // A paragraph of no direction of its own (punctuation) takes that of the one before.
        {"right to left", "שלום עולם\n!!! ... ???\nabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect frame{0, 0, 355, 200};
        // Each laid out with nothing kept (the two texts would share a kept layout).
        TextMetrics::forgetKeptLayouts();
        auto whole = viewOf(frame);
        whole->setAttributedText(AttributedString(c.text));
        const double bottom = std::max(0.0, whole->contentSize().height - frame.height);
        std::vector<ImagePtr> expected;
        for (double y : {0.0, bottom}) {
            whole->setContentOffset({0, y});
            expected.push_back(render::renderView(*whole, 2));
        }
        TextMetrics::forgetKeptLayouts();
        auto plain = viewOf(frame);
        plain->setText(c.text);
        ASSERT_EQ(plain->contentSize().height, whole->contentSize().height);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            plain->setContentOffset({0, k ? bottom : 0.0});
            ImagePtr drawn = render::renderView(*plain, 2);
            EXPECT_GT(countUnlike(*drawn, {0, 0, frame.width, frame.height}, {255, 255, 255}, 60), 20) << "text shows";
            EXPECT_TRUE(drawn->pixels() == expected[k]->pixels()) << (k ? "scrolled to the end" : "at the top");
        }
    }
}

}  // namespace long_text_render
}  // namespace kit::testsupport
