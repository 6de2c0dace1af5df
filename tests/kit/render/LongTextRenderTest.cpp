// A text view's plain text of several paragraphs is laid out a paragraph at
// a time; an attributed text is laid out whole.  The two are as tall and
// draw the very same pixels, at the top and scrolled to the end.

#include <memory>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/AttributedString.h"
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
        // The paragraph after one right to left takes its direction.
        {"right to left", "שלום עולם\n123 456\nabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect frame{0, 0, 355, 200};
        auto plain = viewOf(frame);
        plain->setText(c.text);
        auto whole = viewOf(frame);
        whole->setAttributedText(AttributedString(c.text));
        ASSERT_EQ(plain->contentSize().height, whole->contentSize().height);
        const double bottom = std::max(0.0, plain->contentSize().height - frame.height);
        for (double y : {0.0, bottom}) {
            plain->setContentOffset({0, y});
            whole->setContentOffset({0, y});
            ImagePtr a = render::renderView(*plain, 2);
            ImagePtr b = render::renderView(*whole, 2);
            EXPECT_GT(countUnlike(*a, {0, 0, frame.width, frame.height}, {255, 255, 255}, 60), 20) << "text shows";
            EXPECT_TRUE(a->pixels() == b->pixels()) << "scrolled to " << y;
        }
    }
}

}  // namespace long_text_render
}  // namespace kit::testsupport
