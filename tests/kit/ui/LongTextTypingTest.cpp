// Typing into a long text: a key lays out only the paragraph it changes,
// the view stays as tall as the text laid out afresh, and spaces where a
// line wraps are no part of its width.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Text.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::testsupport {
namespace {

// Starts each test with the view already being edited in the key window; if the tap fails, the
// fatal assertion keeps the test body from running.
class LongTextTyping : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>();
        view = std::make_shared<TextView>(Rect{10, 64, 355, 300});
        view->font = Font::system(15);
        window->addSubview(view);
        window->makeKeyAndVisible();
        ASSERT_TRUE(view->userTap());
    }
    // The height the text takes when nothing is kept from before.
    double freshHeight() {
        // Kept layouts are dropped first, so the height is measured from scratch rather than from
        // the ones that typing left behind.
        TextMetrics::forgetKeptLayouts();
        return view->sizeThatFits({view->bounds().width, 0}).height;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> view;
};

// Pads by bytes, not characters: the filler is 36 bytes in UTF-8, so a paragraph ends up between
// 400 and 435 bytes. The number at the front makes each paragraph's text different.
std::string paragraph(int k) {
    std::string p = "第" + std::to_string(k) + "段：这台车开了三年，油耗和空间都满意 and the ride is quiet 😀。";
    while (p.size() < 400) p += "高速上也很稳，保养便宜。";
    return p;
}

TEST_F(LongTextTyping, AKeyLaysOutOnlyTheParagraphItChanges) {
    std::string text;
    // The text ends with a line break, so the key typed at the end lands in an empty last
    // paragraph.
    for (int k = 0; k < 40; ++k) text += paragraph(k) + "\n";
    ASSERT_TRUE(view->userType(text));
    window->layoutIfNeeded();
    const double pasted = view->contentSize().height;
    EXPECT_GT(pasted, 40 * 3 * Font::system(15).lineHeight()) << "every paragraph wraps";

    struct Step {
        const char* what;
        std::size_t at;  // in UTF-16 units
        const char* typed;
    } steps[] = {
        {"a key in the middle", text::utf16Length(text) / 2, "好"},
        {"a line break splitting a paragraph", text::utf16Length(text) / 3, "\n"},
        {"a key at the end", 0, "车"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // An offset of 0 stands for the end, read from the view because earlier steps have
        // lengthened the text.
        view->setSelectedRange({s.at ? s.at : text::utf16Length(view->text()), 0});
        // The counter is a running total, so only the difference across the key counts.
        const std::size_t before = TextMetrics::bytesLaidOut();
        ASSERT_TRUE(view->userType(s.typed));
        window->layoutIfNeeded();
        // One paragraph of about 430 bytes, not the text's 17 KB.
        EXPECT_LT(TextMetrics::bytesLaidOut() - before, 500u);
        const double typed = view->contentSize().height;
        // This comes last in the step because it lays out the whole text again, which would spoil
        // the byte count above.
        EXPECT_EQ(typed, freshHeight());
    }
}

TEST_F(LongTextTyping, ALongParagraphRightToLeftIsLaidOutOnce) {
    std::string text;
    while (text.size() < 6000) text += "שלום עולם, the ride is quiet ";
    const std::size_t before = TextMetrics::bytesLaidOut();
    const TextMetrics::Layout laid = TextMetrics::layout(text, Font::system(15), 300);
    EXPECT_GT(laid.lines.size(), 20u);
    // The text has no line break, so it is one paragraph; a second pass over any of it would push
    // the count past its size.
    EXPECT_EQ(TextMetrics::bytesLaidOut() - before, text.size());
}

TEST_F(LongTextTyping, SpacesWhereALineWrapsAreNoPartOfItsWidth) {
    const std::string text = "words   spaced    widely    so    that    lines    wrap    at    runs    of    spaces    "
                             "and    tabs\t\tbetween    them    all    along    the    line    again    and    again";
    const TextMetrics::Layout laid = TextMetrics::layout(text, Font::system(15), 180);
    ASSERT_GT(laid.lines.size(), 3u);
    // The last line is left out: it stops where the text ends, not at a wrap.
    for (std::size_t k = 0; k + 1 < laid.lines.size(); ++k) {
        const TextMetrics::Line& line = laid.lines[k];
        SCOPED_TRACE(line.text);
        // Calling back() on an empty string is undefined, so this has to stop the test first.
        ASSERT_FALSE(line.text.empty());
        EXPECT_NE(line.text.back(), ' ');
        EXPECT_NEAR(line.width, TextMetrics::width(line.text, Font::system(15)), 0.01);
    }
}

}  // namespace
}  // namespace kit::testsupport
