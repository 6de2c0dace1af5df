// Pages laid out as documents: where links are,
// what a person reads, and hostile pages kept bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/ui/WebCanvas.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// The tests hand HTML strings to a WebDocument, lay it out at a chosen width, and check what comes
// back. Structure is read through outline, links, innerText and the display queries. Drawing is
// read through a canvas that turns drawing calls into strings, which later helpers take apart by
// position. Several tests write one page in two ways and require equal results, so neither side
// needs hand-computed coordinates. Limits on hostile pages are checked through missing ids and
// captured log lines. Frames, heights and drawings are read after a layout call, while innerText
// and attribute already answer once the page is built.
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
        // Kinds print as numbers: here 0 is the heading, 1 a paragraph, 2 the link and 3 the
        // picture. An entry without an address still gets the separating blank, which is why the
        // expected strings for headings and paragraphs end in a space.
        lines.push_back(std::to_string(int(n.kind)) + " " + n.text + " " + n.url);
        if (n.kind == WebNode::Kind::Link) link = n.frame;
    }
    // The link's words appear twice, once inside their paragraph's text and once as an entry of
    // their own. The picture's text is its alt attribute, and both addresses arrive already
    // resolved against the page's own.
    EXPECT_EQ(lines, (std::vector<std::string>{"0 周末自驾 ", "1 本周六 早上八点 集合。 ", "1 报名请点这里报名。 ",
                                               "2 这里报名 http://club.example/notice/signup.html?from=notice",
                                               "3 路线图 http://club.example/img/map.png"}));
    // The frame keeps its default value if the outline held no link, and the taps below would then
    // test a meaningless point.
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(doc.linkAt(link.center()), "http://club.example/notice/signup.html?from=notice");
    // This point is level with the link but 30 to its left, on the plain words that open the same
    // paragraph, so a hit test by line alone would wrongly find the link.
    EXPECT_EQ(doc.linkAt({link.x - 30, link.midY()}), std::nullopt);
    EXPECT_EQ(doc.pictureURLs(), std::vector<std::string>{"http://club.example/img/map.png"});
}

// What display:none hides, on the element or one around it, is not read,
// and the page says which elements it draws at all.
TEST_F(WebDocumentTest, WhatDisplayNoneHidesIsNeitherReadNorDrawn) {
    WebDocument doc("<html><head><title>车友会</title></head><body><p id=\"shown\">看得见</p>"
                    "<div id=\"box\" style=\"display: none\"><p id=\"inner\">藏起来的</p><a href=\"/x\">链接</a></div>"
                    "<p id=\"none\" style=\"display: none\">也藏着</p></body></html>",
                    "http://club.example/");
    doc.layout(375);
    std::vector<std::string> read;
    for (const auto& n : doc.outline()) read.push_back(n.text);
    EXPECT_EQ(read, std::vector<std::string>{"看得见"});
    // The answer has three values: true for an element that is drawn, false for one that exists
    // but is hidden, and nullopt when nothing matches.
    EXPECT_EQ(doc.displaysWhere("id", "shown"), true);
    // The inner paragraph has no display rule of its own, so the false comes from the box around
    // it.
    EXPECT_EQ(doc.displaysWhere("id", "inner"), false);
    EXPECT_EQ(doc.displaysWhere("id", "none"), false);
    EXPECT_EQ(doc.displaysWhere("id", "nowhere"), std::nullopt);
    EXPECT_EQ(doc.displays("body"), true);
    // The title element is in the page, but it sits in the head, which draws nothing; a tag the
    // page lacks gives nullopt instead.
    EXPECT_EQ(doc.displays("title"), false);
    EXPECT_EQ(doc.displays("table"), std::nullopt);
}

// The base's directory is /a/b/, so "../c.html" drops b and gives /a/c.html, while surplus ".."
// steps stop at the root. An address of only a query replaces the base's query, a fragment keeps
// it, and "//" borrows just the scheme. Addresses with a scheme of their own come back unchanged.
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
    // The div elements are never closed, so the paragraph really sits 10000 levels down.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<div>";
    deep += "<p id=\"bottom\">最深处</p>";
    std::string badUtf8 = "<p id=\"t\">\xff\xfe\xc3(\xe4\xb8</p>";
    std::string wide = "<table>";
    for (int i = 0; i < 200; ++i) wide += "<td>" + std::to_string(i) + "</td>";
    wide += "</table>";
    // The "not html" bytes are built with an explicit length of 16 because they contain NULs;
    // taken as a plain C string they would end at the first one, after 8 bytes.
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
        // The height itself is not the point here: building, layout and the outline call that
        // follows have to return for each input, and an empty page may have height 0.
        EXPECT_GE(doc.height(), 0) << name;
        (void)doc.outline();
    }
    WebDocument d(deep, "http://h.example/");
    d.layout(375);
    EXPECT_EQ(d.innerText("bottom"), std::nullopt) << "past the depth limit only text is kept";
    WebDocument u(badUtf8, "http://h.example/");
    // One replacement character stands for each undecodable byte: ff, fe, and c3, which lacks its
    // second byte. The "(" after c3 is kept and not swallowed as part of the sequence. The
    // truncated pair e4 b8 gives two more.
    EXPECT_EQ(u.innerText("t"), "\uFFFD\uFFFD\uFFFD(\uFFFD\uFFFD");
}

