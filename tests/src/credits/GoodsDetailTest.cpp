// The goods page against the stand-in: the goods and the last saved
// address, the quantity, the address from the form, the confirmation, every
// outcome, one exchange at a time, and a whole exchange from the grid to
// the records with the coins the stand-in keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/credits/AddressViewController.h"
#include "src/credits/RecordCell.h"
#include "tests/src/credits/MallTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Runs the goods page from loading to a finished exchange and compares what the page shows with
// what the backend received and stored. Operation 9 brings the goods, 12 the saved addresses, and
// 10 carries the exchange. exchange() taps the button and answers the confirmation, outcomeShown()
// then waits for the HUD history to grow, and lastShown() gives the newest entry with its
// "success:" or "error:" prefix. enterAddress() replaces the saved address through the real form.
// The coin sums rest on the 3,000 coins the user starts with.
class GoodsDetailTest : public MallTest {
protected:
    Value exchangeSent() {
        Value last = lastReceived(10, 0);
        return last;
    }
    // "立即兑换", then the confirmation's button.
    bool exchange(const std::string& answer = "立即兑换") {
        // Noted before the tap, so that outcomeShown() sees each later entry as new, however fast
        // the reply is.
        shownBefore_ = kit::ProgressHUD::history().size();
        // This tap only brings up the confirmation; the request goes out after the alert has been
        // answered.
        if (!driver->tap(kit::testing::Query::text("立即兑换"))) {
            ADD_FAILURE() << driver->lastError();
            return false;
        }
        auto alert = driver->alert();
        if (!alert) {
            ADD_FAILURE() << "no confirmation\n" << driver->tree();
            return false;
        }
        EXPECT_EQ(alert->title(), "温馨提示");
        EXPECT_EQ(alert->message(), "请您核对好收货地址及兑换数量，一旦提交，无法更改哟^_^");
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"立即兑换", "我再看看"}));
        return driver->answerAlert(answer);
    }
    // Something more shows after the confirmation was answered.
    bool outcomeShown() {
        // Says that something was shown, not what, so callers check lastShown() next.
        return driver->waitUntil([&] { return kit::ProgressHUD::history().size() > shownBefore_; });
    }
    // Set by exchange(), so outcomeShown() makes sense only after that call.
    std::size_t shownBefore_ = 0;
    // An empty string when the HUD has shown nothing, which lets a comparison fail cleanly instead
    // of reading past an empty list.
    std::string lastShown() {
        auto shown = kit::ProgressHUD::history();
        return shown.empty() ? "" : shown.back();
    }
    // An accepted reply around the given list. An empty list stands for a user without a saved
    // address.
    static Value savedAddresses(Value list) {
        return Value{{"result", Value{{"status", 1}, {"reason", ""}}}, {"sendInfos", std::move(list)}};
    }
    // A tap on the address block, the form filled as a person would (the
    // region by its wheels), and its "完成": back on the goods page.
    void enterAddress(const std::shared_ptr<GoodsViewController>& goods, const std::string& name,
                      const std::string& phone, const std::vector<std::string>& region, const std::string& detail) {
        ASSERT_TRUE(driver->tap(goods->setAddressBtns));
        driver->advance(1);
        auto form = driver->visibleController<AddressViewController>();
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check HasFatalFailure() before they go on.
        ASSERT_TRUE(form);
        ASSERT_TRUE(driver->type(form->nameTextField, name));
        ASSERT_TRUE(driver->type(form->phoneTextField, phone));
        ASSERT_TRUE(driver->tap(form->addressTextField));
        // One pick for each name. Wheels whose rows are not named stay where the form put them, so
        // a single province is enough.
        for (const auto& row : region) ASSERT_TRUE(driver->pick(row));
        // The last item of the toolbar finishes the region choice, so that the detail field can be
        // typed in next.
        ASSERT_TRUE(driver->tap(form->toolBar()->itemViews().back()));
        ASSERT_TRUE(driver->type(form->des_addressTextField, detail));
        std::shared_ptr<kit::Button> done;
        // The button is looked up by its title among the direct subviews of the navigation bar.
        for (const auto& v : form->navigationView->subviews()) {
            auto button = std::dynamic_pointer_cast<kit::Button>(v);
            if (button && button->currentTitle() == "完成") done = button;
        }
        ASSERT_TRUE(driver->tap(done));
        driver->advance(1);
        ASSERT_EQ(driver->visibleController(), goods);
    }
};

