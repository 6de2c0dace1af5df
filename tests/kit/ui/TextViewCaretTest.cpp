// A text view being edited keeps its caret in sight: a key, a paste, a
// delete, an input method's unfinished text or a move of the caret that
// takes it past an edge scrolls the view just far enough to show the
// caret's line with the container's insets, and no further.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::testsupport {
namespace {

class TextViewCaret : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window->addSubview(view);
        view->font = Font::system(15);
        window->makeKeyAndVisible();
        ASSERT_TRUE(view->userTap());
        line = TextMetrics::layout("第0行", view->font, 190).lines.at(0).height;
    }
    // Lines "第0行" ... each its own paragraph, short enough not to wrap.
    static std::string lines(int from, int to) {
        std::string out;
        for (int k = from; k < to; ++k) out += (k > from ? "\n" : "") + std::string("第") + std::to_string(k) + "行";
        return out;
    }
    // The start of line k (in UTF-16 units) of a text of such lines.
    std::size_t lineStart(int k) const {
        std::size_t at = 0;
        for (int n = 0; n < k; ++n) at = view->text().find('\n', at) + 1;
        return text::utf16Length(std::string_view(view->text()).substr(0, at));
    }
    // The offset that shows line k with the insets at the view's bottom edge.
    double bottomFor(int k) const { return std::max(0.0, 8 + (k + 1) * line + 8 - view->bounds().height); }
    double offset() const { return view->contentOffset().y; }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{10, 50, 200, 90});
    double line = 0;
};

TEST_F(TextViewCaret, KeysTypedPastTheBottomScrollJustFarEnough) {
    // Each key, then each return, at the end: the view shows the last line
    // at its bottom edge as soon as the text is taller than the view.
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        TextEntry::typeKeys(view, (k ? "\n" : "") + lines(k, k + 1));
        EXPECT_EQ(view->text(), lines(0, k + 1));
        EXPECT_EQ(offset(), bottomFor(k));
    }
    EXPECT_GT(offset(), 5 * line) << "the text is taller than the view";
    // An input method's unfinished text on a new line, then the word chosen.
    ASSERT_TRUE(view->userPressReturn());
    ASSERT_TRUE(view->userSetMarkedText("che"));
    EXPECT_EQ(offset(), bottomFor(12));
    ASSERT_TRUE(view->userCommitMarkedText("车"));
    EXPECT_EQ(offset(), bottomFor(12));
}

TEST_F(TextViewCaret, MovesPastAnEdgeScrollAndMovesInSightDoNot) {
    TextEntry(view.get()).type(lines(0, 20));
    ASSERT_EQ(offset(), bottomFor(19));
    // Three lines and a bit show at a time.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<double()> offset;
    };
    const double top2 = 8 + 2 * line - 8;  // line 2 at the top edge, its inset above it
    const std::vector<Step> steps = {
        {"to line 2, far above", [&] { view->setSelectedRange({lineStart(2), 0}); }, [&] { return top2; }},
        {"to line 3, in sight", [&] { view->setSelectedRange({lineStart(3) + 1, 0}); }, [&] { return top2; }},
        {"to line 1, just above", [&] { view->setSelectedRange({lineStart(1), 0}); }, [&] { return top2 - line; }},
        {"to line 4, just below", [&] { view->setSelectedRange({lineStart(4) + 2, 0}); }, [&] { return bottomFor(4); }},
        {"to the start", [&] { view->setSelectedRange({0, 0}); }, [&] { return 0.0; }},
        {"a paste of ten lines at line 1's end",
         [&] {
             view->setSelectedRange({lineStart(2) - 1, 0});
             TextEntry(view.get()).type("\n" + lines(100, 110));
         },
         [&] { return bottomFor(11); }},
        {"a delete of every line from line 5 at the end",
         [&] {
             view->setSelectedRange({text::utf16Length(view->text()), 0});
             view->setSelectedRange({lineStart(5), text::utf16Length(view->text()) - lineStart(5)});
             TextEntry(view.get()).deleteBackward();
         },
         [&] { return bottomFor(5); }},
        {"a delete of the line break back onto line 4", [&] { TextEntry(view.get()).deleteBackward(); },
         [&] { return bottomFor(4); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(offset(), s.offset());
        const Rect caret = view->caretRect();
        EXPECT_GE(caret.y, offset());
        EXPECT_LE(caret.maxY(), offset() + view->bounds().height);
    }
    // Moves while the view is not edited leave it where a person scrolled it.
    ASSERT_TRUE(view->resignFirstResponder());
    view->setContentOffset({0, 0});
    view->setSelectedRange({text::utf16Length(view->text()), 0});
    EXPECT_EQ(offset(), 0);
}

}  // namespace
}  // namespace kit::testsupport