// A run of wide characters wraps exactly as the same characters would,
// each an element of its own (here each in a span, punctuation in the span
// of the character it closes or opens): between any two of them, around
// Latin words kept whole, and not at all where wrapping is off.
TEST_F(WebDocumentTest, WideTextWrapsBetweenAnyTwoCharactersAndKeepsLatinWordsWhole) {
    // Builds the one-element-per-character form of a text. For example "友会，周" becomes three spans
    // holding 友, 会， and 周, so the comma cannot be parted from the character it closes.
    auto spans = [](const std::string& text) {
        const std::u32string closing = U"，。、）」』】！？：；…", opening = U"（「『【";
        std::string out;
        bool open = false;
        for (char32_t c : text::codePoints(text)) {
            std::string one = text::fromCodePoints(std::u32string(1, c));
            // ASCII goes out bare, without a span, so Latin words, digits and spaces remain
            // ordinary text on both sides of the comparison.
            if (c < 0x80) {
                out += one;
            } else if (closing.find(c) != std::u32string::npos && out.size() >= 7 && out.compare(out.size() - 7, 7, "</span>") == 0) {
                // The output ends in "</span>", which is 7 bytes, so inserting 7 from the end puts
                // the mark inside the span just written. When the output ends otherwise, as at the
                // start of the text, the mark falls through to the branches below.
                out.insert(out.size() - 7, one);
            } else if (open) {
                // The previous character was an opening bracket, so this one joins its span and
                // the two cannot be separated.
                out.insert(out.size() - 7, one);
            } else {
                out += "<span>" + one + "</span>";
            }
            // This is set after the character is placed, so it describes the previous character
            // when the next one is handled.
            open = opening.find(c) != std::u32string::npos;
        }
        return out;
    };
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    // At 16px a wide character is one em across, so 47 of them need about 752, which is more than
    // the widest layout tried and forces a wrap at each width.
    std::string wide;
    for (int i = 0; i < 47; ++i) wide += i % 2 ? "车" : "友";
    // These characters take three bytes each in UTF-8, so the substr lengths are multiples of
    // three: 3 * 11 keeps 11 whole characters and 30 keeps 10.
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
            // The link at the very end serves as a probe: its position depends on the line breaks
            // before it, so one break in a different place shifts its frame.
            EXPECT_EQ(runs.links()[0].frame, single.links()[0].frame) << name << " at " << width;
            EXPECT_EQ(runs.height(), single.height()) << name << " at " << width;
            // One line is 20 high, so a greater height proves the text wrapped; two pages that
            // both stayed on one line would agree without testing anything.
            EXPECT_GT(runs.height(), 20) << name << " wraps at " << width;
        }
    }
    // Without wrapping the run stays on its line.
    WebDocument nowrap(style + "<p style=\"white-space:nowrap\">" + wide + "<a href=\"/end\">尾</a></p>",
                       "http://h.example/");
    nowrap.layout(200);
    EXPECT_LT(nowrap.links()[0].frame.y, 20) << "on the first line";
    // The text alone is about 752 wide, so a link that follows it on the same line must start far
    // beyond the layout width of 200.
    EXPECT_GT(nowrap.links()[0].frame.x, 200);
}

// The white space that ends a text before an inline element is a space on
// the line, after wide and Latin words alike ("车友投稿 · 查看原文").
TEST_F(WebDocumentTest, TheSpaceBeforeALinkStaysOnItsLine) {
    for (const char* before : {"车友投稿 ·", "车友", "ab cd"}) {
        // Gives the left edge of the link when the given gap stands between it and the words
        // before. Running it with and without a space isolates the width of that space.
        auto linkX = [&](const std::string& gap) {
            WebDocument doc(std::string("<p style=\"font-size:12px\">") + before + gap + "<a href=\"/s\">查看原文</a></p>",
                            "http://h.example/");
            doc.layout(375);
            return doc.links().at(0).frame.x;
        };
        // If the space were dropped, both positions would be equal. The margin of 2 asks for a
        // visible gap without fixing the exact width of a space in the font.
        EXPECT_GT(linkX(" "), linkX("") + 2) << before;
    }
}

TEST_F(WebDocumentTest, ALinkOfWideTextIsFoundOnEveryLineItTakes) {
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    WebDocument doc(style + "<p>车友会的朋友们<a href=\"/x\">点这里报名参加周末的千岛湖自驾游活动</a>。</p>",
                    "http://h.example/");
    // At 120 a line holds 7 characters of 16px. The 7 characters before the link fill the first
    // line, so the 18 of the link take the next three lines as 7, 7 and 4.
    doc.layout(120);
    auto links = doc.links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, "http://h.example/x");
    EXPECT_EQ(links[0].text, "点这里报名参加周末的千岛湖自驾游活动");
    // The link is reported once, with a frame that spans its lines: three lines of 20 make 60.
    EXPECT_GE(links[0].frame.height, 60) << "three lines or more";
    for (double y : {10.0, 30.0, 50.0}) EXPECT_EQ(doc.linkAt({20, y}).value_or(""), y < 20 ? "" : "http://h.example/x") << y;
    EXPECT_EQ(doc.outline().size(), 2u) << "the paragraph and its link";
}