TEST_F(GoodsDetailTest, TheGoodsAndTheLastSavedAddressShow) {
    auto goods = openGoods("602");
    ASSERT_TRUE(goods);
    EXPECT_TRUE(driver->sees("商品详情"));
    EXPECT_EQ(lastReceived(9, 0)["goods_id"].intValue(), 602);
    EXPECT_EQ(lastReceived(12, 0)["pageid"].intValue(), 1);
    EXPECT_EQ(goods->gNameLabel->text(), "1080P 高清夜视，停车监控，一键锁存。");
    EXPECT_EQ(goods->surplusLabel->text(), "剩余36件");
    EXPECT_EQ(goods->org_priceLab->text(), "原价：￥399元");
    // The first and the last character are both checked, which shows that the line runs through
    // the whole price and not just a part of it.
    EXPECT_EQ(goods->org_priceLab->attributedText().attributesAt(0).strikethrough, std::optional<bool>(true));
    EXPECT_EQ(goods->org_priceLab->attributedText().attributesAt(goods->org_priceLab->attributedText().length() - 1)
                  .strikethrough,
              std::optional<bool>(true));
    EXPECT_EQ(goods->priceLab->text(), "6800");
    EXPECT_EQ(goods->goodsScrollView->imageURLStringsGroup().size(), 3u);
    EXPECT_EQ(goods->numberTextField->text(), "1");
    // The second of two saved addresses stays, with its id.
    EXPECT_EQ(goods->addressView->superview(), goods->rootScrollerView);
    EXPECT_FALSE(goods->nullAddressView->superview());
    EXPECT_EQ(goods->nameLab->text(), "陈阿杰");
    EXPECT_EQ(goods->phoneLab->text(), "13800138000");
    EXPECT_EQ(goods->sendInfoID, std::optional<std::string>("72"));
    EXPECT_TRUE(goods->isInputAddress);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

TEST_F(GoodsDetailTest, LoadingShowsUntilTheAddressReplyAndHalfASecondMore) {
    // Holding the address reply keeps the page in its loading state, while the goods reply comes
    // in as usual.
    backend().injectFault(backend::Operation(kGrowth, 12), backend::Fault::hold(), backend::Times::Once);
    auto goods = std::make_shared<GoodsViewController>();
    goods->goods_id = "601";
    nav->pushViewController(goods, false);
    driver->settle();
    // The remaining-stock text is filled in from the goods reply, so a text here means that the
    // goods have arrived and only the address is still open.
    ASSERT_TRUE(driver->waitUntil([&] { return !goods->surplusLabel->text().empty(); }));
    EXPECT_EQ(kit::ProgressHUD::status(), "加载中...");
    // The goods can show before the address request reaches the stand-in:
    // a release before it is held would leave it held.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    backend().releaseHeld();
    // The flag turns true when the address reply has been handled, and the half second is measured
    // from there.
    ASSERT_TRUE(driver->waitUntil([&] { return goods->isInputAddress; }));
    // Visible after 0.4 seconds and gone after 0.6, which places the end at about half a second
    // without depending on the exact frame.
    driver->advance(0.4);
    EXPECT_TRUE(kit::ProgressHUD::isVisible());
    driver->advance(0.2);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

TEST_F(GoodsDetailTest, AnExchangeWithTheSavedAddressSendsItsIdAndTakesTheCoins) {
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    EXPECT_EQ(coins(), 3000);
    // One tap raises the quantity from 1 to 2. At 1,200 coins each that makes 2,400, and 3,000 -
    // 2,400 leaves the 600 checked below.
    ASSERT_TRUE(driver->tap(goods->numberTextField->plusButton()));
    kit::ProgressHUD::reset();
    ASSERT_TRUE(exchange());
    ASSERT_TRUE(outcomeShown());
    EXPECT_EQ(lastShown(), "success:兑换成功，商品将发货，注意查收");
    const Value sent = exchangeSent();
    EXPECT_EQ(sent["goods_id"].intValue(), 601);
    EXPECT_EQ(sent["num"].intValue(), 2);
    // 0 because the address is an already saved one: the backend finds it by its id, 72, and its
    // list of addresses stays at two.
    EXPECT_EQ(sent["isSendInfoUpdate"].intValue(), 0);
    EXPECT_EQ(sent["sendInfo"]["send_id"].intValue(), 72);
    EXPECT_EQ(sent["sendInfo"]["uid"].stringValue(), "10086");
    EXPECT_EQ(sent["sendInfo"]["consignee"].stringValue(), "陈阿杰");
    EXPECT_EQ(sent["sendInfo"]["phone"].stringValue(), "13800138000");
    EXPECT_EQ(coins(), 600);
    // The user already had two records, and this exchange adds the third.
    EXPECT_EQ(userState()["records"].size(), 3u);
    EXPECT_EQ(userState()["addresses"].size(), 2u);
    // The page stays as it was: the same quantity may go again.
    EXPECT_EQ(goods->numberTextField->text(), "2");
    // The page does not count the stock down by itself, so it still shows the figure it loaded.
    EXPECT_EQ(goods->surplusLabel->text(), "剩余40件");
    // The phone and the address never reach the log.
    for (const std::string& line : kit::log::captured()) {
        EXPECT_EQ(line.find("13800138000"), std::string::npos) << line;
        EXPECT_EQ(line.find("望京街道"), std::string::npos) << line;
    }
}

// The order of the rows matters, as they share one user. The successful exchange comes last
// because it spends all the coins; before that, both refusals must leave the 3,000 untouched.
TEST_F(GoodsDetailTest, TheStandInAnswersEachOutcome) {
    struct Case {
        const char* id;
        int plusTaps;
        const char* shown;
    };
    // 602 costs 6,800 of the 3,000 coins; 620 has 3 places left.
    for (const Case& c : {Case{"602", 0, "error:您的托凡币不足哦"}, Case{"620", 3, "error:抱歉，该商品目前缺货"},
                          Case{"620", 2, "success:兑换成功，商品将发货，注意查收"}}) {
        SCOPED_TRACE(c.shown);
        auto goods = openGoods(c.id);
        ASSERT_TRUE(goods);
        // The quantity starts at 1, so three taps ask for 4 of the 3 places left, and two taps ask
        // for exactly the last 3.
        for (int i = 0; i < c.plusTaps; ++i) ASSERT_TRUE(driver->tap(goods->numberTextField->plusButton()));
        ASSERT_TRUE(exchange());
        ASSERT_TRUE(outcomeShown());
        EXPECT_EQ(lastShown(), c.shown);
        // Back to the root, so that the next row opens a page of its own with the quantity at 1
        // again.
        nav->popToRootViewController(false);
        driver->settle();
    }
    // Three pieces used up all 3,000 coins, so the two refusals charged nothing.
    EXPECT_EQ(coins(), 0);
}

TEST_F(GoodsDetailTest, OnlyAnAcceptedReplyCarriesAnOutcome) {
    struct Case {
        Value reply;
        const char* shown;  // nullptr: nothing
    };
    // Builds a reply whose result is accepted and whose own status is the one under test. A null
    // status leaves the key out.
    const auto accepted = [](Value status) {
        Value reply{{"result", Value{{"status", 1}, {"reason", ""}}}};
        if (!status.isNull()) reply["status"] = std::move(status);
        return reply;
    };
    // The reply has two levels: the result says whether the request was accepted, and only then
    // does the outer status name the outcome. The last two rows carry an outer 0 and -1 under a
    // refused result. Read on their own, these would wrongly report too few coins or no stock.
    const std::vector<Case> cases = {
        {accepted(1), "success:兑换成功，商品将发货，注意查收"},
        {accepted(-1), "error:抱歉，该商品目前缺货"},
        {accepted(0), "error:您的托凡币不足哦"},
        {accepted(2), nullptr},
        {accepted(Value()), nullptr},
        // A server error: the transport's text alone, not a shortage.
        {Value{{"result", Value{{"status", -1}, {"reason", "服务器异常"}}}, {"status", 0}}, nullptr},
        {Value{{"result", Value{{"status", 0}, {"reason", ""}}}, {"status", -1}}, nullptr},
    };
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.description());
        kit::ProgressHUD::reset();
        backend().script(backend::Operation(kGrowth, 10), c.reply);
        // The count is taken before the exchange, because earlier rows have already sent requests;
        // the wait then looks for one more.
        const int sent = received(10, 0);
        ASSERT_TRUE(exchange());
        ASSERT_TRUE(receivedAtLeast(10, sent + 1));
        // The page stays busy until it has handled the reply, so nothing is judged before this
        // turns false.
        ASSERT_TRUE(driver->waitUntil([&] { return !goods->exchanging(); }));
        driver->settle();
        const auto shown = kit::ProgressHUD::history();
        // The whole history is searched, since a refused result may put the transport's own text
        // last and an outcome could hide before it.
        const bool outcome = std::find_if(shown.begin(), shown.end(), [](const std::string& s) {
                                 return s.find("兑换成功") != std::string::npos || s.find("缺货") != std::string::npos ||
                                        s.find("托凡币不足") != std::string::npos;
                             }) != shown.end();
        if (c.shown) {
            EXPECT_EQ(lastShown(), c.shown);
        } else {
            EXPECT_FALSE(outcome);
        }
    }
    // Scripted replies bypass the backend's own accounts, so even the rows that reported success
    // cost nothing.
    EXPECT_EQ(coins(), 3000);
}

