// A finger's tap inside text puts the caret at the character under it, as
// the platform's text view and text field do: the nearer edge of the
// character hit (a whole emoji, never half of one), a line's end past it,
// the text's end below it; a tap into a field not being edited begins the
// editing there.  A field being edited scrolls its one line just far enough
// to keep the caret in sight, and shows its start again once editing ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/testing/Driver.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::testsupport {
namespace {

const std::string kFamily = "👨\u200D👩\u200D👧";
// Two short lines, then a paragraph that wraps.
const std::string kLetter =
    "车友会 aaaa\n第二行😀" + kFamily + "末尾\nthe quick brown fox jumps over the lazy dog again and again";

class TextCaretPlace : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        root->view()->addSubview(view);
        root->view()->addSubview(field);
        view->font = Font::system(15);
        view->setText(kLetter);
        field->font = Font::system(15);
        field->borderStyle = TextBorderStyle::RoundedRect;
        person = std::make_unique<testing::Driver>(root, Size{320, 480});
    }

    // A point on line `k` of the text view, `fraction` of the way across the
    // character after `before` (the line's text up to it).
    Point inView(std::size_t k, const std::string& before, const std::string& character, double fraction) const {
        const auto lines = TextMetrics::layout(view->text(), view->font, view->textBox().width).lines;
        double top = 0;
        for (std::size_t n = 0; n < k; ++n) top += lines.at(n).height;
        const double x = TextMetrics::width(before, view->font) + fraction * TextMetrics::width(character, view->font);
        const Rect box = view->convertRect(view->textBox(), nullptr);
        return {box.x + x, box.y + top + lines.at(k).height / 2};
    }
    Point inField(const TextField& f, const std::string& before, const std::string& character, double fraction) const {
        const Rect box = f.convertRect(f.textBox(), nullptr);
        const double x = TextMetrics::width(before, f.font) + fraction * TextMetrics::width(character, f.font);
        return {box.x + x, box.midY()};
    }
    static std::size_t units(const std::string& s) { return text::utf16Length(s); }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{20, 40, 200, 200});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 300, 200, 36});
    std::unique_ptr<testing::Driver> person;
};