TEST_F(WebDocumentTest, LinksFollowEachNewLayout) {
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    WebDocument doc(style + "<p>车友会的朋友们<a href=\"/x\">点这里报名参加周末的千岛湖自驾游活动</a>。</p>",
                    "http://h.example/");
    // The paragraph has 26 characters, about 416 wide, so at 600 it fits on one line.
    doc.layout(600);
    const Rect wide = doc.links().at(0).frame;
    EXPECT_LT(wide.height, 40) << "one line";
    doc.layout(120);
    ASSERT_EQ(doc.links().size(), 1u);
    EXPECT_GE(doc.links()[0].frame.height, 60) << "three lines or more";
    EXPECT_EQ(doc.links()[0].text, "点这里报名参加周末的千岛湖自驾游活动");
    doc.layout(600);
    // Going back to the first width must give exactly the first frame, so nothing gathered for the
    // narrow layout may linger in the list.
    EXPECT_EQ(doc.links().at(0).frame, wide);
}

// A layout that hides or shows links changes the list, and a link's frame
// is its own, whichever links went before it.
TEST_F(WebDocumentTest, LinksHiddenAtOneWidthLeaveTheListAndComeBack) {
    WebDocument doc("<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}"
                    "@media (max-width:300px){.wide{display:none}}</style>"
                    "<p><a href=\"/a\">车友会</a></p><p><a class=\"wide\" href=\"/b\">宽屏专享活动</a></p>"
                    "<p><a href=\"/c\">报名</a></p>",
                    "http://h.example/");
    // Lays the page out anew and writes the links as text, turning each link's y into a line
    // number by dividing by the 20px line height, so one string comparison covers order, line and
    // address.
    auto seen = [&](double width) {
        doc.layout(width);
        std::string out;
        for (const auto& link : doc.links())
            out += link.text + " line " + std::to_string(std::lround(link.frame.y / 20)) + " " + link.url + "; ";
        return out;
    };
    const std::string wide =
        "车友会 line 0 http://h.example/a; 宽屏专享活动 line 1 http://h.example/b; 报名 line 2 http://h.example/c; ";
    EXPECT_EQ(seen(600), wide);
    EXPECT_EQ(seen(200), "车友会 line 0 http://h.example/a; 报名 line 1 http://h.example/c; ");
    EXPECT_EQ(seen(600), wide);
}

// Every call a page makes to draw itself, in order.
class RecordingCanvas final : public WebCanvas {
public:
    // Tests both compare this list whole and search it by prefix, so the wording and field order
    // of the strings below are relied on by the parsers further down.
    std::vector<std::string> calls;
    void fillRect(const Rect& box, Color color) override { calls.push_back("rect " + place(box) + paint(color)); }
    void fillEllipse(const Rect& box, Color color) override { calls.push_back("oval " + place(box) + paint(color)); }
    void drawImage(const ImagePtr&, const Rect& box) override { calls.push_back("image " + place(box)); }
    // Split at spaces, a call for a single word gives: text, the quoted word, "x,y", "WxH",
    // "r/g/b", then the size with its style letters. So the colour is field 4 and the size field
    // 5; a space inside the text would shift them.
    void drawText(const std::string& text, const WebFont& f, Color color, const Rect& box) override {
        calls.push_back("text '" + text + "' " + place(box) + paint(color) + " " + std::to_string(f.size) +
                        (f.bold ? "b" : "") + (f.italic ? "i" : "") + (f.underline ? "u" : "") + (f.lineThrough ? "s" : ""));
    }
    // Clips are recorded in sequence with the drawing, so two pages that draw the same things
    // under different clips do not compare equal.
    void pushClip(const Rect& box) override { calls.push_back("clip " + place(box)); }
    void popClip() override { calls.push_back("unclip"); }

private:
    // Numbers print with six decimals, so equal strings mean positions equal to that precision,
    // and "12.000000" is the form to expect in a comparison.
    static std::string place(const Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    }
    // The leading space separates the colour from the size before it. Alpha is not recorded, so
    // colours that differ only in alpha read the same.
    static std::string paint(Color c) { return " " + std::to_string(c.r) + "/" + std::to_string(c.g) + "/" + std::to_string(c.b); }
};

