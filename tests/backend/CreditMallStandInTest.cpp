// The stand-in's hosted credit mall over HTTP: an exchange confirmed from its
// page spends the goods' price from the user's one balance once, whatever
// reloads or replays follow, says so only when it did, and refuses in the
// wallet's words when the coins are short.  The mall knows its user only by
// the session the signed login opened.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "backend/server/handlers/MallSession.h"
#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace credit_mall_test {

constexpr int kGrowthService = 1;
constexpr const char* kSpent = "兑换成功，托凡币已扣除。";

class CreditMallStandInTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
        sid_ = signIn("10086");
        ASSERT_FALSE(sid_.empty());
    }
    std::shared_ptr<Answer> get(const std::string& pathAndQuery) {
        kit::HttpRequest req;
        req.method = kit::HttpRequest::Method::Get;
        req.url = "http://" + server_->hostAndPort() + pathAndQuery;
        return exchange(std::move(req));
    }
    // Where an address redirects to, not followed; empty when it does not.
    std::string redirectOf(const std::string& pathAndQuery) {
        kit::HttpRequest req;
        req.method = kit::HttpRequest::Method::Get;
        req.url = "http://" + server_->hostAndPort() + pathAndQuery;
        req.followRedirects = false;
        auto location = std::make_shared<std::optional<std::string>>();
        kit::HttpClient::send(std::move(req), [location](const kit::HttpResponse* r, const kit::HttpError&) {
            *location = "";
            if (!r || r->status != 302) return;
            for (const auto& [name, value] : r->headers) {
                if (kit::text::toLower(name) == "location") *location = value;
            }
        });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return location->has_value(); }, kit::testing::kRealWait));
        return location->value_or("");
    }
    // The app's signed way into the mall for `uid`, through the auto-login
    // to the home: the session token the addresses carry, empty for none.
    std::string signIn(const std::string& uid) {
        kit::Value head = header();
        head["uid"] = uid;
        const std::string data = kit::json::write(kit::Value{{"phead", head}}).value_or("");
        const std::string salt = service(kGrowthService)["salt"].stringValue();
        const std::string login = redirectOf("/experiences_scores/duiba_login?data=" + kit::text::urlEncode(data) +
                                             "&sign=" + kit::digest::md5Hex(salt + data + salt) +
                                             "&pkey=" + service(kGrowthService)["pkey"].stringValue());
        std::smatch m;
        static const std::regex form("/mall/autoLogin/autologin(\\?sid=([0-9a-f]{32}))?");
        EXPECT_TRUE(std::regex_match(login, m, form)) << login;
        const std::string sid = m[2].str();
        EXPECT_EQ(redirectOf(login), "/mall/index.html" + m[1].str());
        return sid;
    }
    // The address of a link of the page, by its text, entities read.
    static std::string link(const std::string& html, const std::string& text) {
        std::smatch m;
        const std::regex a("<a href=\"([^\"]*)\">" + text + "</a>");
        return std::regex_search(html, m, a) ? kit::text::replaceAll(m[1].str(), "&amp;", "&") : "";
    }
    // The two confirming links of a fresh exchange page of goods page `id`,
    // as addresses below /mall/ (the mall's word left in them).
    // `sid` is the session of the address ("" for a visitor's), this test's user's when not given.
    std::pair<std::string, std::string> confirm(const std::string& id, std::optional<std::string> sid = {}) {
        const std::string session = sid.value_or(sid_);
        const auto page = get("/mall/exchange.html?" + (session.empty() ? "" : "sid=" + session + "&") + "id=" + id);
        EXPECT_EQ(page->status, 200);
        return {"/mall/" + link(page->body, "确认兑换，返回商品页"), "/mall/" + link(page->body, "确认兑换，回到首页")};
    }
    // The coins as the user tab's honour figures and the goods mall show them.
    std::int64_t coins(const std::string& uid = "10086") {
        kit::Value honour = kit::Value{{"op_type", 1}, {"oppos_uid", uid}};
        const std::int64_t shown = callAs(uid, kGrowthService, 2, honour)["rank_ref_infos"]["assets"].integerValue();
        const kit::Value mall = callAs(uid, kGrowthService, 8, kit::Value{{"module_id", 0}, {"pageid", 1}});
        EXPECT_EQ(mall["buyInfo"]["assets"].integerValue(), shown);
        return shown;
    }
    static bool says(const Answer& a, const std::string& text) { return a.body.find(text) != std::string::npos; }

    std::string sid_;  // 10086's session
};

