// Edits one after another near one place of a text view's text, a seeded
// random walk: after each, the view is as tall as the same text laid out
// whole, line for line.  Quotes and brackets opened and closed, joined emoji
// put together and taken apart, spaces and line breaks are what a layout of
// a paragraph alone, or of a long one around the edit, may take otherwise.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kit/ui/AttributedString.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "tests/kit/ui/UITest.h"

namespace kit::testsupport {
namespace {

struct Walk {
    const char* name;
    std::size_t bytes;
    std::size_t perParagraph;  // sentences between line breaks, 0: one paragraph
    std::vector<double> widths;
    std::uint32_t seed;
    int edits;
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class EditWalkHeight : public UITest, public ::testing::WithParamInterface<Walk> {};

// Where a character may start in a text: at a byte that does not continue one.
std::size_t characterStart(const std::string& s, std::size_t at) {
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

TEST_P(EditWalkHeight, EveryEditLeavesTheHeightOfTheWholeLayout) {
    const Walk& w = GetParam();
    const char* const sentences[] = {
        "这台车开了三年，油耗和空间都满意。",
        "The ride is quiet at 120 km/h and the seats stay comfortable. ",
        "保养一次 680 元😀。",
        "后排空间够用👍，带孩子出门也方便。",
    };
    const std::vector<std::string> pieces = {
        "车", "后排", "the ride ", "is ", " ", "  ", "2026", "，", "。", "😀", "👨‍👩‍👧", "\u200d", "（", "）",
        "《", "》", "“", "”", "「", "」", "(", ")", "\"", "\n", "\r\n", "\n\n",
    };
    std::mt19937 random(w.seed);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    std::string text;
    for (std::size_t k = 0; text.size() < w.bytes; ++k) {
        text += sentences[k % 4];
        if (w.perParagraph && k % w.perParagraph == w.perParagraph - 1) text += "\n";
    }
    const Font font = Font::system(15);
    TextAttributes coloured;
    coloured.color = Color::black();
    // A view at each width, typed into alike.
    std::vector<std::shared_ptr<TextView>> views;
    for (double width : w.widths) {
        views.push_back(std::make_shared<TextView>(Rect{0, 0, width, 300}));
        views.back()->font = font;
        views.back()->setText(text);
    }
    const std::size_t place = characterStart(text, text.size() / 2);
    for (int step = 0; step < w.edits && !HasFailure(); ++step) {
        const std::size_t at = characterStart(text, place + pick(48));
        const std::size_t end = characterStart(text, at + pick(6));
        switch (pick(3)) {
            case 0: text.insert(at, pieces[pick(pieces.size())]); break;
            case 1: text.erase(at, end - at); break;
            default: text.replace(at, end - at, pieces[pick(pieces.size())]); break;
        }
        for (const auto& view : views) {
            const double width = view->bounds().width;
            SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(at) + ", " +
                         std::to_string(int(width)) + " wide");
            view->setText(text);
            // The attributed text is laid out whole, kept apart from the plain one.
            auto whole = std::make_shared<TextView>(Rect{0, 0, width, 300});
            whole->font = font;
            whole->setAttributedText(AttributedString(text, coloured));
            ASSERT_EQ(view->contentSize().height, whole->contentSize().height);
            const double inner = width - 10;  // as the view lays its text out
            const TextMetrics::Layout lines = TextMetrics::layout(text, font, inner);
            const TextMetrics::Layout wholeLines = TextMetrics::layout(AttributedString(text, coloured), font, inner);
            ASSERT_EQ(lines.lines.size(), wholeLines.lines.size());
            for (std::size_t k = 0; k < lines.lines.size(); ++k) {
                SCOPED_TRACE("line " + std::to_string(k));
                ASSERT_EQ(lines.lines[k].text, wholeLines.lines[k].text);
                ASSERT_EQ(lines.lines[k].width, wholeLines.lines[k].width);
                ASSERT_EQ(lines.lines[k].height, wholeLines.lines[k].height);
            }
        }
    }
}

// Pango lets the spaces that end a text hang past the width, but not those
// that end a paragraph before a line break: a paragraph laid out alone is
// laid out with its line break.
using ParagraphEnd = UITest;

TEST_F(ParagraphEnd, ASpaceBeforeALineBreakTakesItsRoom) {
    const Font font = Font::system(15);
    const std::string text = "is quiet the ride \nabc";
    TextAttributes coloured;
    coloured.color = Color::black();
    // "is quiet the ride" is 108.2 points wide, 111.5 with its space.
    const TextMetrics::Layout plain = TextMetrics::layout(text, font, 110);
    const TextMetrics::Layout whole = TextMetrics::layout(AttributedString(text, coloured), font, 110);
    ASSERT_EQ(whole.lines.size(), 3u) << "the space does not hang";
    ASSERT_EQ(plain.lines.size(), whole.lines.size());
    for (std::size_t k = 0; k < plain.lines.size(); ++k) EXPECT_EQ(plain.lines[k].text, whole.lines[k].text);
    EXPECT_EQ(plain.size.height, whole.size.height);
}

// Each walk a test of its own, so that the program's shards share them out.
INSTANTIATE_TEST_SUITE_P(Walks, EditWalkHeight,
                         ::testing::Values(Walk{"OneLongParagraph", 12000, 0, {355}, 1, 150},
                                           Walk{"OneLongParagraphNarrow", 12000, 0, {210}, 2, 150},
                                           Walk{"ParagraphsOfSixSentences", 6000, 6, {355, 210}, 33, 300}),
                         [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit::testsupport
