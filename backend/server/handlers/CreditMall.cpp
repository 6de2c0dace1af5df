// A small credit mall on the growth host, for the app's mall pages: the
// signed "duiba_login" (DuibaLogin.cpp) redirects through the mall's
// auto-login to its home.  The pages ask the app for navigation with links
// that carry the mall's words; the app cancels those loads, so the server
// only ever sees the addresses with "none" in place of a word.  Every page
// shows whether its User-Agent carried the app's mall suffix.
//
// The pages show goods of the goods mall ("goods_mall"), with its names,
// prices and words: "store/credit_mall.json" lists which, by page number
// ("page", "goods", "shared": a share description, "words": the home link's
// query).  The mall knows its user only from the session the signed login
// opened (MallSession.h), whose token ("sid") the auto-login sends it to;
// every link of its pages carries that token on, so a page reached by any
// way through the mall still knows the user, and only a visitor is offered
// the login link.  An address that names a user, or a token never handed
// out, is a visitor's.
//
// An exchange spends from the user's one balance (Wallet.h), which every
// screen reads.  The confirming page of a signed-in user's session names a
// new order ("order", a random token, kept under "credit_mall_orders" for
// that user and goods) in its links; the page they lead to spends the
// goods' price for that order once and keeps the outcome, so a reload or a
// replayed address shows the same outcome and spends nothing more.  An
// order not confirmed within kOrderSeconds of the stand-in's clock is
// dropped, and confirming it then spends nothing.  The page says the coins
// were taken only when they were.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/RandomToken.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/MallSession.h"
#include "backend/server/handlers/PageText.h"
#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace credit_mall {

// How long an order the confirming page named waits to be confirmed.
constexpr double kOrderSeconds = 15 * 60;
constexpr const char* kMallOrders = "credit_mall_orders";

// Every text as it goes into a page, entities written.
struct Goods {
    std::string id;  // the page's number
    std::string name;
    std::string price;
    std::string about;
    std::string picture;
    std::string words;
    bool shared = false;  // the page carries a share description
    std::int64_t cost = 0;  // the price in coins
};

// The goods of a credit-mall entry, from the goods mall; none when it holds no such goods.
std::optional<Goods> goodsOf(Store& store, const kit::Value& entry) {
    const std::int64_t id = entry["goods"].integerValue();
    for (const kit::Value& g : store.read("goods_mall")["goods"].arr()) {
        if (g["id"].integerValue() != id) continue;
        return Goods{pageText(entry["page"].stringValue()), pageText(g["title"].stringValue()),
                     pageText(g["needAssets"].stringValue()),  pageText(g["detail"].stringValue()),
                     pageText(g["pic"].stringValue()),         pageText(entry["words"].stringValue()),
                     entry["shared"].boolValue(),              g["needAssets"].integerValue()};
    }
    return std::nullopt;
}

std::vector<Goods> allGoods(Store& store) {
    std::vector<Goods> all;
    for (const kit::Value& entry : store.read("credit_mall")["goods"].arr()) {
        if (auto g = goodsOf(store, entry)) all.push_back(std::move(*g));
    }
    return all;
}

// How the mall tells the app from a browser: the agent's "Duiba/" suffix.
std::string visitor(const std::string& agent) {
    const auto at = agent.find(" Duiba/");
    if (at == std::string::npos) return "浏览器访问";
    return "App 内访问 " + pageText(agent.substr(at + 1, 32));
}

std::optional<Goods> goodsById(Store& store, const std::string& id) {
    for (Goods& g : allGoods(store)) {
        if (!id.empty() && id == g.id) return std::move(g);
    }
    return std::nullopt;
}

// The home's list: each goods links to its page with its words.
std::string goodsList(Store& store, const std::string& user) {
    std::string list;
    for (const Goods& g : allGoods(store)) {
        list += "<p class=\"goods\"><a href=\"goods/" + g.id + ".html?" + user + g.words + "\">" + g.name +
                "</a> <span class=\"price\">" + g.price + " 托凡币</span></p>\n";
    }
    return list;
}

// The user of the session a mall address carries; empty for a visitor.
std::string knownUser(RouteCall& call) {
    return MallSession::user(call.store, call.http.queryValue("sid"));
}

// The session an address carries on, when it is a signed-in user's.
std::string knownSession(RouteCall& call) {
    return knownUser(call).empty() ? "" : call.http.queryValue("sid");
}

// What the query of each link of a page starts with: the session it carries
// on ("sid=...&amp;"; a token is plain hexadecimal), nothing for a visitor.
std::string userQuery(RouteCall& call) {
    const std::string sid = knownSession(call);
    return sid.empty() ? "" : "sid=" + sid + "&amp;";
}

// Four pieces: the page's address, its picture, its title and a line.
std::string shareMeta(const Goods& g) {
    const std::string id = g.id;
    return "<meta id=\"duiba-share-url\" content=\"http://mall.vantrel.test/mall/goods/" + id +
           ".html|" + g.picture + "|" + g.name + "|" + g.price + " 托凡币即可兑换\">";
}