TEST_F(CreditMallStandInTest, AnExchangeSpendsThePriceOnceAndSaysSoOnlyThen) {
    EXPECT_EQ(coins(), 3000);
    // 洗车券 (page 3) costs 500.
    const auto [toGoods, toHome] = confirm("3");
    ASSERT_NE(toHome.find("order="), std::string::npos) << toHome;
    EXPECT_NE(toHome.find("dbbackrootrefresh"), std::string::npos) << toHome;
    // The page the app loads for it: its word turned into "none".
    const std::string home = kit::text::replaceAll(toHome, "dbbackrootrefresh", "none");
    auto shown = get(home);
    EXPECT_EQ(shown->status, 200);
    EXPECT_TRUE(says(*shown, kSpent)) << shown->body;
    EXPECT_EQ(coins(), 2500);

    // A reload, the same address with its word, and the same order from the
    // goods page: the same outcome, nothing more spent.
    for (const std::string& again : {home, home, toHome, kit::text::replaceAll(toGoods, "dbbackrefresh", "none")}) {
        SCOPED_TRACE(again);
        shown = get(again);
        EXPECT_EQ(shown->status, 200);
        EXPECT_TRUE(says(*shown, "兑换成功")) << shown->body;
    }
    EXPECT_EQ(coins(), 2500);

    // A new exchange of the same goods is a new order, and spends.
    const std::string fromGoods = kit::text::replaceAll(confirm("3").first, "dbbackrefresh", "none");
    EXPECT_TRUE(says(*get(fromGoods), "兑换成功，订单已提交"));
    EXPECT_EQ(coins(), 2000);
}

TEST_F(CreditMallStandInTest, ShortCoinsAVisitorAndAnotherPersonsOrderSpendNothingAndSayNoSuccess) {
    // 行车记录仪 (page 2) costs 6800: more than the 3000 there are.
    const std::string dear = confirm("2").second;
    auto shown = get(dear);
    EXPECT_TRUE(says(*shown, "托凡币不足")) << shown->body;
    EXPECT_FALSE(says(*shown, "兑换成功"));
    EXPECT_EQ(coins(), 3000);
    // The order keeps its outcome: coins that come later are not taken for it.
    server_->withStore([](Store& store) { Wallet::addCoins(store, "10086", 7000, "测试"); });
    EXPECT_TRUE(says(*get(dear), "托凡币不足"));
    EXPECT_EQ(coins(), 10000);

    // A visitor is asked to sign in.
    const std::string visitor = confirm("3", "").second;
    EXPECT_EQ(visitor.find("sid="), std::string::npos) << visitor;
    shown = get(visitor);
    EXPECT_TRUE(says(*shown, "请先登录")) << shown->body;
    EXPECT_FALSE(says(*shown, "兑换成功"));

    // An order already kept for one person, or for other goods, says nothing to another address.
    const std::string mine = confirm("3").second;
    EXPECT_TRUE(says(*get(mine), kSpent));
    EXPECT_EQ(coins(), 9500);
    for (const std::string& other : {kit::text::replaceAll(mine, sid_, signIn("10087")),
                                     kit::text::replaceAll(mine, "id=3", "id=1")}) {
        SCOPED_TRACE(other);
        shown = get(other);
        EXPECT_EQ(shown->status, 200);
        EXPECT_FALSE(says(*shown, "兑换成功")) << shown->body;
        EXPECT_FALSE(says(*shown, "托凡币不足"));
    }
    EXPECT_EQ(coins(), 9500);
    EXPECT_EQ(coins("10087"), 268);
}

// Knowing a uid is no way in: an address naming a user, a token never
// handed out, or one user's session spends nobody's coins but its own user's.
TEST_F(CreditMallStandInTest, OnlyTheSessionOfTheSignedLoginSpendsAndOnlyItsOwnUsersCoins) {
    // The auto-login takes no bare uid, and a visitor's header opens no session.
    EXPECT_EQ(redirectOf("/mall/autoLogin/autologin?uid=10086"), "/mall/index.html");
    EXPECT_EQ(signIn("visit"), "");
    EXPECT_TRUE(says(*get("/mall/index.html?uid=10086"), "登录后兑换更多好礼"));

    // A confirming address of a visitor's exchange page, with the user put in by hand.
    const std::string visitors = confirm("3", "").second;
    ASSERT_EQ(visitors.rfind("/mall/index.html?id=3&order=", 0), 0u) << visitors;
    const std::string query = visitors.substr(std::string("/mall/index.html?").size());
    for (const std::string& user : {std::string("uid=10086"), std::string("uid=10087"),
                                    std::string("sid=0123456789abcdef0123456789abcdef"),
                                    "sid=" + kit::text::toUpper(sid_), "sid=" + sid_.substr(1) + "0", std::string("sid=10086"),
                                    std::string("sid=")}) {
        SCOPED_TRACE(user);
        const auto shown = get("/mall/index.html?" + user + "&" + query);
        EXPECT_EQ(shown->status, 200);
        EXPECT_TRUE(says(*shown, "请先登录")) << shown->body;
        EXPECT_FALSE(says(*shown, "兑换成功"));
        EXPECT_TRUE(says(*shown, "登录后兑换更多好礼"));
    }
    EXPECT_EQ(coins("10086"), 3000);
    EXPECT_EQ(coins("10087"), 268);

    // 10086's session spends 10086's coins, whatever uid the address also names.
    const std::string mine = confirm("3").second;
    const auto shown = get(kit::text::replaceAll(mine, "sid=", "uid=10087&sid="));
    EXPECT_TRUE(says(*shown, kSpent)) << shown->body;
    EXPECT_EQ(shown->body.find("uid="), std::string::npos);
    EXPECT_EQ(coins("10086"), 2500);
    EXPECT_EQ(coins("10087"), 268);
    // 10087's own session spends 10087's: 268 is short of 500.
    const std::string theirs = confirm("3", signIn("10087")).second;
    EXPECT_TRUE(says(*get(theirs), "托凡币不足"));
    EXPECT_EQ(coins("10086"), 2500);
    EXPECT_EQ(coins("10087"), 268);
}

