// The article body page ("/QA_platform/news_detail.html?tag_id=<aid>"): the
// article's text and pictures, its writer, related reading (an article, an
// image-news item and a group of the same channel) and its floors with reply
// buttons, all from the article as the news service keeps it.  The page's
// script posts the article page's six messages and defines "ajaxCricle()"
// and "scrollHeight()"; "ajaxCricle()" asks "news_floors.html" for the floors
// again.  An unknown or malformed id gets a short notice.
// An article's own address ("/news/<aid>.html", its "url") is the article as
// its source published it, what 查看原文 and the body's links open.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/server/BackendServer.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/NewsArticleState.h"
#include "backend/server/handlers/NewsFeedItem.h"
#include "backend/server/handlers/PageText.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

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

// Neighbours in the same channel: the feeds lay out ids as 10000 + channel × 100 + item.
std::int64_t channelBase(std::int64_t aid) {
    const std::int64_t channel = aid >= 10000 ? (aid - 10000) / 100 : 39;
    return 10000 + channel * 100;
}

std::int64_t neighbourOf(std::int64_t aid) {
    const std::int64_t base = channelBase(aid);
    return base + (aid == base + 1 ? 2 : 1);
}

std::string sourceAddress(std::int64_t aid) { return "http://www.vantrel.test/news/" + std::to_string(aid) + ".html"; }

// A link in the text to an earlier article of the channel, as its source published it.
std::string sourceLink(Store& store, std::int64_t aid) {
    const std::int64_t base = channelBase(aid);
    const std::int64_t other = base + (aid == base + 2 ? 4 : 2);
    const auto record = news::articleRecord(store, other);
    if (!record) return "";
    return "<p>《" + pageText((*record)["title"].stringValue()) + "》里的对比可以对照着看：<a href=\"javascript:openLink('" +
           sourceAddress(other) + "')\" id=\"source-link\">上一期长测原文</a></p>\n";
}

std::string relatedReading(Store& store, std::int64_t aid) {
    const std::int64_t base = channelBase(aid);
    std::string out;
    const std::int64_t article = neighbourOf(aid);
    // The link reads the neighbour's own title, so the page it opens is the one named.
    const auto record = news::articleRecord(store, article);
    if (record) {
        out += "<p class=\"rel\"><a href=\"javascript:openRelated(1, " + std::to_string(article) +
               ", 'http://img.vantrel.test/news/" + std::to_string(article) + "-m.jpg', '')\" id=\"related-article\">" +
               pageText((*record)["title"].stringValue()) + "</a></p>\n";
    }
    // The gallery link likewise reads the gallery's own title.
    const std::int64_t gallery = base + 3;
    if (const auto photos = news::articleRecord(store, gallery)) {
        out += "<p class=\"rel\"><a href=\"javascript:openRelated(2, " + std::to_string(gallery) +
               ", '', '')\" id=\"related-photos\">图集：" + pageText((*photos)["title"].stringValue()) + "</a></p>\n";
    }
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
    const std::string dir = BackendServer::sourceRoot() + "/backend/pages/";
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
        page = kit::text::replaceAll(std::move(page), "{{writer}}", articleWriter(call.store, aid));
        page = kit::text::replaceAll(std::move(page), "{{related}}", relatedReading(call.store, aid));
        page = kit::text::replaceAll(std::move(page), "{{body}}", articleBody(*article) + sourceLink(call.store, aid));
        // The readers' floors go in last, so nothing they wrote is taken for a slot.
        page = kit::text::replaceAll(std::move(page), "{{floors}}", articleFloors(call.store, aid));
        reply = HttpReply::text(std::move(page));
    }
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

HttpReply newsDetailPage(RouteCall& call) { return articlePage(call, articleIdOf(call)); }

// The floors alone, for the page's script to show them again after a comment.
HttpReply newsFloors(RouteCall& call) {
    const std::int64_t aid = articleIdOf(call);
    HttpReply reply = news::articleRecord(call.store, aid) ? HttpReply::text(articleFloors(call.store, aid))
                                                           : HttpReply::text("not found", 404);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// "/news/<aid>.html": the article at its source, without the app's page around it.
HttpReply newsSourcePage(RouteCall& call) {
    constexpr std::string_view kPrefix = "/news/";
    constexpr std::string_view kSuffix = ".html";
    const std::string& path = call.http.path;
    const std::string id = path.size() > kPrefix.size() + kSuffix.size() && kit::text::endsWith(path, kSuffix)
                               ? path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size())
                               : "";
    const bool digits = !id.empty() && id.size() <= 12 &&
                        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    const std::string dir = BackendServer::sourceRoot() + "/backend/pages/";
    auto article = digits ? news::articleRecord(call.store, std::stoll(id)) : std::nullopt;
    auto html = kit::file::read(dir + "news_source.html");
    if (!article || !html) return HttpReply::text("not found", 404);
    std::string page = kit::text::replaceAll(std::move(*html), "{{style}}", kit::file::read(dir + "site.css").value_or(""));
    page = kit::text::replaceAll(std::move(page), "{{title}}", pageText((*article)["title"].stringValue()));
    page = kit::text::replaceAll(std::move(page), "{{source}}", pageText((*article)["source"].stringValue()));
    page = kit::text::replaceAll(std::move(page), "{{time}}", pageText(articleCreateTime(std::stoll(id))));
    page = kit::text::replaceAll(std::move(page), "{{aid}}", id);
    page = kit::text::replaceAll(std::move(page), "{{body}}", articleBody(*article));
    HttpReply reply = HttpReply::text(std::move(page));
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

const RouteRegistration newsDetailRoute("GET", "/QA_platform/news_detail.html", newsDetailPage);
const RouteRegistration newsFloorsRoute("GET", "/QA_platform/news_floors.html", newsFloors);
const RouteRegistration newsSourceRoute("GET", "/news/*", newsSourcePage);

}  // namespace
}  // namespace backend
