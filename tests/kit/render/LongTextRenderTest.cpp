// A text view's plain text of several paragraphs is laid out a paragraph at
// a time, and a long paragraph edited in one place only around the edit;
// an attributed text is laid out whole.  The two are as tall and draw the
// very same pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/render/Render.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace long_text_render {

// Sentences taken in turn, a paragraph ending after every `perParagraph` (0: one paragraph).
std::string sentences(std::size_t bytes, std::size_t perParagraph) {
    static const char* const all[] = {
        "这台车开了三年，油耗和空间都满意。",
        "The ride is quiet at 120 km/h and the seats stay comfortable. ",
        "保养一次 680 元😀。",
        "后排空间够用👍，带孩子出门也方便。",
    };
    std::string text;
    for (std::size_t k = 0; text.size() < bytes; ++k) {
        text += all[k % 4];
        if (perParagraph && k % perParagraph == perParagraph - 1) text += "\n";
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
    // A frame `width` wide that draws every line of `text` and of the texts
    // edits make of it, up to `room` points taller: the pictures compared
    // at every edit cost by their area, so no taller than that.  Measured
    // on a view of its own, whose layouts are then forgotten.
    static Rect frameFor(const std::string& text, double width, double room) {
        auto probe = viewOf({0, 0, width, 8000});
        probe->setText(text);
        const double height = probe->contentSize().height;
        TextMetrics::forgetKeptLayouts();
        return {0, 0, width, std::ceil(height + room)};
    }
};

TEST_F(LongTextRender, ATextLaidOutByParagraphDrawsAsTheWholeText) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"paragraphs", sentences(2048, 5)},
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

// Whether two layouts break a text into the same lines, as wide and as tall.
::testing::AssertionResult sameLines(const TextMetrics::Layout& a, const TextMetrics::Layout& b) {
    if (a.lines.size() != b.lines.size()) {
        return ::testing::AssertionFailure() << a.lines.size() << " lines against " << b.lines.size();
    }
    for (std::size_t k = 0; k < a.lines.size(); ++k) {
        const auto& x = a.lines[k];
        const auto& y = b.lines[k];
        if (x.text != y.text || x.width != y.width || x.height != y.height) {
            return ::testing::AssertionFailure() << "line " << k << ": \"" << x.text << "\" " << x.width << " × "
                                                 << x.height << " against \"" << y.text << "\" " << y.width << " × "
                                                 << y.height;
        }
    }
    return ::testing::AssertionSuccess();
}