TEST_F(GoodsDetailTest, ASecondTapBeforeTheReplySendsNothing) {
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    // Keeps the first exchange unanswered, so that the taps below fall into the time while it is
    // running.
    backend().injectFault(backend::Operation(kGrowth, 10), backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(exchange());
    ASSERT_TRUE(receivedAtLeast(10, 1));
    EXPECT_TRUE(goods->exchanging());
    ASSERT_TRUE(driver->tap(kit::testing::Query::text("立即兑换")));
    // The confirmation may or may not come up again. If it does, it is accepted, because even then
    // no second request may go out.
    if (driver->alert()) {
        ASSERT_TRUE(driver->answerAlert("立即兑换"));
    }
    // Called directly, past the button and the alert, to show that the method itself refuses while
    // an exchange is running.
    goods->exchangeGoods();
    // Gives a wrongly sent request time to arrive; counting at once could miss it.
    ASSERT_TRUE(testsupport::repliesHandled(1));
    EXPECT_EQ(received(10, 0), 1);
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return !goods->exchanging(); }));
    // Exactly one exchange was charged: 3,000 - 1,200 = 1,800. The repeat below takes another
    // 1,200 and leaves 600.
    EXPECT_EQ(coins(), 1800);
    // Once the reply is in, the user may exchange again.
    ASSERT_TRUE(exchange());
    ASSERT_TRUE(receivedAtLeast(10, 2));
    ASSERT_TRUE(driver->waitUntil([&] { return !goods->exchanging(); }));
    EXPECT_EQ(coins(), 600);
}