HttpReply page(const std::string& file, RouteCall& call, const Goods* goods, const std::string& notice,
               const std::string& more = {}, const std::string& order = {}) {
    using kit::text::replaceAll;
    const std::string dir = BackendServer::sourceRoot() + "/backend/pages/";
    auto html = kit::file::read(dir + file);
    if (!html) return HttpReply::text("not found", 404);
    std::string text = replaceAll(std::move(*html), "{{style}}", kit::file::read(dir + "site.css").value_or(""));
    // Before the texts of the store go in, so none of them is taken for a placeholder.
    text = replaceAll(std::move(text), "{{user}}", userQuery(call));
    text = replaceAll(std::move(text), "{{order}}", order);
    if (goods) {
        text = replaceAll(std::move(text), "{{share}}", goods->shared ? shareMeta(*goods) : "");
        text = replaceAll(std::move(text), "{{id}}", goods->id);
        text = replaceAll(std::move(text), "{{name}}", goods->name);
        text = replaceAll(std::move(text), "{{price}}", goods->price);
        text = replaceAll(std::move(text), "{{about}}", goods->about);
        text = replaceAll(std::move(text), "{{picture}}", goods->picture);
    }
    text = replaceAll(std::move(text), "{{more}}", more);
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

kit::Value& ordersOf(Store& store) {
    kit::Value& orders = store.at(kMallOrders);
    if (!orders.isDict()) orders = kit::Value::dict();
    return orders;
}

bool confirmed(const kit::Value& order) { return order.has("spent"); }

bool overdue(const kit::Value& order, double now) {
    return !confirmed(order) && !(now - order["issued"].doubleValue() <= kOrderSeconds);
}

// A new order of the session's user for goods, the orders overdue dropped
// on the way.  A visitor's is a token nobody keeps: confirming it asks for
// a sign-in.
std::string newOrder(RouteCall& call, const Goods& goods) {
    const std::string order = randomToken();
    const std::string uid = knownUser(call);
    if (uid.empty() || !isRandomToken(order)) return order;
    kit::Value& orders = ordersOf(call.store);
    const double now = kit::Clock::now();
    std::vector<std::string> dropped;
    for (const auto& [token, kept] : std::as_const(orders).dict_()) {
        if (overdue(kept, now)) dropped.push_back(token);
    }
    for (const std::string& token : dropped) orders.erase(token);
    orders[order] = kit::Value{{"uid", uid}, {"page", goods.id}, {"cost", goods.cost}, {"issued", now}};
    return order;
}

// The exchange of `goods` the address's order asks for, carried out once:
// `done` when the price was spent for it, the wallet's words when the coins
// were short, a word that it lapsed when it was not confirmed in time (or
// was never handed out).  Nothing when the address names no order, or one
// of another user's or goods.
std::string exchangeFor(RouteCall& call, const std::optional<Goods>& goods, const std::string& done) {
    const std::string order = call.http.queryValue("order");
    if (!goods || !isRandomToken(order)) return "";
    const std::string uid = knownUser(call);
    if (uid.empty()) return "请先登录";
    kit::Value& orders = ordersOf(call.store);
    if (!orders.has(order)) return "订单已失效，请重新兑换";
    kit::Value& kept = orders[order];
    if (kept["uid"].stringValue() != uid || kept["page"].stringValue() != goods->id) return "";
    if (overdue(kept, kit::Clock::now())) {
        orders.erase(order);
        return "订单已失效，请重新兑换";
    }
    if (!confirmed(kept)) {
        const std::int64_t cost = kept["cost"].integerValue();
        kept["spent"] = cost >= 0 && Wallet::addCoins(call.store, uid, -cost);
    }
    return kept["spent"].boolValue() ? done : "托凡币不足";
}

HttpReply home(RouteCall& call) {
    std::string more = goodsList(call.store, userQuery(call));
    if (knownUser(call).empty()) more += "<p><a href=\"objc://duiba/login\">登录后兑换更多好礼</a></p>\n";
    const auto goods = goodsById(call.store, call.http.queryValue("id"));
    return page("mall_home.html", call, nullptr, exchangeFor(call, goods, "兑换成功，托凡币已扣除。"), more);
}

// The auto-login takes the signed-in user's session on to the home, anyone else as a visitor.
HttpReply autoLogin(RouteCall& call) {
    const std::string sid = knownSession(call);
    return redirect(sid.empty() ? "/mall/index.html" : "/mall/index.html?sid=" + sid);
}

// "/mall/goods/<id>.html"
HttpReply goodsPage(RouteCall& call) {
    const std::string prefix = "/mall/goods/";
    std::string name = call.http.path.substr(prefix.size());
    const std::string suffix = ".html";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return HttpReply::text("not found", 404);
    }
    const auto goods = goodsById(call.store, name.substr(0, name.size() - suffix.size()));
    if (!goods) return HttpReply::text("not found", 404);
    return page("mall_goods.html", call, &*goods, exchangeFor(call, goods, "兑换成功，订单已提交，请留意发货通知。"));
}

HttpReply exchangePage(RouteCall& call) {
    const auto goods = goodsById(call.store, call.http.queryValue("id"));
    if (!goods) return HttpReply::text("not found", 404);
    return page("mall_exchange.html", call, &*goods, "", {}, newOrder(call, *goods));
}

struct Routes {
    Routes() {
        auto& r = Registry::builtIn();
        r.addRoute("GET", "/mall/autoLogin/autologin", autoLogin);
        r.addRoute("GET", "/mall/index.html", home);
        r.addRoute("GET", "/mall/goods/*", goodsPage);
        r.addRoute("GET", "/mall/exchange.html", exchangePage);
    }
};
const Routes routes;

}  // namespace credit_mall
}  // namespace backend