// A line never starts with closing punctuation nor ends with opening
// punctuation: inside a run it keeps the character it closes or opens
// (which goes down with it), beside a Latin word it is part of the word,
// and after a link it stays on the link's line past the line's end.
// Whether kit places the text whole or litehtml word by word.
TEST_F(WebDocumentTest, PunctuationKeepsToWhatItClosesOrOpens) {
    const std::string style = "<style>body{margin:0;font-size:16px;line-height:20px} p{margin:0}</style>";
    const std::string media = "<style>@media print{p{color:red}}</style>";
    const std::string run = "车友会周末一起去千岛湖看风景吃鱼头";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a stop in a run", "<p>" + run + "。" + run + "。</p>"},
        {"brackets in a run", "<p>" + run + "（" + run + "）" + run + "「好」</p>"},
        {"beside Latin words", "<p>" + run + "Average。（L/100km）" + run + "</p>"},
        {"after a link", "<p>" + run + "<a href=\"/x\">《隐私政策》</a>。" + run + "</p>"},
    };
    const std::u32string closing = U"。，、）」』】！？：；…》", opening = U"（「『【《";
    for (const auto& [name, body] : cases) {
        // An empty rule string leaves the text to be placed whole, and the print rule sends the
        // same page down the word-by-word path. The print rule never applies here, so it changes
        // no colour.
        for (const std::string& rules : {std::string(), media}) {
            // The steps of 7 are less than half a 16px character, so the line ends move gradually
            // through the text and punctuation meets a line's edge at many of the widths.
            for (int width = 60; width <= 375; width += 7) {
                WebDocument doc(style + rules + body, "http://h.example/");
                doc.layout(width);
                RecordingCanvas canvas;
                doc.draw(canvas, Rect(0, 0, width, doc.height()));
                // Each line's texts by where they start.
                std::map<double, std::map<double, std::string>> lines;
                for (const auto& call : canvas.calls) {
                    if (call.rfind("text '", 0) != 0) continue;
                    // The prefix "text '" is 6 characters long, so the text starts at 6 and runs
                    // to the quote that is followed by a space. The coordinates begin two
                    // characters after that quote.
                    const auto close = call.find("' ", 6);
                    const std::string text = call.substr(6, close - 6);
                    double x = 0, y = 0;
                    std::sscanf(call.c_str() + close + 2, "%lf,%lf", &x, &y);
                    // Lone spaces are dropped because one at the end of a line would hide the
                    // character that visibly ends it. Texts at the same place are joined, not
                    // overwritten.
                    if (text != " ") lines[y][x] += text;
                }
                // The outer map groups texts by y and the inner one sorts them by x, so a line
                // reads from left to right whatever order the page drew it in.
                for (const auto& [y, runs] : lines) {
                    std::string line;
                    for (const auto& [x, text] : runs) line += text;
                    // The line is decoded first because its first and last bytes are only parts of
                    // wide characters and could not be matched against the punctuation lists.
                    const auto chars = text::codePoints(line);
                    EXPECT_EQ(closing.find(chars.front()), std::u32string::npos)
                        << name << (rules.empty() ? "" : ", word by word") << " at " << width << " starts a line: " << line;
                    EXPECT_EQ(opening.find(chars.back()), std::u32string::npos)
                        << name << (rules.empty() ? "" : ", word by word") << " at " << width << " ends a line: " << line;
                }
            }
        }
    }
}

// kit places a text node's words itself where nothing on the page reaches
// into its lines.  A page with a rule for other media has its text placed
// word by word by litehtml; the two must draw alike.
TEST_F(WebDocumentTest, TextPlacedWholeDrawsAsLitehtmlsOwnWordsDo) {
    const std::string style =
        "<style>body{margin:6px;font-size:16px;line-height:1.5} p{margin:4px 0} td{border:1px solid #ddd}</style>";
    const std::string media = "<style>@media print{p{color:red}}</style>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"latin words, runs of spaces",
         "<p>Average fuel 6.8 L/100km,   312 km\n in total.\tWords   wrap\nbetween  spaces only.</p>"},
        {"wide and latin mixed",
         "<p>早上七点从上海出发，走沪昆高速转杭千高速。<a href=\"/r\">查看路线</a> 中午在湖边吃了鱼头，"
         "每个观景台都停下来拍照。Average fuel 6.8 L/100km, 312 km in total.车友会，Average。</p>"},
        {"underlined link over lines", "<p>Read <a href=\"/x\">the whole route from Shanghai to the lake</a> now, please.</p>"},
        {"centred and right", "<p style=\"text-align:center\">Centred words on lines 中间的字 of their own</p>"
                              "<p style=\"text-align:right\">Words to the right 右边 side of the page</p>"},
        {"indent and break", "<p style=\"text-indent:2em\">Indented first line of words<br>after a break 换行以后 words</p>"},
        {"nested inline", "<p> Start <b>bold words <i>italic words here</i></b> end of it <s>struck out</s> </p>"},
        {"list and table", "<ul><li>first item words</li><li>第二项 words and more</li></ul>"
                           "<table><tr><td>cell words that wrap</td><td>单元格里的字 text</td></tr></table>"},
        {"long word", "<p>See https://example.com/a/very/long/path/without/any/spaces/at/all for more 详情</p>"},
        {"spaces around elements", "<p> a <span> b </span> c <span>d</span>e&nbsp;f  g </p>"},
        {"smaller and larger text", "<p>Big words <small>小字 small 小字 after</small> more <big>大字 big words 大字</big> end</p>"
                                    "<p style=\"text-align:right\">右边 <span style=\"font-size:10px;line-height:11px\">"
                                    "小的字 and small words 小的字</span> 大的字 end</p>"},
    };
    for (const auto& [name, body] : cases) {
        // The range runs down to 41, where the 6px margins on both sides leave 29, room for just
        // one 16px character, so words overflow and wide text breaks after nearly every character.
        for (double width : {375.0, 180.0, 97.0, 41.0}) {
            WebDocument whole(style + body, "http://h.example/");
            WebDocument words(style + media + body, "http://h.example/");
            whole.layout(width);
            words.layout(width);
            EXPECT_EQ(whole.height(), words.height()) << name << " at " << width;
            EXPECT_EQ(whole.width(), words.width()) << name << " at " << width;
            RecordingCanvas a, b;
            whole.draw(a, Rect(0, 0, width, whole.height()));
            words.draw(b, Rect(0, 0, width, words.height()));
            std::size_t same = 0;
            while (same < a.calls.size() && same < b.calls.size() && a.calls[same] == b.calls[same]) ++same;
            // The count of equal leading calls reaches the longer list's length only if the lists
            // are identical. With 5 calls against 6 that agree on the first 5, it stops at 5 and
            // the message shows "(none)" for the shorter list.
            EXPECT_EQ(same, std::max(a.calls.size(), b.calls.size()))
                << name << " at " << width << ", first apart:\n  " << (same < a.calls.size() ? a.calls[same] : "(none)")
                << "\n  " << (same < b.calls.size() ? b.calls[same] : "(none)");
            // Two pages that drew nothing would also be equal, so some drawing is required.
            ASSERT_GT(a.calls.size(), 1u) << name;
        }
    }
}