TEST_F(GoodsDetailTest, LookingAgainSendsNothing) {
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    ASSERT_TRUE(exchange("我再看看"));
    // Waits before expecting zero requests, since a count taken right after the tap would pass
    // even if one were on its way.
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(received(10, 0), 0);
    EXPECT_FALSE(driver->alert());
}

TEST_F(GoodsDetailTest, WithoutAnAddressTheHudAsksForOne) {
    backend().script(backend::Operation(kGrowth, 12), savedAddresses(Value::array()));
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    EXPECT_FALSE(goods->isInputAddress);
    EXPECT_EQ(goods->nullAddressView->superview(), goods->rootScrollerView);
    EXPECT_TRUE(driver->sees("填写收货地址等信息"));
    // Tapped directly and not through exchange(), which reports a failure when no confirmation
    // appears, and here none may appear.
    ASSERT_TRUE(driver->tap(kit::testing::Query::text("立即兑换")));
    EXPECT_FALSE(driver->alert());
    EXPECT_EQ(lastShown(), "error:请您输入收货地址哟");
}

TEST_F(GoodsDetailTest, AVisitorGetsTheLoginScreenAndNothingElse) {
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    // The user leaves after the page has loaded, so the login has to be checked at the moment of
    // the tap and not only when the page opens.
    Users::logout();
    for (const auto& target : {std::shared_ptr<kit::View>(goods->exchanageBtn),
                               std::shared_ptr<kit::View>(goods->setAddressBtns)}) {
        ASSERT_TRUE(driver->tap(target));
        EXPECT_EQ(driver->visibleController()->className(), "LoginViewController");
        EXPECT_FALSE(driver->alert());
        // The login screen is closed again, so that the second button starts from the same goods
        // page.
        driver->visibleController()->dismissViewController(false);
        driver->settle();
        EXPECT_EQ(driver->visibleController(), goods);
    }
    EXPECT_EQ(received(10, 0), 0);
}

