// Pages laid out as documents: where links are,
// what a person reads, and hostile pages kept bounded.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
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

}  // namespace
}  // namespace kit