// A rule's declarations are parsed once per page and shared by the elements
// it matches, except where they name a custom property, which each element
// resolves from where it stands.
TEST_F(WebDocumentTest, ARuleSharedByManyElementsResolvesCustomPropertiesForEach) {
    // One span rule matches in both paragraphs, but --tone comes from the paragraph around each
    // span, so the parsed value cannot be shared. The rule for b names no custom property and
    // gives one colour in both places.
    WebDocument doc("<style>.warm{--tone:#c00000} .cold{--tone:#0000c0} span{color:var(--tone)} b{color:#008000}</style>"
                    "<p class=\"warm\"><span>Warm</span> <b>Green</b></p><p class=\"cold\"><span>Cold</span> <b>Lawn</b></p>",
                    "http://h.example/");
    doc.layout(375);
    RecordingCanvas canvas;
    doc.draw(canvas, Rect(0, 0, 375, doc.height()));
    // A text call reads: text 'word' x,y wxh r/g/b size.
    auto colourOf = [&](const std::string& word) -> std::string {
        // Matching includes the closing quote, so a word is not mistaken for a longer one that
        // begins the same way.
        for (const auto& call : canvas.calls) {
            if (call.rfind("text '" + word + "'", 0) != 0) continue;
            auto fields = text::split(call, " ");
            return fields.size() > 4 ? fields[4] : call;
        }
        return "not drawn";
    };
    // Components are fractions of 255: c0 is 192, and 192 / 255 prints as 0.752941; 80 is 128,
    // which gives 0.501961.
    EXPECT_EQ(colourOf("Warm"), "0.752941/0.000000/0.000000");
    EXPECT_EQ(colourOf("Cold"), "0.000000/0.000000/0.752941");
    EXPECT_EQ(colourOf("Green"), "0.000000/0.501961/0.000000");
    EXPECT_EQ(colourOf("Lawn"), colourOf("Green"));
}

// The defaults a page gets follow its own tags: a page laid out after one
// without lists, bold or tables still gets their defaults, and a page that
// names a tag only in an end tag, or leaves a table's rows to the parser,
// gets those of the elements the parser makes.
TEST_F(WebDocumentTest, EachPageGetsTheDefaultsOfTheTagsItHas) {
    auto drawn = [](const std::string& html) {
        WebDocument doc(html, "http://h.example/");
        doc.layout(375);
        RecordingCanvas canvas;
        doc.draw(canvas, Rect(0, 0, 375, doc.height()));
        return canvas.calls;
    };
    // Tells whether some call begins with one string and ends with another. An empty ending
    // matches any call, and the ending "b" finds bold text, since the style letters follow the
    // size.
    auto has = [](const std::vector<std::string>& calls, const std::string& start, const std::string& end) {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind(start, 0) == 0 && call.size() >= end.size() && call.compare(call.size() - end.size(), end.size(), end) == 0;
        });
    };
    const std::string plain = "<p>Plain words</p>";
    // The plain page is drawn first on purpose: had its smaller set of defaults been kept for
    // later pages, the rich page below would lose its disc and its bold.
    ASSERT_FALSE(has(drawn(plain), "oval", ""));
    ASSERT_FALSE(has(drawn(plain), "text 'Plain'", "b"));
    // A disc before the item, bold text, and a cell with the default padding inside its table's spacing.
    const auto rich = drawn("<ul><li>Item</li></ul><p><b>Bold</b></p><table style=\"border:1px solid #000\"><td>Cell</td></table>");
    EXPECT_TRUE(has(rich, "oval", ""));
    EXPECT_TRUE(has(rich, "text 'Bold'", "b"));
    const auto cell = std::find_if(rich.begin(), rich.end(), [](const std::string& c) { return c.rfind("text 'Cell'", 0) == 0; });
    ASSERT_NE(cell, rich.end());
    // The same table with its body and row written out, to compare with the one above, where the
    // parser has to supply them.
    const auto table = drawn("<table style=\"border:1px solid #000\"><tbody><tr><td>Cell</td></tr></tbody></table>");
    const auto whole = std::find_if(table.begin(), table.end(), [](const std::string& c) { return c.rfind("text 'Cell'", 0) == 0; });
    ASSERT_NE(whole, table.end());
    // Where the text starts across: x of "text 'Cell' x,y ...".
    auto across = [](const std::string& call) { return call.substr(12, call.find(',') - 12); };
    EXPECT_EQ(across(*cell), across(*whole)) << "the parser's rows and cells";
    // The usual defaults add up to this: body margin 8, table border 1, border spacing 2 and cell
    // padding 1 make 12.
    EXPECT_EQ(across(*whole), "12.000000") << "body margin, border spacing, border and padding";
    // An end tag alone makes an empty paragraph, with a paragraph's margins.
    const auto ended = drawn("<div>Above</div></p><div>Below</div>");
    const auto spaced = drawn("<div>Above</div><p></p><div>Below</div>");
    // Comparing the whole drawings includes the position of "Below", which would be higher on the
    // first page if the paragraph made from the end tag lacked its default margins.
    EXPECT_EQ(ended, spaced);
}