// A session ends after half an hour without a mall page asked for with it
// (each page starts the half hour again); its addresses are then a
// visitor's, and an order it named spends nothing.  A new sign-in opens a
// new session, and the ended ones are no longer kept.
TEST_F(CreditMallStandInTest, ASessionEndsAfterHalfAnHourIdle) {
    auto& loop = kit::RunLoop::main();
    // Used every 25 minutes, it lasts.
    for (int i = 0; i < 3; ++i) {
        loop.advance(25 * 60);
        EXPECT_FALSE(says(*get("/mall/index.html?sid=" + sid_), "登录后兑换更多好礼")) << i;
    }
    const std::string toHome = confirm("3").second;
    loop.advance(MallSession::kIdleSeconds + 1);
    EXPECT_TRUE(says(*get("/mall/index.html?sid=" + sid_), "登录后兑换更多好礼"));
    const auto shown = get(toHome);
    EXPECT_TRUE(says(*shown, "请先登录")) << shown->body;
    EXPECT_FALSE(says(*shown, "兑换成功"));
    EXPECT_EQ(coins(), 3000);

    // Signing in again opens a new one, which spends; the ended one is gone from the store.
    const std::string fresh = signIn("10086");
    ASSERT_FALSE(fresh.empty());
    EXPECT_NE(fresh, sid_);
    EXPECT_TRUE(says(*get(confirm("3", fresh).second), kSpent));
    EXPECT_EQ(coins(), 2500);
    server_->withStore([&](Store& store) {
        EXPECT_FALSE(store.read("credit_mall_sessions").has(sid_));
        EXPECT_TRUE(store.read("credit_mall_sessions").has(fresh));
    });
}

// An order the confirming page names waits a quarter of an hour: confirmed
// later it is dropped and spends nothing; confirmed in time it spends once.
TEST_F(CreditMallStandInTest, AnOrderNotConfirmedWithinAQuarterOfAnHourIsDropped) {
    auto& loop = kit::RunLoop::main();
    const std::string late = confirm("3").second;
    const std::string prompt = confirm("3").second;
    const auto order = [](const std::string& address) {
        const auto at = address.find("order=");
        return address.substr(at + 6, 32);
    };
    loop.advance(14 * 60);
    EXPECT_TRUE(says(*get(prompt), kSpent));
    EXPECT_EQ(coins(), 2500);
    loop.advance(2 * 60);
    auto shown = get(late);
    EXPECT_TRUE(says(*shown, "订单已失效，请重新兑换")) << shown->body;
    EXPECT_FALSE(says(*shown, "兑换成功"));
    EXPECT_EQ(coins(), 2500);
    // Once dropped it stays dropped, and the one confirmed keeps its outcome.
    EXPECT_TRUE(says(*get(late), "订单已失效"));
    EXPECT_TRUE(says(*get(prompt), kSpent));
    EXPECT_EQ(coins(), 2500);
    server_->withStore([&](Store& store) {
        EXPECT_FALSE(store.read("credit_mall_orders").has(order(late)));
        EXPECT_TRUE(store.read("credit_mall_orders").has(order(prompt)));
    });
    // Orders named and left are dropped as new ones are named.
    const std::string left = confirm("3").second;
    loop.advance(16 * 60);
    confirm("3");
    server_->withStore([&](Store& store) { EXPECT_FALSE(store.read("credit_mall_orders").has(order(left))); });
}

// A page that tells of a change is sent only once the change is kept: a
// route whose change cannot be written answers an error, not its page.
TEST_F(CreditMallStandInTest, ARouteWhoseChangeCannotBeKeptSendsNoPage) {
    server_->addRoute("GET", "/probe/unkept", [](RouteCall& call) {
        call.store.at("probe_unkept")["text"] = std::string("\xFF\xFE");
        return HttpReply::text("兑换成功");
    });
    const auto answer = get("/probe/unkept");
    EXPECT_EQ(answer->status, 500);
    EXPECT_FALSE(says(*answer, "兑换成功"));
}

}  // namespace credit_mall_test
}  // namespace backend::testing