TEST_F(GoodsDetailTest, AnAddressFromTheFormIsSentAsNewAndSaved) {
    auto goods = openGoods("604");
    ASSERT_TRUE(goods);
    enterAddress(goods, "周小舟", "13912345678", {"天津市", "南开区"}, "示例大道 9 号");
    if (HasFatalFailure()) return;
    EXPECT_EQ(goods->nameLab->text(), "周小舟");
    // Only the municipality and the district were picked. The middle part, the city, has the same
    // name as the municipality and is filled in by the form.
    EXPECT_EQ(goods->addressLab->text(), "天津市 天津市 南开区(示例大道 9 号)");
    // An address typed in has no id yet. That is why the request carries send_id 0 and an update
    // flag of 1, which makes the backend save it.
    EXPECT_FALSE(goods->sendInfoID);
    EXPECT_EQ(goods->isSendInfoUpdate, 1);
    ASSERT_TRUE(exchange());
    ASSERT_TRUE(outcomeShown());
    const Value sent = exchangeSent();
    EXPECT_EQ(sent["isSendInfoUpdate"].intValue(), 1);
    EXPECT_EQ(sent["sendInfo"]["send_id"].intValue(), 0);
    EXPECT_EQ(sent["sendInfo"]["consignee"].stringValue(), "周小舟");
    EXPECT_EQ(sent["sendInfo"]["address"].stringValue(), "天津市 天津市 南开区(示例大道 9 号)");
    const Value saved = userState()["addresses"];
    ASSERT_EQ(saved.size(), 3u);
    // The new address is added at the end of the list, and the page shows the last one, so the
    // page opened next must show this name.
    EXPECT_EQ(saved.at(2)["consignee"].stringValue(), "周小舟");
    // The saved address is the one a new goods page shows.
    nav->popToRootViewController(false);
    driver->settle();
    auto again = openGoods("601");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->nameLab->text(), "周小舟");
}

// The layout is designed for a text height of 14, and everything below the address moves down by
// whatever goes beyond that. A height of 44, for example, would give a block of 82 + 30 = 112 and
// a scroll content of 455 + 30 = 485.
TEST_F(GoodsDetailTest, TheAddressBlockGrowsWithItsText) {
    const double w = kit::Screen::main().width;
    struct Case {
        std::string address;
    };
    const std::string threeLines = "广东省 广州市 天河区(示例路 88 号示例大厦 A 座 2501 室，工作日白天送货，周末请放在前台代收)";
    // Besides a short and a wrapping address, there is one of 10,000 letters without a space to
    // break at, and one that begins with characters outside the basic plane.
    for (const std::string& address : {std::string("北京 东城区"), threeLines, std::string(10000, 'x'),
                                       std::string("😀🚗") + threeLines}) {
        backend().script(backend::Operation(kGrowth, 12),
                         savedAddresses(Value::array({Value{{"id", 9}, {"consignee", "林晓"}, {"phone", "13800001234"},
                                                            {"address", address}}})));
        auto goods = openGoods("601");
        ASSERT_TRUE(goods);
        // Measured with the label's font and width; on a screen 375 wide, 375 - 142 leaves 233 for
        // the text.
        const double h = kit::TextMetrics::boundingSize(address, kit::Font::system(14), {w - 142, kit::TextMetrics::unlimited}).height;
        EXPECT_DOUBLE_EQ(goods->addressLab->frame().height, h);
        EXPECT_DOUBLE_EQ(goods->addressView->frame().height, 82 + (h - 14));
        EXPECT_DOUBLE_EQ(goods->setAddressBtns->frame().height, 82 + (h - 14));
        EXPECT_DOUBLE_EQ(goods->nullxlines->frame().y, 82 + (h - 14));
        EXPECT_DOUBLE_EQ(goods->rootScrollerView->contentSize().height, 455 + (h - 14));
        if (address == threeLines) {
            EXPECT_EQ(goods->addressLab->textLayout().lines.size(), 3u);
        }
        nav->popToRootViewController(false);
        driver->settle();
    }
}