// Each start tag of a page given an inline style of its own that draws
// nothing (a custom property no rule reads), so that no two elements are
// alike and each computes its style for itself.
std::string eachElementAlone(const std::string& page) {
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        out += page[i];
        // Only "<" followed by a letter opens a start tag; end tags, text and anything else are
        // copied through as they are.
        if (page[i] != '<' || i + 1 >= page.size() || !std::isalpha(static_cast<unsigned char>(page[i + 1]))) continue;
        std::size_t end = page.find('>', i);
        std::size_t name = page.find_first_of(" />", i + 1);
        const std::string own = "--alone:" + std::to_string(++n);
        std::size_t style = page.find(" style=\"", i);
        // The search for a style attribute runs on past this tag, so a match counts only if it
        // comes before the tag's closing bracket; otherwise it belongs to a later element.
        if (style != std::string::npos && style < end) {
            // Copies up to and including the opening quote, 8 characters from the space, and puts
            // the new property first. In `<p style="color:#f00">` the loop resumes at "color",
            // giving `<p style="--alone:1;color:#f00">`.
            out += page.substr(i + 1, style + 8 - i - 1) + own + ";";
            i = style + 7;
        } else {
            // Without a style attribute, one is added right after the tag name. For `<p>` the
            // index steps back to the "p", so the loop's own increment copies the closing bracket
            // next.
            out += page.substr(i + 1, name - i - 1) + " style=\"" + own + "\"";
            i = name - 1;
        }
    }
    return out;
}

std::vector<std::string> drawnAt(const std::string& page, double width) {
    WebDocument doc(page, "http://h.example/");
    doc.layout(width);
    RecordingCanvas canvas;
    // Content can be wider than the layout width, as an unbreakable word at 97 may be, so the
    // drawn area grows to the document's width and the overflow is compared too.
    doc.draw(canvas, Rect(0, 0, std::max(width, doc.width()), doc.height()));
    // The size goes in as a last entry, so pages that draw alike but measure differently still
    // compare unequal.
    canvas.calls.push_back("size " + std::to_string(doc.width()) + "x" + std::to_string(doc.height()));
    return canvas.calls;
}

