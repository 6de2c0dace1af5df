// Markup bounded before parsing: sloppy but ordinary pages pass whole,
// nesting past the limit loses its tags (not its text), and a page that
// would make too many elements is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/ui/HtmlBounds.h"

namespace kit {
namespace {

std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(HtmlBoundsTest, NestingIsFollowedAsAParserBuildsIt) {
    const int past = 100;  // well past the limit when nothing closes
    struct Case {
        std::string name;
        std::string html;
        // True when tags must be dropped for depth.
        bool flattened;
    };
    // The unflattened cases open many tags without nesting them: a new paragraph, item, row or
    // cell closes the one before it, void elements hold nothing, and tags inside comments, scripts
    // and styles are plain text. The flattened ones look closed but are not: a comment can end at
    // its own opening, an end tag in a quoted attribute is part of the value, and a slash does not
    // close a division. A nested table adds several levels at once, so a third as many are enough.
    const std::vector<Case> cases = {
        {"paragraphs left open", times(past, "<p>段落"), false},
        {"list items left open", "<ul>" + times(past, "<li>一项") + "</ul>", false},
        {"rows and cells left open", "<table>" + times(past, "<tr><td>格<td>格") + "</table>", false},
        {"definitions left open", "<dl>" + times(past, "<dt>词<dd>义") + "</dl>", false},
        {"closed divisions", times(past, "<div>块</div>"), false},
        {"void elements", times(past, "<br><img src=a.png><input>"), false},
        {"tags inside a comment", "<!--" + times(past, "<div>") + "-->", false},
        {"tags inside a script", "<script>" + times(past, "<div>") + "</script><p>后</p>", false},
        {"tags inside a style", "<STYLE>" + times(past, "<div>") + "</style >", false},
        {"self-closed shapes in a drawing", "<svg>" + times(past, "<path d='M0 0'/>") + "</svg>", false},
        {"nested divisions", times(past, "<div>"), true},
        {"a comment that ends at once", "<!-->" + times(past, "<div>") + "-->", true},
        {"an end tag inside a quoted attribute", times(past, "<div title=\"></div>\">"), true},
        {"self-closed divisions", times(past, "<div/>"), true},
        {"nested tables", times(past / 3, "<table><tr><td>"), true},
        {"formatting left open", times(past, "<b><i>"), true},
    };
    for (const auto& c : cases) {
        auto r = HtmlBounds::apply(c.html);
        EXPECT_EQ(r.flattened > 0, c.flattened) << c.name;
        // Depth by itself must not cut the page; that is left to the cost bound.
        EXPECT_FALSE(r.cut) << c.name;
        if (!c.flattened) {
            EXPECT_EQ(r.html, c.html) << c.name;
        }
    }
}

TEST(HtmlBoundsTest, ForLayoutAScriptsCodeIsLeftOutWhereItsEndIsCertain) {
    struct Case {
        std::string name;
        std::string html;
        std::string laidOut;  // what layout is handed
    };
    // The code holds a tag, a bare less-than sign and the start of an end tag that is never
    // finished. None of these may be taken for the script's end.
    const std::string code = "var p = '<p>' + 1 < 2; x = \"</scrip\";";
    const std::vector<Case> cases = {
        {"a script", "<p>前</p><script>" + code + "</script><p>后</p>", "<p>前</p><script></script><p>后</p>"},
        {"its tags in any case, with attributes", "<SCRIPT type=\"text/javascript\">" + code + "</Script >",
         "<SCRIPT type=\"text/javascript\"></Script >"},
        {"scripts one after another", "<script>a()</script><script>b()</script>", "<script></script><script></script>"},
        {"a style stays", "<style>p { color: red }</style>", "<style>p { color: red }</style>"},
        {"a title stays", "<title>标题</title>", "<title>标题</title>"},
        // After "<!--" a parser may read past the first end tag.
        {"a script holding a comment stays", "<script><!--<script>a</script>b</script>",
         "<script><!--<script>a</script>b</script>"},
        {"a script in a drawing stays", "<svg><script>a()</script></svg>", "<svg><script>a()</script></svg>"},
        {"a script in a comment stays", "<!--<script>a()</script>-->", "<!--<script>a()</script>-->"},
    };
    for (const auto& c : cases) {
        // Where code is left out, the script's own tags stay as they were written, attributes and
        // letter case included.
        EXPECT_EQ(HtmlBounds::apply(c.html, HtmlBounds::Scripts::LeftOut).html, c.laidOut) << c.name;
        EXPECT_EQ(HtmlBounds::apply(c.html).html, c.html) << c.name << ": kept for the page's tree";
    }
}

TEST(HtmlBoundsTest, TagsPastTheDepthLimitGoAndTheirTextAndEndTagsWithThem) {
    auto r = HtmlBounds::apply(times(100, "<div>") + "最深处" + times(100, "</div>") + "<p>后</p>");
    // Two of the levels go to html and body. With a limit of 64, say, 62 divisions would stay and
    // 38 would be counted as flattened.
    EXPECT_EQ(r.flattened, 100u - (HtmlBounds::kMaxDepth - 2));
    const std::size_t kept = HtmlBounds::kMaxDepth - 2;  // below html and body
    // As many end tags are dropped as start tags, so those left still balance and the last
    // paragraph falls outside the divisions.
    EXPECT_EQ(r.html, times(int(kept), "<div>") + "最深处" + times(int(kept), "</div>") + "<p>后</p>");
}

TEST(HtmlBoundsTest, APageThatMakesTooManyElementsIsCutAtAnElement) {
    // Every word, run of wide characters and white-space character is an element.
    struct Case {
        std::string name;
        std::string unit;
        // Offsets are in bytes. In the paragraph unit, 0 is before the tag and 3 is between the
        // tag and its word. A wide character takes three bytes, hence the steps of 3, and 48 is
        // just before the space.
        std::vector<std::size_t> cuts;  // where in a unit the page may end
    };
    const std::vector<Case> cases = {
        {"paragraphs", "<p>ab</p>", {0, 3}},
        {"words", "ab ", {0, 2}},
        {"wide characters", "车车车车车车车车车车车车车车车车 ", {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48}},
        {"spaces", " ", {0}},
    };
    // Deep in the page, where each element costs the most, the bound comes soonest.
    const std::string deep = times(60, "<div>");
    // The cost of an element at this depth, where 62 is the 60 divisions with html and body: 1 +
    // 3.875 = 4.875.
    const double perElement = 1 + 62.0 / 16;
    for (const auto& c : cases) {
        // A unit makes at least one element, so half as many again as the bound allows is sure to
        // pass it.
        const std::string html = deep + times(int(HtmlBounds::kMaxCost / perElement * 1.5), c.unit);
        auto r = HtmlBounds::apply(html);
        EXPECT_TRUE(r.cut) << c.name;
        EXPECT_LE(r.cost, HtmlBounds::kMaxCost) << c.name;
        // The 100 is slack for the opening divisions, which lie less deep and so cost less than
        // the figure used here.
        EXPECT_LT(r.elements, std::size_t(HtmlBounds::kMaxCost / perElement) + 100) << c.name;
        EXPECT_LT(r.html.size(), html.size()) << c.name;
        // Nothing is added at the cut, not even end tags for the divisions still open.
        EXPECT_EQ(html.compare(0, r.html.size(), r.html), 0) << c.name << ": a prefix of the page";
        // The remainder is how far into a unit the page ended. For the words unit, 2 is after the
        // word, while 1 would have split it.
        EXPECT_NE(std::find(c.cuts.begin(), c.cuts.end(), (r.html.size() - deep.size()) % c.unit.size()), c.cuts.end())
            << c.name << ": cut between elements";
    }
}

}  // namespace
}  // namespace kit
