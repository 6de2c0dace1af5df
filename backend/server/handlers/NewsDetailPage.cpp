// The article body page ("/QA_platform/news_detail.html?tag_id=<aid>", and
// at the address the feeds give an item, "/news/<aid>.html"): the
// article's text and pictures, its writer, related reading (an article, an
// image-news item and a group of the same channel) and its floors with reply
// buttons, all from the article as the news service keeps it.  The page's
// script posts the article page's six messages and defines "ajaxCricle()"
// and "scrollHeight()"; "ajaxCricle()" asks "news_floors.html" for the floors
// again.  An unknown or malformed id gets a short notice.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/NewsArticleState.h"
#include "backend/server/handlers/PageText.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr const char* kSharedArticles = "/news/";

// A text inside a quoted script argument inside an attribute.
std::string scriptArgument(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '\'') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return pageText(out);
}

std::string articleBody(const kit::Value& article) {
    std::string body = "<p class=\"lead\">" + pageText(article["brief"].stringValue()) + "</p>\n";
    body += "<p>" + pageText(article["title"].stringValue()) +
            "。这次我们把车开了整整一周，城市通勤、高速长途和山路都走了一遍，下面是最直观的感受。</p>\n";
    body += "<img class=\"pic\" src=\"" + pageText(article["imageOriginal"].stringValue()) + "\" alt=\"题图\">\n";
    for (const kit::Value& s : article["sections"].arr()) {
        body += "<img class=\"pic\" src=\"" + pageText(s["imageOriginal"].stringValue()) + "\" alt=\"配图\">\n";
        body += "<p class=\"cap\">" + pageText(s["content"].stringValue()) + "</p>\n";
    }
    body += "<h2>驾驶感受</h2>\n<p>动力输出线性，低速跟车不顿挫；隔音在同级里算中上，120 公里时速下胎噪可以接受。</p>\n";
    body += "<h2>用车成本</h2>\n<p>综合油耗 6.8L/100km 左右，保养间隔一万公里，首保免费。</p>\n";
    return body;
}

std::string relatedReading(Store& store, std::int64_t aid) {
    // Neighbours in the same channel: the feeds lay out ids as 10000 + channel × 100 + item.
    const std::int64_t channel = aid >= 10000 ? (aid - 10000) / 100 : 39;
    const std::int64_t base = 10000 + channel * 100;
    std::string out;
    const std::int64_t article = base + (aid == base + 1 ? 2 : 1);
    // The link reads the neighbour's own title, so the page it opens is the one named.
    const auto record = news::articleRecord(store, article);
    if (record) {
        out += "<p class=\"rel\"><a href=\"javascript:openRelated(1, " + std::to_string(article) +
               ", 'http://img.vantrel.test/news/" + std::to_string(article) + "-m.jpg', '')\" id=\"related-article\">" +
               pageText((*record)["title"].stringValue()) + "</a></p>\n";
    }
    out += "<p class=\"rel\"><a href=\"javascript:openRelated(2, " + std::to_string(base + 3) +
           ", '', '')\" id=\"related-photos\">图集：实拍细节一览</a></p>\n";
    out += "<p class=\"rel\"><a href=\"javascript:openRelated(4, 9010, '', '春季车展专题')\" id=\"related-group\">" +
           std::string("专题：春季车展专题</a></p>\n");
    return out;
}