// Elements styled alike (siblings, and cousins under like parents) take
// the style computed for the first of them; the page must draw exactly as
// when each element computes its own.
TEST_F(WebDocumentTest, LikeElementsDrawAsWhenEachComputesItsOwnStyle) {
    // The sheet gathers what can make look-alike elements differ: position among siblings, sizes
    // relative to a parent, custom properties, and generated content. Floats, positioned boxes and
    // table boxes test the layout built on those styles.
    const std::string sheet =
        "<style>body{margin:8px;font-size:15px;color:#222} .a{color:#c00;font-size:1.2em} .b{color:#00c;font-size:80%;line-height:2}"
        " li:first-child{color:#080} li:nth-child(2n){background:#eee} p:first-child{margin-top:0;font-weight:bold}"
        " .x{--tone:#a0a} .y{--tone:#0aa} .t{color:var(--tone)} .fl{float:left;width:40%;margin:2px;background:#fec}"
        " .abs{position:absolute;top:10px;right:4px;width:50px;background:#0f0} .fix{position:fixed;bottom:0;left:0}"
        " .none{display:none} .ib{display:inline-block;padding:3px;border:1px solid #999} .q:before{content:'<';color:#f00}"
        " .q:after{content:'>'} .em{margin:1em 2em;padding:0.5em} .pc{width:50%;margin-left:10%}"
        " .row{display:table-row} .cell{display:table-cell;padding:2px;border:1px solid #ccc}"
        " td{border:1px solid #ddd;padding:4px} h2{border-left:4px solid #f25c2a}</style>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"inherited colours and sizes",
         "<div class=\"a\"><p>p1 <span>s</span></p><p>p2 <span>s</span></p></div><div class=\"b\"><p>p3 <span>s</span></p>"
         "<p>p4 <span>s</span></p></div><div class=\"a\"><div class=\"b\"><p>n <em>e</em></p></div></div>"
         "<div class=\"b\"><div class=\"a\"><p>n <em>e</em></p></div></div>"},
        {"custom properties", "<div class=\"x\"><p class=\"t\">one <b>b</b></p><p class=\"t\">two</p></div>"
                              "<div class=\"y\"><p class=\"t\">three</p><p class=\"t\">four</p></div>"},
        {"lists", "<ul><li>first</li><li>second</li><li>third <ul><li>a</li><li>b</li></ul></li><li>fourth</li></ul>"
                  "<ol><li>one</li><li>two</li></ol>"},
        {"inline styles", "<p>plain</p><p style=\"color:#f00\">red <b>b</b></p><p style=\"color:#f00\">red <b>b</b></p>"
                          "<p style=\"color:#00f\">blue</p><p style=\"margin-left:20px;border:1px solid #000\">boxed</p>"
                          "<p style=\"margin-left:20px;border:1px solid #000\">boxed</p><p>plain</p>"},
        {"floats and positions", "<div class=\"fl\">left float words</div><p>around the float text text text</p>"
                                 "<div class=\"fl\">left</div><div class=\"fl\">left</div><div class=\"abs\">abs</div>"
                                 "<div class=\"abs\">abs</div><div class=\"fix\">fixed</div><p class=\"none\">gone</p><p>shown</p>"},
        {"boxes and generated content", "<p><span class=\"ib\">ib1</span> <span class=\"ib\">ib2</span> <span class=\"q\">q1</span> "
                                        "<span class=\"q\">q2</span></p><div class=\"em\"><p class=\"pc\">pc1</p><p class=\"pc\">pc2</p></div>"},
        {"tables", "<div><div class=\"row\"><div class=\"cell\">c1</div><div class=\"cell\">c2</div></div></div>"
                   "<div><div class=\"row\"><div class=\"cell\">c3</div><div class=\"cell\">c4</div></div></div>"
                   "<div><p>t <table><tr><td>t1</td><td>t2</td></tr></table></p><p>t <table><tr><td>t3</td></tr></table></p></div>"
                   "<table border=\"1\" cellpadding=\"6\"><tr><td>u1</td></tr></table><table border=\"3\" cellpadding=\"1\">"
                   "<tr><td>u2</td></tr></table><table border=\"1\" cellpadding=\"6\"><tr><td>u3</td><td>u4</td></tr></table>"},
        {"an article", "<h2>第1天</h2><p>早上七点从上海出发，<a href=\"/a\">查看路线</a> 中午在湖边吃了鱼头。</p>"
                       "<p>下午沿着环湖公路慢慢开，<a href=\"/b\">查看路线</a> Average fuel 6.8 L/100km.</p>"
                       "<table><tr><td>里程</td><td>312 公里</td></tr><tr><td>油耗</td><td>6.8 升</td></tr></table>"
                       "<h2>第2天</h2><p>每个观景台都停下来拍照。<a href=\"/c\">查看</a></p>"
                       "<table><tr><td>里程</td><td>280 公里</td></tr><tr><td>油耗</td><td>7.1 升</td></tr></table>"},
    };
    for (const auto& [name, body] : cases) {
        for (double width : {375.0, 97.0}) {
            const auto shared = drawnAt(sheet + body, width);
            // Only the body is rewritten; the sheet is the same on both sides, so a difference can
            // come only from how styles were computed.
            const auto alone = drawnAt(sheet + eachElementAlone(body), width);
            std::size_t same = 0;
            while (same < shared.size() && same < alone.size() && shared[same] == alone[same]) ++same;
            EXPECT_EQ(same, std::max(shared.size(), alone.size()))
                << name << " at " << width << ", first apart:\n  " << (same < shared.size() ? shared[same] : "(none)")
                << "\n  " << (same < alone.size() ? alone[same] : "(none)");
            // The size entry is always there, so more than 2 entries means at least two real
            // canvas calls.
            EXPECT_GT(shared.size(), 2u) << name;
        }
    }
}