// Where a character may start in a text: at a byte that does not continue one.
std::size_t characterStart(const std::string& s, std::size_t at) {
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// Text made of pieces, edited by putting them in and taking text out.
struct EditCase {
    const char* name;
    std::vector<std::string> pieces;  // the text is made of them, and edits put them in
    bool linesMeet;  // whether the lines after an edit soon start where they did
    bool noPairs;    // no punctuation pairs an edit may take apart: every edit is laid out in part
};

const EditCase kEditCases[] = {
    {"Mixed",
     {"这台车开了三年，", "油耗和空间都满意", "高速上也很稳。", "the ", "ride ", "is quiet ", "comfortable ", "   ", " ",
      "2026", "680 ", "7.8", "😀", "👍", "👨‍👩‍👧", "，", "supercalifragilisticexpialidocious", "km/h ", "“好”",
      "(ok) ", "《车》"},
     true,
     false},
    // Every character as wide as the next and no spaces: a character put
    // in moves every line after it, and the new lines never meet the old.
    {"IdeographsOnly", {"车", "油耗", "高速上也很稳", "后排空间够用", "带孩子出门也方便"}, false, true},
    // A line that starts with an emoji takes its script from the text
    // before it; laid out again from there, it would take the script of
    // the Latin after it.
    {"IdeographsEmojiAndLatin", {"车", "油耗", "高速上也很稳", "后排空间够用", "带孩子出门也方便", "😀。Fuel "}, false,
     true},
};

// A case of kEditCases at a width: each a test of its own, so that the
// program's shards share them out.
struct EditWalk {
    std::size_t caseIndex;
    double width;
};

void PrintTo(const EditWalk& w, std::ostream* os) { *os << kEditCases[w.caseIndex].name << " " << w.width; }

class LongParagraphEdits : public LongTextRender, public ::testing::WithParamInterface<EditWalk> {};

TEST_P(LongParagraphEdits, DrawItAsLaidOutWhole) {
    const EditCase& c = kEditCases[GetParam().caseIndex];
    const double width = GetParam().width;
    std::mt19937 random(std::uint32_t(105 + 10 * GetParam().caseIndex + std::size_t(width)));
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    const Font font = Font::system(15);
    // The view's text colour over the whole text: the text is laid out
    // whole, kept apart from the plain one, and draws the same.
    TextAttributes coloured;
    coloured.color = Color::black();

    std::string start;
    while (start.size() < 6000) start += c.pieces[pick(c.pieces.size())];
    std::string text = start;
    // Tall enough to draw every line, and those an edit takes away where
    // a layout left them: the edits change the text by a few hundred bytes.
    const Rect frame = frameFor(start, width, 200);
    auto edited = viewOf(frame);
    auto whole = viewOf(frame);
    edited->setText(text);
    int inPart = 0;
    constexpr int kEdits = 40;
    for (int step = 0; step < kEdits; ++step) {
        const std::size_t at = characterStart(text, pick(text.size()));
        const std::size_t end = characterStart(text, at + pick(24));
        switch (step % 3) {
            case 0: text.insert(at, c.pieces[pick(c.pieces.size())]); break;
            case 1: text.erase(at, end - at); break;
            default: text.replace(at, end - at, c.pieces[pick(c.pieces.size())]); break;
        }
        SCOPED_TRACE(text);
        const std::size_t before = TextMetrics::bytesLaidOut();
        edited->setText(text);
        const double height = edited->contentSize().height;
        ImagePtr drawn = render::renderView(*edited, 1);
        // A few lines around the edit, or (where every line after
        // it moves) those from a line before it on.
        const std::size_t laidOut = TextMetrics::bytesLaidOut() - before;
        if (c.linesMeet ? laidOut < 2048 : laidOut < text.size() - at + 1024) ++inPart;

        whole->setAttributedText(AttributedString(text, coloured));
        ASSERT_EQ(height, whole->contentSize().height);
        ASSERT_LT(height, frame.height);
        const double inner = width - 10;  // as the view lays its text out
        const TextMetrics::Layout lines = TextMetrics::layout(text, font, inner);
        const TextMetrics::Layout wholeLines =
            TextMetrics::layout(AttributedString(text, coloured), font, inner);
        ASSERT_TRUE(sameLines(lines, wholeLines));
        ASSERT_TRUE(drawn->pixels() == render::renderView(*whole, 1)->pixels());
        // Each paragraph held (a few laid out lately, a few more
        // whose lines an edit moved) draws each line from one
        // layout, and holds each layout once.
        ASSERT_LE(TextMetrics::paragraphPiecesHeld(), 8 * (lines.lines.size() + 8));
    }
    // Most edits laid out no more (those that take punctuation
    // pairs apart lay the paragraph out whole).
    EXPECT_GT(inPart, kEdits * 2 / 3);
    if (c.noPairs) {
        EXPECT_EQ(inPart, kEdits);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongParagraphEdits,
                         ::testing::Values(EditWalk{0, 355.0}, EditWalk{0, 210.0}, EditWalk{0, 151.5},
                                           EditWalk{1, 355.0}, EditWalk{1, 151.5}, EditWalk{2, 355.0},
                                           EditWalk{2, 151.5}),
                         [](const ::testing::TestParamInfo<EditWalk>& info) {
                             return std::string(kEditCases[info.param.caseIndex].name) +
                                    std::to_string(int(info.param.width));
                         });

// Keys typed one after another in one place of a long paragraph: now and
// then a key moves every line after it, and the lines after it then take
// one of a few courses through the text, going back to one they took a few
// such keys before.  Each key draws the paragraph as laid out whole, and
// once each course has been laid out, no key lays the rest of it out again.
TEST_F(LongTextRender, KeysTypedInOnePlaceMeetTheLinesOfAnEarlierLayout) {
    const std::string text = sentences(12000, 0);
    // Room for the 91 keys typed: a few lines.
    const Rect frame = frameFor(text, 355, 200);
    auto typed = viewOf(frame);
    auto whole = viewOf(frame);
    typed->setText(text);
    std::u16string units = text::toUtf16(text);
    const std::size_t at = units.size() / 2;
    TextAttributes coloured;
    coloured.color = Color::black();
    // A person selects `range` (the caret where it is empty) and types
    // `key`; the view draws what the same text laid out whole draws.  True
    // when the key laid out the rest of the paragraph again.
    auto type = [&](TextRange range, const std::u16string& key) {
        typed->userTap();
        typed->setSelectedRange(range);
        const std::size_t before = TextMetrics::bytesLaidOut();
        typed->userType(text::fromUtf16(key));
        units.replace(range.location, range.length, key);
        const std::size_t laidOut = TextMetrics::bytesLaidOut() - before;
        // Drawn without its caret, as the text laid out whole is.
        typed->resignFirstResponder();
        EXPECT_EQ(typed->text(), text::fromUtf16(units));
        whole->setAttributedText(AttributedString(typed->text(), coloured));
        EXPECT_EQ(typed->contentSize().height, whole->contentSize().height);
        EXPECT_LT(whole->contentSize().height, frame.height);
        EXPECT_TRUE(render::renderView(*typed, 1)->pixels() == render::renderView(*whole, 1)->pixels());
        return laidOut > text.size() / 3;
    };
    int rest = 0;  // keys that laid out the rest of the paragraph again
    char16_t next = 0x4E00;
    for (int k = 0; k < 60 && !HasFailure(); ++k) {
        SCOPED_TRACE(k);
        if (type({at, 0}, std::u16string(1, next++))) ++rest;
    }
    // About one key in six moves every line after it; the lines then take
    // one of four courses, each laid out to the end once (ten keys would
    // lay the rest out again, meeting no earlier layout).
    EXPECT_LE(rest, 4);

    // An ideograph near the end changed for another: the earlier layouts'
    // lines before it are no longer this text's.
    std::size_t late = units.size() * 9 / 10;
    while (units[late] < 0x4E00 || units[late] > 0x9FFF) ++late;
    type({late, 1}, units[late] == u'快' ? u"慢" : u"快");
    for (int k = 0; k < 30 && !HasFailure(); ++k) {
        SCOPED_TRACE(k);
        type({at, 0}, std::u16string(1, next++));
    }
}

// Ideographs with no space or punctuation, as in a long paragraph typed
// without stops: every character is a place a line may break, and each is
// as wide as the next, so a key moves every line after it by a character.
std::string ideographs(std::size_t bytes) {
    std::mt19937 random(2026);
    std::u16string units;
    while (units.size() * 3 < bytes) units += char16_t(0x4E00 + random() % (0x9FA5 - 0x4E00));
    return text::fromUtf16(units);
}

// Keys typed one after another at the start, in the middle and at the end
// of a long paragraph of ideographs.  After a key the lines take one of as
// many courses through the rest of the paragraph as a line holds
// characters; typing on, they come back to each.  Every key's lines are
// those of the text laid out whole, and once the courses have been laid out,
// a key lays out only a few lines around it.
TEST_F(LongTextRender, KeysInALongRunOfIdeographsAreLaidOutAsTheWholeText) {
    const Font font = Font::system(15);
    const double inner = 355 - 10;  // as the view lays its text out
    TextAttributes coloured;
    coloured.color = Color::black();
    char16_t next = 0x4E00;
    for (const double place : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(place);
        TextMetrics::forgetKeptLayouts();
        std::u16string units = text::toUtf16(ideographs(15000));
        const std::size_t at = std::size_t(double(units.size()) * place);
        const std::size_t perLine = TextMetrics::layout(text::fromUtf16(units), font, inner).lines[0].text.size() / 3;
        int inPart = 0;  // of the keys typed once every course was laid out
        for (std::size_t k = 0; k < 2 * perLine + 10 && !HasFailure(); ++k) {
            SCOPED_TRACE(k);
            // The caret stays after the keys typed.
            units.insert(at + k, 1, next++);
            const std::string text = text::fromUtf16(units);
            const std::size_t before = TextMetrics::bytesLaidOut();
            const TextMetrics::Layout lines = TextMetrics::layout(text, font, inner);
            const std::size_t laidOut = TextMetrics::bytesLaidOut() - before;
            if (k > perLine + 1 && laidOut < 4096) ++inPart;
            const TextMetrics::Layout whole = TextMetrics::layout(AttributedString(text, coloured), font, inner);
            ASSERT_TRUE(sameLines(lines, whole));
        }
        EXPECT_EQ(inPart, int(perLine) + 8);
    }
}

// One edit in a long run of ideographs, the first in a fresh view.
struct RunEdit {
    const char* name;
    std::u16string text;   // before the edit
    std::size_t at;        // where the edit starts, in UTF-16 units
    std::size_t removed;   // units it takes out
    std::u16string typed;  // what it puts in
    bool fewLines;         // whether it lays out only a few lines around it
};

// Each edit moves every line after it, to the end of the run, by what it
// put in or took out.  The text is laid out and drawn as the same text laid
// out whole, wherever it is scrolled to; a tap there puts the caret where
// it does in the whole text; and the edit lays out a few lines, not the
// text after it.
TEST_F(LongTextRender, AnEditInALongRunOfIdeographsLaysOutAFewLines) {
    const Font font = Font::system(15);
    const double inner = 355 - 10;  // as the view lays its text out
    const std::u16string run = text::toUtf16(ideographs(20000));
    const std::size_t perLine = TextMetrics::layout(text::fromUtf16(run), font, inner).lines[0].text.size() / 3;
    const std::size_t middle = run.size() / 2;
    const std::size_t lineStart = middle / perLine * perLine;  // every line is whole
    const std::u16string half = run.substr(0, middle);
    const std::u16string shortRun = run.substr(0, 200);
    const std::vector<RunEdit> edits = {
        {"the first key", run, middle + 7, 0, u"车", true},
        {"a key at a line's start", run, lineStart, 0, u"车", true},
        {"a key at a line's end, after its last character", run, lineStart + 3 * perLine, 0, u"车", true},
        {"a key before a line's last character", run, lineStart + 5 * perLine - 1, 0, u"车", true},
        {"a key in place of a line break, joining two lines", run + u"\n" + shortRun, run.size(), 1, u"车", true},
        {"a character deleted", run, middle, 1, u"", true},
        {"a paste", run, middle, 0, run.substr(100, 12), true},
        {"two Latin letters", run, middle, 0, u"ok", true},
        {"an emoji", run, middle, 0, u"😀", true},
        {"a key before Latin words", half + u" the ride is quiet at 120 km/h " + half, middle / 2, 0, u"车", true},
        {"a key before an emoji", half + u"😀" + half, middle / 2, 0, u"车", true},
        {"a selection replaced", run, middle, 30, u"油耗", true},
    };
    TextAttributes coloured;
    coloured.color = Color::black();
    const Rect frame{0, 0, 355, 300};
    for (const RunEdit& e : edits) {
        SCOPED_TRACE(e.name);
        TextMetrics::forgetKeptLayouts();
        auto typed = viewOf(frame);
        typed->setText(text::fromUtf16(e.text));
        ASSERT_GT(typed->contentSize().height, 10 * frame.height);
        typed->userTap();
        typed->setSelectedRange({e.at, e.removed});
        const std::size_t before = TextMetrics::bytesLaidOut();
        if (e.typed.empty()) {
            ASSERT_TRUE(typed->userDeleteBackward());
        } else {
            ASSERT_TRUE(typed->userType(text::fromUtf16(e.typed)));
        }
        const double height = typed->contentSize().height;
        const std::size_t laidOut = TextMetrics::bytesLaidOut() - before;
        std::u16string units = e.text;
        units.replace(e.at, e.removed, e.typed);
        const std::string text = text::fromUtf16(units);
        ASSERT_EQ(typed->text(), text);
        // A few lines of about 70 bytes around the edit, of a text of 20 KB.
        if (e.fewLines) EXPECT_LT(laidOut, 2048u);

        // Drawn without its caret, as the text laid out whole is.
        typed->resignFirstResponder();
        auto whole = viewOf(frame);
        whole->setAttributedText(AttributedString(text, coloured));
        ASSERT_EQ(height, whole->contentSize().height);
        ASSERT_TRUE(sameLines(TextMetrics::layout(text, font, inner),
                              TextMetrics::layout(AttributedString(text, coloured), font, inner)));
        const double bottom = height - frame.height;
        for (const double y : {0.0, bottom * 0.25, bottom * 0.5 - 100, bottom * 0.75 + 13, bottom}) {
            SCOPED_TRACE(y);
            typed->setContentOffset({0, y});
            whole->setContentOffset({0, y});
            ImagePtr drawn = render::renderView(*typed, 1);
            EXPECT_GT(countUnlike(*drawn, frame, {255, 255, 255}, 60), 20) << "text shows";
            EXPECT_TRUE(drawn->pixels() == render::renderView(*whole, 1)->pixels());
            const Point tapped{120.5, 151};
            EXPECT_EQ(typed->characterIndexAt(tapped), whole->characterIndexAt(tapped));
        }
    }
}

}  // namespace long_text_render
}  // namespace kit::testsupport
