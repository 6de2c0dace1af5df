// A small credit mall on the growth host, for the app's mall pages: the
// signed "duiba_login" (DuibaLogin.cpp) redirects through the mall's
// auto-login to its home.  The pages ask the app for navigation with links
// that carry the mall's words; the app cancels those loads, so the server
// only ever sees the addresses with "none" in place of a word.  Every page
// shows whether its User-Agent carried the app's mall suffix.

#include <cstddef>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/PageText.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace credit_mall {

struct Goods {
    const char* id;
    const char* name;
    const char* price;
    const char* about;
    bool shared;  // the page carries a share description
};

const Goods kGoods[] = {
    {"1", "车载香薰", "1200", "天然精油，清新不刺鼻，出风口一夹即用。", true},
    {"2", "行车记录仪", "16800", "2K 高清夜视，停车监控，语音操控。", true},
    {"3", "精致洗车券", "300", "全国合作门店通用，有效期 90 天。", false},
};

// How the mall tells the app from a browser: the agent's "Duiba/" suffix.
std::string visitor(const std::string& agent) {
    const auto at = agent.find(" Duiba/");
    if (at == std::string::npos) return "浏览器访问";
    return "App 内访问 " + pageText(agent.substr(at + 1, 32));
}

const Goods* goodsById(const std::string& id) {
    for (const Goods& g : kGoods) {
        if (id == g.id) return &g;
    }
    return nullptr;
}

// Four pieces: the page's address, its picture, its title and a line.
std::string shareMeta(const Goods& g) {
    const std::string id = g.id;
    return "<meta id=\"duiba-share-url\" content=\"http://mall.vantrel.test/mall/goods/" + id +
           ".html|http://img.vantrel.test/goods/" + id + ".jpg|" + g.name + "|" + g.price + " 托凡币即可兑换\">";
}

HttpReply page(const std::string& file, const RouteCall& call, const Goods* goods, const std::string& notice) {
    using kit::text::replaceAll;
    const std::string dir = BackendServer::sourceRoot() + "/backend/pages/";
    auto html = kit::file::read(dir + file);
    if (!html) return HttpReply::text("not found", 404);
    std::string text = replaceAll(std::move(*html), "{{style}}", kit::file::read(dir + "site.css").value_or(""));
    if (goods) {
        text = replaceAll(std::move(text), "{{share}}", goods->shared ? shareMeta(*goods) : "");
        text = replaceAll(std::move(text), "{{id}}", goods->id);
        text = replaceAll(std::move(text), "{{name}}", goods->name);
        text = replaceAll(std::move(text), "{{price}}", goods->price);
        text = replaceAll(std::move(text), "{{about}}", goods->about);
    }
    text = replaceAll(std::move(text), "{{notice}}", notice.empty() ? "" : "<p class=\"note\">" + notice + "</p>");
    text = replaceAll(std::move(text), "{{agent}}", visitor(call.http.header("User-Agent")));
    HttpReply reply = HttpReply::text(std::move(text));
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

HttpReply redirect(const std::string& location) {
    HttpReply reply = HttpReply::text("", 302);
    reply.headers.emplace_back("Location", location);
    return reply;
}

bool exchanged(const RouteCall& call) { return !call.http.queryValue("exchanged").empty(); }

HttpReply home(RouteCall& call) {
    return page("mall_home.html", call, nullptr, exchanged(call) ? "兑换成功，托凡币已扣除。" : "");
}

// "/mall/goods/<id>.html"
HttpReply goodsPage(RouteCall& call) {
    const std::string prefix = "/mall/goods/";
    std::string name = call.http.path.substr(prefix.size());
    const std::string suffix = ".html";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return HttpReply::text("not found", 404);
    }
    const Goods* goods = goodsById(name.substr(0, name.size() - suffix.size()));
    if (!goods) return HttpReply::text("not found", 404);
    return page("mall_goods.html", call, goods, exchanged(call) ? "兑换成功，订单已提交，请留意发货通知。" : "");
}

HttpReply exchangePage(RouteCall& call) {
    const Goods* goods = goodsById(call.http.queryValue("id"));
    if (!goods) return HttpReply::text("not found", 404);
    return page("mall_exchange.html", call, goods, "");
}

struct Routes {
    Routes() {
        auto& r = Registry::builtIn();
        r.addRoute("GET", "/mall/autoLogin/autologin", [](RouteCall&) { return redirect("/mall/index.html"); });
        r.addRoute("GET", "/mall/index.html", home);
        r.addRoute("GET", "/mall/goods/*", goodsPage);
        r.addRoute("GET", "/mall/exchange.html", exchangePage);
    }
};
const Routes routes;

}  // namespace credit_mall
}  // namespace backend