// Elements that differ in what their style is made from never take each
// other's: read from the font sizes drawn, which are computed as the page
// is built (colours are looked up as it is drawn).
TEST_F(WebDocumentTest, ElementsStyledDifferentlyNeverTakeEachOthersStyle) {
    struct Case {
        const char* name;
        const char* body;  // under .a{font-size:20px} .b{font-size:12px}
    };
    const Case cases[] = {
        {"inline styles", "<p>Plain</p><p style=\"font-size:20px\">First</p><p style=\"font-size:12px\">Second</p>"},
        {"classes", "<p>Plain</p><p class=\"a\">First</p><p class=\"b\">Second</p>"},
        {"parents", "<div class=\"a\"><p>First</p></div><div class=\"b\"><p>Second</p></div>"},
        {"grandparents", "<div class=\"a\"><div><p><span>First</span></p></div></div>"
                         "<div class=\"b\"><div><p><span>Second</span></p></div></div>"},
    };
    // In the first two cases an unstyled paragraph comes before the styled ones, so its style is
    // there to be taken by mistake. In the last two, the elements themselves are identical and
    // only an ancestor's class differs.
    for (const auto& [name, body] : cases) {
        const auto calls = drawnAt(std::string("<style>.a{font-size:20px}.b{font-size:12px}</style>") + body, 375);
        // A text call reads: text 'word' x,y wxh r/g/b size.
        auto sizeOf = [&](const std::string& word) -> std::string {
            // Field 5 is the size, with style letters attached if there were any; the exact match
            // with "20.000000" therefore also requires plain text.
            for (const auto& call : calls)
                if (call.rfind("text '" + word + "'", 0) == 0) return text::split(call, " ").at(5);
            return "not drawn";
        };
        EXPECT_EQ(sizeOf("First"), "20.000000") << name;
        EXPECT_EQ(sizeOf("Second"), "12.000000") << name;
    }
    // A table among like siblings is laid out as a table in each of them:
    // its cells side by side.
    const auto tables = drawnAt("<div><p>x</p><table><tr><td>A1</td><td>B1</td></tr></table></div>"
                                "<div><p>x</p><table><tr><td>A2</td><td>B2</td></tr></table></div>",
                                375);
    // Reads a word's position from field 2, "x,y", split at the comma.
    auto at = [&](const std::string& word) -> std::pair<double, double> {
        for (const auto& call : tables) {
            if (call.rfind("text '" + word + "'", 0) != 0) continue;
            const std::string place = text::split(call, " ").at(2);
            return {std::stod(place.substr(0, place.find(','))), std::stod(place.substr(place.find(',') + 1))};
        }
        // A word that was not drawn gets a place that cannot pass below: a missing B fails the x
        // check, and a missing A fails the comparison of y.
        return {-1, -1};
    };
    for (const char* n : {"1", "2"}) {
        const auto a = at(std::string("A") + n), b = at(std::string("B") + n);
        // Cells laid out as stacked blocks would share their x and differ in y, so these two
        // checks together tell a real table row from a column.
        EXPECT_GT(b.first, a.first + 10) << "row " << n;
        EXPECT_EQ(b.second, a.second) << "row " << n;
    }
}

// Looks through all lines captured so far, so a test clears the capture before building its page,
// or an earlier page's message could answer for it.
bool logged(const std::string& words) {
    for (const auto& line : log::captured())
        if (line.find(words) != std::string::npos) return true;
    return false;
}

// The opened tags are left unclosed, so the inner content lands in the deepest one, while the
// "top" paragraph stands before them all and should survive any cut.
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
        // Cleared for each case, so the message must come from this page and not from the one
        // before.
        log::clearCaptured();
        WebDocument doc(html, "http://h.example/");
        // This check ends the test on failure, because going on to lay out a page that still held
        // the deep content might not finish.
        ASSERT_EQ(doc.innerText("bottom"), std::nullopt) << name;
        EXPECT_EQ(doc.innerText("top"), "顶层") << name;
        EXPECT_TRUE(logged("were left out")) << name;
        doc.layout(375);
        EXPECT_GT(doc.height(), 0) << name;
    }
    // A few levels, as pages use them, stay whole.
    WebDocument ordinary(nested(2, "<table><tr><td>", bottom) + nested(3, "<div style=\"float:left\">", ""),
                         "http://h.example/");
    // The two tables are still open when the floats begin, so the floats nest inside the inner
    // cell and the page mixes both kinds, five levels in all, without reaching the bound.
    EXPECT_EQ(ordinary.innerText("bottom"), "最深处");
}

TEST_F(WebDocumentTest, MarkupPastTheDepthLimitKeepsOnlyItsTextAndTheLogSaysSo) {
    std::string html;
    for (int i = 0; i < 200; ++i) html += "<div id=\"d" + std::to_string(i) + "\">";
    html += "最深处";
    log::clearCaptured();
    WebDocument doc(html, "http://h.example/");
    // The text was written 200 levels down, yet an outer div still reports it: the elements past
    // the limit go, and their text stays with an ancestor that was kept.
    EXPECT_EQ(doc.innerText("d10"), "最深处");
    EXPECT_TRUE(doc.attribute("d40", "id"));
    // Together with d40 above, this places the cut somewhere after d40 and no later than d100, so
    // the limit can be tuned in that range without changing the test.
    EXPECT_EQ(doc.attribute("d100", "id"), std::nullopt);
    EXPECT_TRUE(logged("nested deeper than"));
}

TEST_F(WebDocumentTest, APageOfTooManyElementsIsCutAndTheLogSaysSo) {
    // Every white-space character is an element of its own.
    const std::string html = "<p id=\"first\">开头</p>" + std::string(300000, ' ') + "<p id=\"last\">结尾</p>";
    log::clearCaptured();
    WebDocument doc(html, "http://h.example/");
    EXPECT_EQ(doc.innerText("first"), "开头");
    // The page is cut in document order: what precedes the 300000 spaces is kept, and the
    // paragraph after them is lost.
    EXPECT_EQ(doc.innerText("last"), std::nullopt);
    EXPECT_TRUE(logged("the rest of its"));
}

}  // namespace
}  // namespace kit
