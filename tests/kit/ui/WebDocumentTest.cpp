// Pages laid out as documents: where links are,
// what a person reads, and hostile pages kept bounded.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class WebDocumentTest : public testsupport::UITest {};

constexpr const char* kArticle = R"(<html><head><title> 车友会公告 </title></head><body>
<h1>周末自驾</h1>
<p id="intro" class="lead">本周六 <b>早上八点</b> 集合。</p>
<p>报名请点<a id="go" href="signup.html?from=notice">这里报名</a>。</p>
<img id="map" src="/img/map.png" width="300" height="200" alt="路线图">
</body></html>)";

TEST_F(WebDocumentTest, ATapOnALinkFollowsItAndTheOutlineReadsThePage) {
    WebDocument doc(kArticle, "http://club.example/notice/1.html");
    doc.layout(375);
    std::vector<std::string> lines;
    Rect link;
    for (const auto& n : doc.outline()) {
        lines.push_back(std::to_string(int(n.kind)) + " " + n.text + " " + n.url);
        if (n.kind == WebNode::Kind::Link) link = n.frame;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"0 周末自驾 ", "1 本周六 早上八点 集合。 ", "1 报名请点这里报名。 ",
                                               "2 这里报名 http://club.example/notice/signup.html?from=notice",
                                               "3 路线图 http://club.example/img/map.png"}));
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(doc.linkAt(link.center()), "http://club.example/notice/signup.html?from=notice");
    EXPECT_EQ(doc.linkAt({link.x - 30, link.midY()}), std::nullopt);
    EXPECT_EQ(doc.pictureURLs(), std::vector<std::string>{"http://club.example/img/map.png"});
}

TEST_F(WebDocumentTest, AddressesResolveAgainstThePage) {
    const std::string base = "http://h.example/a/b/page.html?x=1";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"c.html", "http://h.example/a/b/c.html"},
        {"../c.html", "http://h.example/a/c.html"},
        {"../../../../c.html", "http://h.example/c.html"},
        {"/root.html", "http://h.example/root.html"},
        {"//other.example/x", "http://other.example/x"},
        {"?y=2", "http://h.example/a/b/page.html?y=2"},
        {"#top", "http://h.example/a/b/page.html?x=1#top"},
        {"https://s.example/", "https://s.example/"},
        {"javascript:void(0)", "javascript:void(0)"},
    };
    for (const auto& [addr, want] : cases) EXPECT_EQ(WebDocument::resolve(base, addr), want) << addr;
}

TEST_F(WebDocumentTest, HostilePagesStayBoundedAndLayOut) {
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<div>";
    deep += "<p id=\"bottom\">最深处</p>";
    std::string badUtf8 = "<p id=\"t\">\xff\xfe\xc3(\xe4\xb8</p>";
    std::string wide = "<table>";
    for (int i = 0; i < 200; ++i) wide += "<td>" + std::to_string(i) + "</td>";
    wide += "</table>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"deep", deep},
        {"not html", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"bad utf-8", badUtf8},
        {"wide table", wide},
        {"empty", ""},
        {"unclosed", "<p><b><i><table><tr><td><ul><li>"},
        {"huge picture box", "<img width=\"30000\" height=\"30000\">"},
    };
    for (const auto& [name, html] : cases) {
        WebDocument doc(html, "http://h.example/");
        doc.layout(375);
        EXPECT_GE(doc.height(), 0) << name;
        (void)doc.outline();
    }
    WebDocument d(deep, "http://h.example/");
    d.layout(375);
    EXPECT_EQ(d.innerText("bottom"), std::nullopt) << "past the depth limit only text is kept";
    WebDocument u(badUtf8, "http://h.example/");
    EXPECT_EQ(u.innerText("t"), "\uFFFD\uFFFD\uFFFD(\uFFFD\uFFFD");
}

// A run of wide characters wraps exactly as the same characters would,
// each an element of its own (here each in a span): between any two of
// them, around Latin words kept whole, and not at all where wrapping is off.
TEST_F(WebDocumentTest, WideTextWrapsBetweenAnyTwoCharactersAndKeepsLatinWordsWhole) {
    auto spans = [](const std::string& text) {
        std::string out;
        for (char32_t c : text::codePoints(text)) {
            std::string one = text::fromCodePoints(std::u32string(1, c));
            out += c < 0x80 ? one : "<span>" + one + "</span>";
        }
        return out;
    };
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    std::string wide;
    for (int i = 0; i < 47; ++i) wide += i % 2 ? "车" : "友";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wide only", wide},
        {"latin word after wide", wide.substr(0, 3 * 11) + "Average" + wide},
        {"latin words between", "Fuel 6.8 L/100km," + wide + "312 km" + wide.substr(0, 30)},
        {"punctuation", "车友会，周末一起去千岛湖。" + wide},
    };
    for (const auto& [name, text] : cases) {
        for (double width : {200.0, 131.0, 375.0}) {
            WebDocument runs(style + "<p>" + text + "<a href=\"/end\">尾</a></p>", "http://h.example/");
            WebDocument single(style + "<p>" + spans(text) + "<a href=\"/end\">尾</a></p>", "http://h.example/");
            runs.layout(width);
            single.layout(width);
            ASSERT_EQ(runs.links().size(), 1u);
            ASSERT_EQ(single.links().size(), 1u);
            EXPECT_EQ(runs.links()[0].frame, single.links()[0].frame) << name << " at " << width;
            EXPECT_EQ(runs.height(), single.height()) << name << " at " << width;
            EXPECT_GT(runs.height(), 20) << name << " wraps at " << width;
        }
    }
    // Without wrapping the run stays on its line.
    WebDocument nowrap(style + "<p style=\"white-space:nowrap\">" + wide + "<a href=\"/end\">尾</a></p>",
                       "http://h.example/");
    nowrap.layout(200);
    EXPECT_LT(nowrap.links()[0].frame.y, 20) << "on the first line";
    EXPECT_GT(nowrap.links()[0].frame.x, 200);
}