std::string articleFloors(Store& store, std::int64_t aid) {
    std::string out;
    int shown = 0;
    const kit::Array& floors = news::floorsOf(store, aid);
    for (auto it = floors.rbegin(); it != floors.rend() && shown < 10; ++it) {
        const kit::Value& f = *it;
        if (f["statas"].integerValue() == -1) continue;
        ++shown;
        const std::string index = std::to_string(f["floorNum"].integerValue());
        out += "<div class=\"floor\" id=\"floor-" + index + "\"><p class=\"who\">" + index + "楼 " +
               pageText(f["nickname"].stringValue()) + "</p>\n";
        if (f["refFloorNum"].integerValue() != 0) {
            const std::string said = f["refContent"].stringValue();
            out += "<p class=\"quote\">" + std::to_string(f["refFloorNum"].integerValue()) + "楼 " +
                   pageText(f["refNickname"].stringValue()) + ": " + pageText(said.empty() ? "该评论已被删除" : said) +
                   "</p>\n";
        }
        out += "<p>" + pageText(f["content"].stringValue()) + "</p>\n";
        out += "<a class=\"reply\" href=\"javascript:reply(" + index + ", '" + scriptArgument(f["nickname"].stringValue()) +
               "', '" + scriptArgument(f["uid"].stringValue()) + "', '" + scriptArgument(f["content"].stringValue()) +
               "')\">回复</a></div>\n";
    }
    if (shown == 0) out = "<p class=\"who\">还没有评论，快来抢沙发吧</p>\n";
    return out;
}

std::int64_t articleIdOf(const RouteCall& call) {
    const std::string tag = call.http.queryValue("tag_id");
    const bool digits = !tag.empty() && tag.size() <= 12 &&
                        std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isdigit(c); });
    return digits ? std::stoll(tag) : 0;
}

HttpReply articlePage(RouteCall& call, std::int64_t aid) {
    const std::string dir = std::string(VANTREL_SOURCE_DIR) + "/backend/pages/";
    auto html = kit::file::read(dir + "news_detail.html");
    if (!html) return HttpReply::text("not found", 404);
    auto article = news::articleRecord(call.store, aid);
    HttpReply reply;
    if (!article) {
        reply = HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>文章不存在</title></head>"
                                "<body><p>该文章不存在或已被删除</p></body></html>");
    } else {
        std::string page = kit::text::replaceAll(std::move(*html), "{{style}}",
                                                 kit::file::read(dir + "site.css").value_or(""));
        page = kit::text::replaceAll(std::move(page), "{{title}}", pageText((*article)["title"].stringValue()));
        page = kit::text::replaceAll(std::move(page), "{{source}}", pageText((*article)["source"].stringValue()));
        page = kit::text::replaceAll(std::move(page), "{{aid}}", std::to_string(aid));
        page = kit::text::replaceAll(std::move(page), "{{writer}}", std::to_string(20000 + aid % 17));
        page = kit::text::replaceAll(std::move(page), "{{related}}", relatedReading(call.store, aid));
        page = kit::text::replaceAll(std::move(page), "{{body}}", articleBody(*article));
        // The readers' floors go in last, so nothing they wrote is taken for a slot.
        page = kit::text::replaceAll(std::move(page), "{{floors}}", articleFloors(call.store, aid));
        reply = HttpReply::text(std::move(page));
    }
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

HttpReply newsDetailPage(RouteCall& call) { return articlePage(call, articleIdOf(call)); }

// The address a feed item gives as its own ("/news/<id>.html", where a
// share leads): the same page.
HttpReply sharedArticlePage(RouteCall& call) {
    const std::string name = call.http.path.substr(std::string(kSharedArticles).size());
    const std::size_t dot = name.find(".html");
    const std::string id = name.substr(0, dot);
    const bool digits = dot != std::string::npos && dot + 5 == name.size() && !id.empty() && id.size() <= 12 &&
                        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!digits) return HttpReply::text("not found", 404);
    return articlePage(call, std::stoll(id));
}

// The floors alone, for the page's script to show them again after a comment.
HttpReply newsFloors(RouteCall& call) {
    const std::int64_t aid = articleIdOf(call);
    HttpReply reply = news::articleRecord(call.store, aid) ? HttpReply::text(articleFloors(call.store, aid))
                                                           : HttpReply::text("not found", 404);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

const RouteRegistration newsDetailRoute("GET", "/QA_platform/news_detail.html", newsDetailPage);
const RouteRegistration newsFloorsRoute("GET", "/QA_platform/news_floors.html", newsFloors);
const RouteRegistration sharedArticleRoute("GET", std::string(kSharedArticles) + "*", sharedArticlePage);

}  // namespace
}  // namespace backend
