// The stand-in's hosted credit mall over HTTP: an exchange confirmed from its
// page spends the goods' price from the user's one balance once, whatever
// reloads or replays follow, says so only when it did, and refuses in the
// wallet's words when the coins are short.

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Text.h"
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
    }
    std::shared_ptr<Answer> get(const std::string& pathAndQuery) {
        kit::HttpRequest req;
        req.method = kit::HttpRequest::Method::Get;
        req.url = "http://" + server_->hostAndPort() + pathAndQuery;
        return exchange(std::move(req));
    }
    // The address of a link of the page, by its text, entities read.
    static std::string link(const std::string& html, const std::string& text) {
        std::smatch m;
        const std::regex a("<a href=\"([^\"]*)\">" + text + "</a>");
        return std::regex_search(html, m, a) ? kit::text::replaceAll(m[1].str(), "&amp;", "&") : "";
    }
    // The two confirming links of a fresh exchange page of goods page `id`,
    // as addresses below /mall/ (the mall's word left in them).
    std::pair<std::string, std::string> confirm(const std::string& id, const std::string& uid = "10086") {
        const auto page = get("/mall/exchange.html?" + (uid.empty() ? "" : "uid=" + uid + "&") + "id=" + id);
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
    EXPECT_EQ(visitor.find("uid="), std::string::npos) << visitor;
    shown = get(visitor);
    EXPECT_TRUE(says(*shown, "请先登录")) << shown->body;
    EXPECT_FALSE(says(*shown, "兑换成功"));

    // An order already kept for one person, or for other goods, says nothing to another address.
    const std::string mine = confirm("3").second;
    EXPECT_TRUE(says(*get(mine), kSpent));
    EXPECT_EQ(coins(), 9500);
    for (const std::string& other : {kit::text::replaceAll(mine, "uid=10086", "uid=10087"),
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