// The white space that ends a text before an inline element is a space on
// the line, after wide and Latin words alike ("车友投稿 · 查看原文").
TEST_F(WebDocumentTest, TheSpaceBeforeALinkStaysOnItsLine) {
    for (const char* before : {"车友投稿 ·", "车友", "ab cd"}) {
        auto linkX = [&](const std::string& gap) {
            WebDocument doc(std::string("<p style=\"font-size:12px\">") + before + gap + "<a href=\"/s\">查看原文</a></p>",
                            "http://h.example/");
            doc.layout(375);
            return doc.links().at(0).frame.x;
        };
        EXPECT_GT(linkX(" "), linkX("") + 2) << before;
    }
}

TEST_F(WebDocumentTest, ALinkOfWideTextIsFoundOnEveryLineItTakes) {
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    WebDocument doc(style + "<p>车友会的朋友们<a href=\"/x\">点这里报名参加周末的千岛湖自驾游活动</a>。</p>",
                    "http://h.example/");
    doc.layout(120);
    auto links = doc.links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, "http://h.example/x");
    EXPECT_EQ(links[0].text, "点这里报名参加周末的千岛湖自驾游活动");
    EXPECT_GE(links[0].frame.height, 60) << "three lines or more";
    for (double y : {10.0, 30.0, 50.0}) EXPECT_EQ(doc.linkAt({20, y}).value_or(""), y < 20 ? "" : "http://h.example/x") << y;
    EXPECT_EQ(doc.outline().size(), 2u) << "the paragraph and its link";
}

TEST_F(WebDocumentTest, LinksFollowEachNewLayout) {
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    WebDocument doc(style + "<p>车友会的朋友们<a href=\"/x\">点这里报名参加周末的千岛湖自驾游活动</a>。</p>",
                    "http://h.example/");
    doc.layout(600);
    const Rect wide = doc.links().at(0).frame;
    EXPECT_LT(wide.height, 40) << "one line";
    doc.layout(120);
    ASSERT_EQ(doc.links().size(), 1u);
    EXPECT_GE(doc.links()[0].frame.height, 60) << "three lines or more";
    EXPECT_EQ(doc.links()[0].text, "点这里报名参加周末的千岛湖自驾游活动");
    doc.layout(600);
    EXPECT_EQ(doc.links().at(0).frame, wide);
}

bool logged(const std::string& words) {
    for (const auto& line : log::captured())
        if (line.find(words) != std::string::npos) return true;
    return false;
}

std::string nested(int levels, const std::string& open, const std::string& inside) {
    std::string html = "<p id=\"top\">顶层</p>";
    for (int i = 0; i < levels; ++i) html += open;
    return html + inside;
}

// Layout repeats what a cell, a float or an inline block holds for each
// level around it; past a bound the deepest content is left out before the
// first layout (which would not end otherwise).
TEST_F(WebDocumentTest, ContentLayoutWouldRepeatWithoutEndIsLeftOut) {
    const std::string bottom = "<p id=\"bottom\">最深处</p>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tables in tables", nested(12, "<table><tr><td>", bottom)},
        {"floats in floats", nested(40, "<div style=\"float:left\">", bottom)},
        {"inline blocks in inline blocks", nested(40, "<span style=\"display:inline-block\">", bottom)},
        {"floats by a style sheet", "<style>.f{float:right}</style>" + nested(40, "<div class=\"f\">", bottom)},
    };
    for (const auto& [name, html] : cases) {
        log::clearCaptured();
        WebDocument doc(html, "http://h.example/");
        ASSERT_EQ(doc.innerText("bottom"), std::nullopt) << name;
        EXPECT_EQ(doc.innerText("top"), "顶层") << name;
        EXPECT_TRUE(logged("were left out")) << name;
        doc.layout(375);
        EXPECT_GT(doc.height(), 0) << name;
    }
    // A few levels, as pages use them, stay whole.
    WebDocument ordinary(nested(2, "<table><tr><td>", bottom) + nested(3, "<div style=\"float:left\">", ""),
                         "http://h.example/");
    EXPECT_EQ(ordinary.innerText("bottom"), "最深处");
}

TEST_F(WebDocumentTest, MarkupPastTheDepthLimitKeepsOnlyItsTextAndTheLogSaysSo) {
    std::string html;
    for (int i = 0; i < 200; ++i) html += "<div id=\"d" + std::to_string(i) + "\">";
    html += "最深处";
    log::clearCaptured();
    WebDocument doc(html, "http://h.example/");
    EXPECT_EQ(doc.innerText("d10"), "最深处");
    EXPECT_TRUE(doc.attribute("d40", "id"));
    EXPECT_EQ(doc.attribute("d100", "id"), std::nullopt);
    EXPECT_TRUE(logged("nested deeper than"));
}

TEST_F(WebDocumentTest, APageOfTooManyElementsIsCutAndTheLogSaysSo) {
    // Every white-space character is an element of its own.
    const std::string html = "<p id=\"first\">开头</p>" + std::string(300000, ' ') + "<p id=\"last\">结尾</p>";
    log::clearCaptured();
    WebDocument doc(html, "http://h.example/");
    EXPECT_EQ(doc.innerText("first"), "开头");
    EXPECT_EQ(doc.innerText("last"), std::nullopt);
    EXPECT_TRUE(logged("the rest of its"));
}

}  // namespace
}  // namespace kit
