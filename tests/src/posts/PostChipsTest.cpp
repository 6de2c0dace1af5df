/*
 * Runs the mention parser over plain texts and checks which characters it binds and colours, then
 * builds one chip and checks its fixed layout. Each text is parsed twice with the same parser and
 * selection: the first pass reports whether it bound anything, and the second must report no
 * change.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Screen.h"
#include "src/posts/MentionBindingParser.h"
#include "src/posts/PlateSelectView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

class PostChipsTest : public testsupport::ClientTest {};

TEST_F(PostChipsTest, MentionsAreBoundWithoutTheirLastCharacter) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::size_t, std::size_t>> bound;  // location, length
    };
    // In the third text the @ stands at 1 and the name ends before the colon, so the mention is
    // three characters long and only the first two, {1, 2}, are bound.
    const Case cases[] = {
        {"@", {}},
        {"@a", {{0, 1}}},
        {"问@小王: 你好", {{1, 2}}},
        {"@巡峰 和 @澜岳S5 ", {{0, 2}, {6, 4}}},
    };
    MentionBindingParser parser;
    for (const Case& c : cases) {
        kit::AttributedString text(c.text);
        kit::TextRange selection{1, 0};
        EXPECT_EQ(parser.parseText(text, &selection), !c.bound.empty()) << c.text;
        EXPECT_EQ(selection, (kit::TextRange{1, 0}));
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (std::size_t i = 0; i < text.length(); ++i) {
            if (!text.attributesAt(i).binding) continue;
            // A bound character directly after the last run lengthens it; otherwise a new run
            // starts. Two bindings that touch would therefore be read as one.
            if (!found.empty() && found.back().first + found.back().second == i) {
                ++found.back().second;
            } else {
                found.emplace_back(i, 1);
            }
            EXPECT_EQ(text.attributesAt(i).color, kit::Color::rgb(0, 132, 255));
        }
        EXPECT_EQ(found, c.bound) << c.text;
        // A second pass finds everything bound already.
        EXPECT_FALSE(parser.parseText(text, &selection)) << c.text;
    }
}

TEST_F(PostChipsTest, AChipShowsWithoutTakingTouchesAndShrinksALongChoice) {
    PlateSelectView chip({0, 0, 63, 27});
    EXPECT_FALSE(chip.userInteractionEnabled);
    EXPECT_EQ(chip.layer().cornerRadius, 4);
    // The label begins 16 points in and takes the rest of the width: 63 - 16 = 47.
    EXPECT_EQ(chip.titleLabel->frame(), (kit::Rect{16, 0, 47, 27}));
    EXPECT_TRUE(chip.titleLabel->adjustsFontSizeToFitWidth);
    EXPECT_DOUBLE_EQ(chip.titleLabel->minimumScaleFactor, 0.1);
}

}  // namespace
}  // namespace client
