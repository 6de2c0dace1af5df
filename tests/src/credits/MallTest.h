#pragma once
// A goods mall test: the credits fixture (user 10086, whom the stand-in
// seeds with 3,000 coins, two saved addresses and two exchanges) with
// helpers to open the mall, a goods page or the records, and to read what
// the stand-in keeps.

#include <functional>
#include <memory>
#include <string>

#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Value.h"
#include "src/credits/ExchangeViewController.h"
#include "src/credits/GoodsViewController.h"
#include "src/credits/RecordViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {

class MallTest : public CreditsTest {
protected:
    static constexpr const char* kGrowth = "experiences_scores";

    // As the app's navigation does, a pushed screen covers the tab bar (the
    // goods page's button sits where the bar would be).
    struct HidesTabBar : kit::NavigationControllerDelegate {
        void willShowViewController(kit::NavigationController& stack, kit::ViewController& vc, bool) override {
            if (!stack.viewControllers().empty() && stack.viewControllers().front().get() != &vc) {
                vc.hidesBottomBarWhenPushed = true;
            }
        }
    };

    void SetUp() override {
        CreditsTest::SetUp();
        nav->delegate = hidesTabBar;
    }

    // The mall as the router opens it, once its first page has been handled.
    std::shared_ptr<ExchangeViewController> openMall() {
        auto mall = std::dynamic_pointer_cast<ExchangeViewController>(ScreenRouter::make("goodsMall", "", kit::Value::dict()));
        EXPECT_TRUE(mall);
        if (!mall) return nullptr;
        nav->pushViewController(mall, false);
        driver->settle();
        EXPECT_TRUE(idle([&] { return !mall->isLoadData || mall->header->isRefreshing(); }));
        mall->collectionView->layoutIfNeeded();
        return mall;
    }
    // The refresh controls act and end a little later on the clock, so the
    // clock moves in small steps between waits for the replies.
    bool idle(const std::function<bool()>& busy) { return driver->advanceUntilIdle(busy); }
    // A goods page once both of its replies have been handled.
    std::shared_ptr<GoodsViewController> openGoods(const std::string& id) {
        auto goods = std::make_shared<GoodsViewController>();
        goods->goods_id = id;
        nav->pushViewController(goods, false);
        driver->settle();
        // The loading HUD goes half a second after the address reply.
        EXPECT_TRUE(idle([&] { return kit::ProgressHUD::isVisible() || goods->surplusLabel->text().empty(); }));
        return goods;
    }
    // Waits until the back end has received n requests of the function.
    bool receivedAtLeast(int funid, int n) {
        return driver->waitUntil([&] { return received(funid, 0) >= n; });
    }
    kit::Value userState(const std::string& uid = kUid) {
        kit::Value state;
        backend().withStore([&](backend::Store& store) { state = store.at("goods_mall")["users"][uid]; });
        return state;
    }
    // The user's one balance, as every screen and page reads it.
    std::int64_t coins(const std::string& uid = kUid) {
        std::int64_t kept = 0;
        backend().withStore([&](backend::Store& store) { kept = backend::Wallet::figures(store, uid).coins; });
        return kept;
    }
    // A page-1 reply with these modules.
    static kit::Value mallReply(kit::Value modules, kit::Value buyInfo = kit::Value{{"assets", 120}, {"exRecord", 1}}) {
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}},
                          {"buyInfo", std::move(buyInfo)},
                          {"modules", std::move(modules)}};
    }
    static kit::Value goodsModule(int first, int count) {
        kit::Value goods = kit::Value::array();
        for (int i = 0; i < count; ++i) {
            goods.push(kit::Value{{"id", first + i},
                                  {"pic", "http://img.vantrel.test/goods/" + std::to_string(first + i) + ".jpg"},
                                  {"title", "商品" + std::to_string(first + i)},
                                  {"name", "说明"},
                                  {"hasScript", i % 2},
                                  {"needAssets", 100 * (i + 1)}});
        }
        return kit::Value{{"layout", 2}, {"goods", std::move(goods)}};
    }
    static kit::Value offer(int id, kit::Value deadline) {
        return kit::Value{{"id", id},
                          {"title", "限时" + std::to_string(id)},
                          {"deadline", std::move(deadline)},
                          {"name", "好物" + std::to_string(id)},
                          {"rest", 5},
                          {"needAssets", 800},
                          {"pic", "http://img.vantrel.test/goods/" + std::to_string(id) + ".jpg"}};
    }
    std::shared_ptr<HidesTabBar> hidesTabBar = std::make_shared<HidesTabBar>();

    static kit::Value banner(const std::string& adUrl) {
        return kit::Value{{"type", 1}, {"goodsId", 601}, {"banner", "http://img.vantrel.test/banner/m.jpg"},
                          {"adUrl", adUrl}};
    }
};

}  // namespace client::credits_test