TEST_F(TextCaretPlace, ATapInATextViewPutsTheCaretAtTheCharacterTapped) {
    const auto lines = TextMetrics::layout(kLetter, view->font, view->textBox().width).lines;
    ASSERT_GE(lines.size(), 4u) << "the last paragraph wraps";
    const std::size_t line1 = units("车友会 aaaa\n");
    const std::size_t line2 = line1 + units("第二行😀" + kFamily + "末尾\n");
    const Rect box = view->convertRect(view->textBox(), nullptr);
    struct Case {
        const char* what;
        Point at;
        std::size_t caret;
        std::size_t line;  // where the caret is drawn
    };
    const std::vector<Case> cases = {
        {"the right half of 友", inView(0, "车", "友", 0.75), 2, 0},
        {"the left half of 友", inView(0, "车", "友", 0.25), 1, 0},
        {"the left half of an emoji", inView(1, "第二行", "😀", 0.3), line1 + 3, 1},
        {"the right half of an emoji", inView(1, "第二行", "😀", 0.7), line1 + 5, 1},
        {"the right half of a family joined into one", inView(1, "第二行😀", kFamily, 0.7), line1 + 5 + units(kFamily), 1},
        {"past the end of a line", {box.maxX() - 1, inView(0, "", "车", 0).y}, line1 - 1, 0},
        // The wrapped line ends with the space it broke at (its text as measured leaves it out).
        {"past the end of a line that wraps: before the space it broke at, on it",
         {box.maxX() - 1, inView(2, "", "t", 0).y}, line2 + units(lines[2].text), 2},
        {"at the start of the line after", inView(3, "", lines[3].text.substr(0, 1), 0.2),
         line2 + units(lines[2].text) + 1, 3},
        {"above the first line, in the margin", {inView(0, "车友会 a", "a", 0.8).x, box.y - 4}, 6, 0},
        {"below the text", {box.x + 10, box.y + 190}, units(kLetter), lines.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(person->tapAt(c.at)) << person->lastError();
        EXPECT_TRUE(view->isFirstResponder());
        EXPECT_EQ(view->selectedRange(), (TextRange{c.caret, 0}));
        double top = view->textContainerInset.top;
        for (std::size_t n = 0; n < c.line; ++n) top += lines[n].height;
        EXPECT_EQ(view->caretRect().y, top);
    }
    // A key goes where the caret stands.
    ASSERT_TRUE(person->tapAt(inView(0, "车", "友", 0.75)));
    ASSERT_TRUE(person->type("的"));
    EXPECT_EQ(view->text().substr(0, 12), "车友的会");

    // Scrolled down three lines, a tap on the top line in sight lands on line 3.
    std::string many;
    for (int k = 0; k < 30; ++k) many += "第" + std::to_string(k % 10) + "行\n";
    view->setText(many);
    const double line = TextMetrics::layout("第0行", view->font, 0).lines.at(0).height;
    view->setContentOffset({0, 3 * line});
    ASSERT_TRUE(person->tapAt({box.x + 1, view->frameInWindow().y + view->textContainerInset.top + line / 2}));
    EXPECT_EQ(view->selectedRange(), (TextRange{3 * units("第0行\n"), 0}));
}

TEST_F(TextCaretPlace, ATapInAFieldBeginsEditingWithTheCaretWhereTapped) {
    field->setText("粤B12345 车主");
    ASSERT_FALSE(field->isEditing());
    ASSERT_TRUE(person->tapAt(inField(*field, "粤B", "1", 0.8)));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    ASSERT_TRUE(person->tapAt(inField(*field, "粤B12345 车", "主", 0.3)));
    EXPECT_EQ(field->selectedRange(), (TextRange{9, 0}));
    ASSERT_TRUE(person->tapAt({field->frame().maxX() - 10, field->frame().midY()}));
    EXPECT_EQ(field->selectedRange(), (TextRange{10, 0}));
    ASSERT_TRUE(person->dismissKeyboard());

    // A text wider than the field shows its start, cut with "…": a tap in it
    // begins editing there, the start still in sight.
    const std::string address = "zhang.weiming.carclub.member2026@example-mail.com.cn";
    field->setText(address);
    ASSERT_TRUE(person->tapAt(inField(*field, "zhang.wei", "m", 0.7)));
    EXPECT_EQ(field->selectedRange(), (TextRange{10, 0}));
    EXPECT_EQ(field->textBox().x, field->textRect().x);
    ASSERT_TRUE(person->type("X"));
    EXPECT_EQ(field->text(), "zhang.weimXing.carclub.member2026@example-mail.com.cn");
    ASSERT_TRUE(person->dismissKeyboard());

    // Bullets stand for the characters of a secure entry, one each.
    field->secureTextEntry = true;
    field->setText("ab😀cd");
    ASSERT_TRUE(person->tapAt(inField(*field, "\u2022\u2022\u2022", "\u2022", 0.8)));
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
    ASSERT_TRUE(person->tapAt(inField(*field, "\u2022\u2022", "\u2022", 0.2)));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
}

TEST_F(TextCaretPlace, AFieldBeingEditedKeepsItsCaretInSight) {
    const std::string address = "zhang.weiming.carclub.member2026@example-mail.com.cn";
    ASSERT_TRUE(person->type(field, address));
    const Rect area = field->textRect();
    auto shown = [&] { return area.x - field->textBox().x; };  // how far the text is scrolled
    const double whole = TextMetrics::width(address, field->font) + 2;
    ASSERT_GT(whole, area.width);
    // The end in sight, at the right edge.
    EXPECT_NEAR(field->textBox().maxX(), area.maxX(), 1e-9);
    struct Step {
        const char* what;
        CaretMove move;
        std::size_t caret;
        double scrolled;  // < 0: any, as long as the caret shows
    };
    const std::size_t n = units(address);
    const std::vector<Step> steps = {
        {"a step left stays in sight", CaretMove::Left, n - 1, whole - area.width},
        {"to the start", CaretMove::LineStart, 0, 0},
        {"a step right stays in sight", CaretMove::Right, 1, 0},
        {"to the end", CaretMove::LineEnd, n, whole - area.width},
        {"up goes to the start of the one line", CaretMove::Up, 0, 0},
        {"down to its end", CaretMove::Down, n, whole - area.width},
    };
    TextEntry entry(field.get());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(entry.moveCaret(s.move));
        EXPECT_EQ(field->selectedRange(), (TextRange{s.caret, 0}));
        EXPECT_NEAR(shown(), s.scrolled, 1e-9);
    }
    // A tap while edited goes to the character shown under the finger.
    const double caretX = TextMetrics::width(address.substr(0, 40), field->font);
    const Rect box = field->convertRect(field->textBox(), nullptr);
    ASSERT_TRUE(person->tapAt({box.x + caretX + 1, box.midY()}));
    EXPECT_EQ(field->selectedRange(), (TextRange{40, 0}));
    EXPECT_NEAR(shown(), whole - area.width, 1e-9) << "the caret was in sight: nothing moves";
    // Deletes at the end keep the end at the right edge until the text fits.
    ASSERT_TRUE(entry.moveCaret(CaretMove::LineEnd));
    ASSERT_TRUE(person->deleteBackward(field, 20));
    const double left = TextMetrics::width(field->text(), field->font) + 2;
    EXPECT_NEAR(shown(), std::max(0.0, left - area.width), 1e-9);
    ASSERT_TRUE(person->type(field, "-and-more-text-typed-at-the-end"));
    EXPECT_NEAR(field->textBox().maxX(), area.maxX(), 1e-9);
    // Done: the start shows again.
    ASSERT_TRUE(person->dismissKeyboard());
    EXPECT_EQ(field->textBox(), area);
}

}  // namespace
}  // namespace kit::testsupport