// Replies with wrong types must neither stop the page nor fill it with nonsense: a plain text
// where a list of pictures belongs, numbers far beyond any integer, and a text in place of the
// goods. The last reply is well formed but refused, so its description must not appear.
TEST_F(GoodsDetailTest, HostileGoodsRepliesLeaveTheBlockAsItCan) {
    const Value cases[] = {
        Value{{"result", Value{{"status", 1}}}, {"goods", Value{{"picOriginal", "one.jpg"}, {"rest", 1e300},
                                                                {"price", Value::array()}, {"needAssets", 1e300}}}},
        Value{{"result", Value{{"status", 1}}}, {"goods", "none"}},
        Value{{"result", Value{{"status", 0}}}, {"goods", Value{{"detail", "不该显示"}}}},
    };
    for (const Value& reply : cases) {
        SCOPED_TRACE(reply.description());
        backend().script(backend::Operation(kGrowth, 9), reply);
        auto goods = std::make_shared<GoodsViewController>();
        goods->goods_id = "x";
        nav->pushViewController(goods, false);
        driver->settle();
        // The address request has to go out even though the goods reply was unusable.
        ASSERT_TRUE(receivedAtLeast(12, 1));
        ASSERT_TRUE(testsupport::repliesHandled());
        EXPECT_TRUE(goods->goodsScrollView->imageURLStringsGroup().empty());
        EXPECT_NE(goods->gNameLabel->text(), "不该显示");
        // Clears the address request of this round; otherwise the wait in the next one would be
        // satisfied before its page had asked for anything.
        backend().clearRequests();
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(GoodsDetailTest, AnExchangeFromTheGridToTheFormToTheRecords) {
    auto mall = openMall();
    ASSERT_TRUE(mall);
    EXPECT_EQ(mall->headView->mintegralNumberLab->text(), "3000");
    ASSERT_TRUE(driver->selectItem(mall->collectionView, kit::IndexPath::forItem(3, 0)));
    driver->advance(1);
    auto goods = driver->visibleController<GoodsViewController>();
    ASSERT_TRUE(goods);
    // The saved address has to be in first, or its late reply could overwrite what the form
    // enters.
    ASSERT_TRUE(driver->waitUntil([&] { return goods->isInputAddress; }));
    // The loading HUD stays for half a second after the address reply, so 0.6 seconds carries the
    // test past it.
    driver->advance(0.6);
    enterAddress(goods, "林晓", "13800001234", {"广东省"}, "示例路 88 号");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(driver->tap(goods->numberTextField->plusButton()));
    ASSERT_TRUE(exchange());
    ASSERT_TRUE(outcomeShown());
    EXPECT_EQ(lastShown(), "success:兑换成功，商品将发货，注意查收");
    // Two pieces at 500 coins each: 3,000 - 1,000 = 2,000.
    EXPECT_EQ(coins(), 2000);
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    // A pull-down shows the new figures; the records list the exchange first.
    ASSERT_TRUE(driver->pullDown(mall->collectionView, 120));
    // Request 1 was made when the mall opened, so the pull-down is done only when a second one has
    // arrived and the header is at rest.
    ASSERT_TRUE(idle([&] { return received(8, 0) < 2 || mall->header->isRefreshing(); }));
    EXPECT_EQ(mall->headView->mintegralNumberLab->text(), "2000");
    EXPECT_EQ(mall->headView->takeNumberLab->text(), "3");
    ASSERT_TRUE(driver->tap("兑换记录"));
    auto records = driver->visibleController<RecordViewController>();
    ASSERT_TRUE(records);
    // Two earlier records and the new one make three.
    ASSERT_TRUE(idle([&] { return records->dataSource.size() != 3; }));
    records->tableView->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<RecordCell>(records->tableView->cellForRow(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->goodsName->text(), "洗车券");
    // The record shows the price of one piece, not the 1,000 coins that were paid for both.
    EXPECT_EQ(row->goodsPrice->text(), "500");
    EXPECT_EQ(row->goodsNum->text(), "数量2个");
}

}  // namespace
}  // namespace client::credits_test
