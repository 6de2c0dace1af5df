// The goods mall's grid against the stand-in: its head by banners and
// offers, the coins row, the offers, banner and head taps, paging, and the
// refused, failed and hostile replies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/ProgressHUD.h"
#include "src/credits/ExchangeCell.h"
#include "src/ui/AdvertViewController.h"
#include "tests/src/credits/MallTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Opens the goods mall page against scripted backend replies and checks its head, its two-column
// grid and the pages it leads to. A test scripts a reply or injects a fault first, then opens the
// mall or pulls, because the page sends its request at that point. The waits passed to idle name
// the state that is still busy, so they end once the condition turns false. After that a test
// compares the page's data, its views and the last page request on record. Tests that loop over
// several replies pop back to the root, so each round starts with a new page.
class GoodsMallTest : public MallTest {
protected:
    // Lays the grid out first, because cells are looked up by the current layout and scroll
    // offset. The cast gives null when there is no cell or it is of another class, so callers
    // assert the result before reading it.
    std::shared_ptr<ExchangeCell> cellAt(ExchangeViewController& mall, int item) {
        mall.collectionView->layoutIfNeeded();
        return std::dynamic_pointer_cast<ExchangeCell>(mall.collectionView->cellForItem(kit::IndexPath::forItem(item, 0)));
    }
    // Walks the whole request log and overwrites the result on each match, which leaves the newest
    // one. Calls with the same prefix and funid that carry an op type are passed over, as they are
    // not page requests. With no match the result is a default Value.
    kit::Value lastPageAsked() {
        kit::Value last;
        for (const auto& r : backend().requests()) {
            if (r.prefix == kGrowth && r.funid == 8 && !r.opType()) last = r.data;
        }
        return last;
    }
    // Scrolls past the end and waits until a new request has arrived and the footer has stopped.
    // askedBefore must be the number of page requests already received, counting the first load
    // and pull-downs: after two requests, passing 1 would let the wait end before the third is
    // sent.
    bool pullUp(ExchangeViewController& mall, int askedBefore) {
        driver->scrollToBottom(mall.collectionView, 60);
        return idle([&] { return received(8, 0) <= askedBefore || mall.footer->isRefreshing(); });
    }
};

TEST_F(GoodsMallTest, TheFirstPageShowsCoinsOffersAndGoodsInTwoColumns) {
    auto mall = openMall();
    ASSERT_TRUE(mall);
    EXPECT_TRUE(driver->sees("托凡商城"));
    // The first load asks for module 0 and page 1; later pages name a module instead, which is how
    // the paging test tells them apart.
    EXPECT_EQ(lastPageAsked()["module_id"].intValue(), 0);
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 1);
    ASSERT_TRUE(mall->headView);
    EXPECT_EQ(mall->headType(), ExchangeHeadView::All);
    EXPECT_DOUBLE_EQ(mall->headView->frame().height, 420);
    EXPECT_EQ(mall->headView->mintegralNumberLab->text(), "3000");
    EXPECT_EQ(mall->headView->takeNumberLab->text(), "2");
    // Two offers: both pictures turn in the carousel, the labels are the last one's.
    EXPECT_EQ(mall->headView->activityScroller->imageURLStringsGroup().size(), 2u);
    EXPECT_EQ(mall->headView->timeLab->text(), "新年特惠");
    EXPECT_EQ(mall->headView->timeEndLab->text(), "2027-01-15 23:59 截止");
    EXPECT_EQ(mall->headView->titleLab->text(), "车载暖风机");
    EXPECT_EQ(mall->headView->surplusLab->text(), "剩余名额3个");
    EXPECT_EQ(mall->headView->priceLab->text(), "1000");
    EXPECT_EQ(mall->headView->bannerScroller->imageURLStringsGroup().size(), 2u);

    ASSERT_EQ(mall->goodsData.size(), 10u);
    // Cells share what is left of the width after two side margins and one gap of 16 each. On a
    // screen 375 wide that is (375 - 48) / 2 = 163.5, and the second cell starts at 16 + 163.5 +
    // 16 = 195.5.
    const double w = kit::Screen::main().width;
    auto first = cellAt(*mall, 0);
    auto second = cellAt(*mall, 1);
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->frame().width, (w - 48) / 2);
    EXPECT_DOUBLE_EQ(first->frame().height, 235);
    EXPECT_DOUBLE_EQ(first->frame().x, 16);
    // Header height plus the top inset: the grid starts at 436 under the full head.
    EXPECT_DOUBLE_EQ(first->frame().y, 420 + 16);
    EXPECT_DOUBLE_EQ(second->frame().x, 16 + (w - 48) / 2 + 16);
    EXPECT_EQ(first->goodsName->text(), "车载香薰");
    EXPECT_EQ(first->goodsDescribe->text(), "澜岳定制款");
    EXPECT_EQ(first->price->text(), "1200");
    EXPECT_FALSE(first->hotImg->hidden);
    EXPECT_EQ(first->goodsImg->contentMode, kit::ContentMode::ScaleAspectFill);
    // The picture arrives after the cell is shown, so this waits until the placeholder has been
    // replaced instead of checking at once.
    EXPECT_TRUE(driver->waitUntil([&] { return first->goodsImg->image && !first->goodsImg->image->isPlaceholder(); }));
    // The first row ends at 436 + 235 = 671, below the edge of a screen 667 high, so the second
    // row has to be scrolled into view before its cell can be looked up.
    mall->collectionView->scrollToItem(kit::IndexPath::forItem(2, 0), kit::CollectionView::ScrollPosition::Top, false);
    ASSERT_TRUE(cellAt(*mall, 2));
    EXPECT_EQ(cellAt(*mall, 2)->goodsName->text(), "汽车头枕");
    EXPECT_TRUE(cellAt(*mall, 2)->hotImg->hidden);

    // Item 3 lies in the right column of the second row; the id proves that a grid position maps
    // to the goods in reply order.
    ASSERT_TRUE(driver->selectItem(mall->collectionView, kit::IndexPath::forItem(3, 0)));
    auto goods = driver->visibleController<GoodsViewController>();
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->goods_id, "604");
}

TEST_F(GoodsMallTest, TheHeadFollowsBannersAndOffers) {
    struct Case {
        const char* name;
        bool banners;
        bool offers;
        int type;
        double height;
    };
    const double w = kit::Screen::main().width;
    // The types are the head's raw enum values, from 0 for everything to 1 for the coins row
    // alone. The heights add up from parts: the coins row is 53, banners add 125 and offers add
    // 242, so both together give 53 + 125 + 242 = 420. A change to one part's height has to be
    // carried into each case that contains it.
    for (const Case& c : {Case{"neither", false, false, 1, 53}, Case{"banners alone", true, false, 3, 178},
                          Case{"offers alone", false, true, 2, 295}, Case{"both", true, true, 0, 420}}) {
        SCOPED_TRACE(c.name);
        Value modules = Value::array();
        if (c.offers) modules.push(Value{{"layout", 1}, {"goods", Value::array({offer(605, "2026-12-31")})}});
        modules.push(goodsModule(700, 3));
        // Banners are put after the goods here, so the head has to be worked out from the whole
        // module list and not from its first entries.
        if (c.banners) modules.push(Value{{"layout", 3}, {"banners", Value::array({banner("http://www.vantrel.test/ad/1.html")})}});
        backend().script(backend::Operation(kGrowth, 8), mallReply(modules));
        auto mall = openMall();
        ASSERT_TRUE(mall);
        EXPECT_EQ(mall->headType(), c.type);
        auto head = mall->collectionView->supplementaryView(kit::CollectionViewFlowLayout::headerKind, {0, 0});
        ASSERT_TRUE(head);
        EXPECT_DOUBLE_EQ(head->frame().height, c.height);
        // Both parts exist in each head type and are only hidden when there is nothing to show, so
        // they can be read here without a null check.
        EXPECT_EQ(mall->headView->bannerScroller->hidden, !c.banners);
        EXPECT_EQ(mall->headView->activityView->hidden, !c.offers);
        // Without banners the coins row moves up to the top of the head.
        if (!c.banners) {
            EXPECT_EQ(mall->headView->rootView->frame(), (kit::Rect{0, 0, w, 53}));
        }
        // The offers start 11 below the coins row, at 53 + 11 = 64, and end at 64 + 231 = 295,
        // exactly the head's height in this case.
        if (c.offers && !c.banners) {
            EXPECT_EQ(mall->headView->activityView->frame(), (kit::Rect{0, 64, w, 231}));
        }
        // The goods follow the head's real height: with neither part the first cell sits at 53 +
        // 16 = 69. A head view resized without telling the layout would fail here.
        EXPECT_DOUBLE_EQ(cellAt(*mall, 0)->frame().y, c.height + 16);
        // Leaves the old page before the next reply is scripted, so that the next round opens a
        // fresh mall on a clean stack.
        nav->popToRootViewController(false);
        driver->settle();
    }
}

// Until a reply has been read the head type is unknown, so the grid must have no header at all.
// The reply is held back to make that moment last, and the page is pushed by hand because callers
// of openMall expect a loaded page.
TEST_F(GoodsMallTest, NoHeadBeforeTheFirstReply) {
    backend().injectFault(backend::Operation(kGrowth, 8), backend::Fault::hold(), backend::Times::Once);
    auto mall = std::make_shared<ExchangeViewController>();
    nav->pushViewController(mall, false);
    driver->advance(0.5);
    // Waits until the request is really being held; otherwise the missing header could merely mean
    // that nothing had been asked yet.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    mall->collectionView->layoutIfNeeded();
    EXPECT_FALSE(mall->collectionView->supplementaryView(kit::CollectionViewFlowLayout::headerKind, {0, 0}));
    // The head is created on demand, so code that runs before the first reply must expect a null
    // headView.
    EXPECT_FALSE(mall->headView);
    backend().releaseHeld();
    ASSERT_TRUE(idle([&] { return !mall->isLoadData; }));
    // The header comes from a layout pass, so the grid is laid out once more after the load before
    // it is looked up.
    mall->collectionView->layoutIfNeeded();
    EXPECT_TRUE(mall->collectionView->supplementaryView(kit::CollectionViewFlowLayout::headerKind, {0, 0}));
}

TEST_F(GoodsMallTest, CoinsAndExchangeCountTexts) {
    struct Case {
        Value assets;
        Value exRecord;
        const char* coins;
        const char* count;
    };
    // Each row gives the assets, the exchange count and the two texts expected. Null coins read as
    // 0, and numbers and numeric text are treated alike. A count of zero, whether null, 0 or "0",
    // shows a word in place of the digit, while 3 shows as "3".
    for (const Case& c : {Case{Value(), Value(), "0", "暂无"}, Case{120, 0, "120", "暂无"}, Case{0, 3, "0", "3"},
                          Case{"88", "0", "88", "暂无"}}) {
        SCOPED_TRACE(c.coins + std::string(" ") + c.count);
        Value buyInfo = Value::dict();
        buyInfo["assets"] = c.assets;
        buyInfo["exRecord"] = c.exRecord;
        // The module list is empty, so only the coins row is left and the texts cannot depend on
        // goods, offers or banners.
        backend().script(backend::Operation(kGrowth, 8), mallReply(Value::array(), buyInfo));
        auto mall = openMall();
        ASSERT_TRUE(mall);
        EXPECT_EQ(mall->headType(), ExchangeHeadView::CoinsOnly);
        EXPECT_EQ(mall->headView->mintegralNumberLab->text(), c.coins);
        EXPECT_EQ(mall->headView->takeNumberLab->text(), c.count);
        EXPECT_TRUE(mall->goodsData.empty());
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(GoodsMallTest, TheOfferShowsTheLastOneAndItsTapOpensIt) {
    // The second offer's end is no text, so the first's stays.
    backend().script(backend::Operation(kGrowth, 8),
                     mallReply(Value::array({Value{{"layout", 1},
                                                   {"goods", Value::array({offer(801, "2026-12-01"), offer(802, 20261201)})}},
                                             goodsModule(700, 2)})));
    auto mall = openMall();
    ASSERT_TRUE(mall);
    EXPECT_EQ(mall->headType(), ExchangeHeadView::NoBanners);
    // Both pictures stay in reply order, although the labels describe a single offer.
    EXPECT_EQ(mall->headView->activityScroller->imageURLStringsGroup(),
              (std::vector<std::string>{"http://img.vantrel.test/goods/801.jpg", "http://img.vantrel.test/goods/802.jpg"}));
    // Offers are written to the labels one after another, so 802 replaces the time and title of
    // 801. The end label is the exception: it changes only for a text value, and 20261201 is a
    // number.
    EXPECT_EQ(mall->headView->timeLab->text(), "限时802");
    EXPECT_EQ(mall->headView->timeEndLab->text(), "2026-12-01 截止");
    EXPECT_EQ(mall->headView->titleLab->text(), "好物802");
    // The tap has to open the offer whose title is on show, not the first one in the list.
    ASSERT_TRUE(driver->tap("好物802"));
    auto goods = driver->visibleController<GoodsViewController>();
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->goods_id, "802");
}

TEST_F(GoodsMallTest, OnlyBannersWithWebAddressesOpen) {
    backend().script(backend::Operation(kGrowth, 8),
                     mallReply(Value::array({Value{{"layout", 3},
                                                   {"banners", Value::array({banner(""), banner("mall://notice"),
                                                                             banner("http://www.vantrel.test/ad/1.html")})}}})));
    auto mall = openMall();
    ASSERT_TRUE(mall);
    auto& carousel = *mall->headView->bannerScroller;
    for (int index : {0, 1}) {
        // Calls the carousel's callback directly, which picks a banner by its index without
        // waiting for the carousel to turn. Settling before the check matters, since a page pushed
        // by mistake would otherwise not be seen yet.
        mall->cycleScrollView(carousel, index);
        driver->settle();
        EXPECT_EQ(driver->visibleController(), mall) << index;
    }
    mall->cycleScrollView(carousel, 2);
    driver->settle();
    auto page = driver->visibleController<AdvertViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->adUrl, "http://www.vantrel.test/ad/1.html");
}

TEST_F(GoodsMallTest, TheCoinsRowOpensTheCoinsPageAndTheRecordsBehindTheGate) {
    auto mall = openMall();
    ASSERT_TRUE(mall);
    ASSERT_TRUE(driver->tap("我的托凡币"));
    auto page = driver->visibleController<AdvertViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleName, "托凡币");
    // The signed-in user's id is added to the page's address.
    EXPECT_EQ(page->adUrl, "http://www.vantrel.test/QA_platform/car_icon.html?userId=10086");
    ASSERT_TRUE(driver->back());
    ASSERT_TRUE(driver->tap("兑换记录"));
    EXPECT_TRUE(driver->visibleController<RecordViewController>());
    ASSERT_TRUE(driver->back());

    // Logs out while the mall is already open, so the login check has to happen at each tap and
    // not once when the page is built.
    Users::logout();
    for (const char* half : {"我的托凡币", "兑换记录"}) {
        ASSERT_TRUE(driver->tap(half));
        EXPECT_EQ(driver->visibleController()->className(), "LoginViewController") << half;
        // The login page is dismissed and not popped, and the mall must be in front again before
        // the other half of the row can be tapped.
        driver->visibleController()->dismissViewController(false);
        driver->settle();
        EXPECT_EQ(driver->visibleController(), mall);
    }
}

TEST_F(GoodsMallTest, PullingUpAppendsPagesAndAsksOnAfterTheLast) {
    auto mall = openMall();
    ASSERT_TRUE(mall);
    // Opening the mall was request 1, so this pull waits for the second. It brings 8 more goods:
    // 10 + 8 = 18, added behind the first page.
    ASSERT_TRUE(pullUp(*mall, 1));
    EXPECT_EQ(lastPageAsked()["module_id"].intValue(), 2);
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 2);
    EXPECT_EQ(mall->goodsData.size(), 18u);
    EXPECT_EQ(mall->goodsData.back().goodsID, "619");
    // Nothing marks the end: each pull asks for the next page number.
    ASSERT_TRUE(pullUp(*mall, 2));
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 3);
    ASSERT_TRUE(pullUp(*mall, 3));
    // Page 3 added nothing, yet the next pull asks for page 4: the page number moves on with each
    // successful reply, even an empty one.
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 4);
    EXPECT_EQ(mall->goodsData.size(), 18u);
    // The pull-down starts again from the first page.
    ASSERT_TRUE(driver->pullDown(mall->collectionView, 120));
    // One load, three pulls and this refresh make five requests. The grid then holds 10 goods
    // again and not 28, because page 1 replaces the list where later pages append to it.
    ASSERT_TRUE(idle([&] { return received(8, 0) < 5 || mall->header->isRefreshing(); }));
    EXPECT_EQ(lastPageAsked()["module_id"].intValue(), 0);
    EXPECT_EQ(mall->goodsData.size(), 10u);
}

TEST_F(GoodsMallTest, ARefusedOrFailedPageLosesNothingAndIsAskedAgain) {
    auto mall = openMall();
    ASSERT_TRUE(mall);
    // A server error for page 1 keeps the grid.
    backend().injectFault(backend::Operation(kGrowth, 8), backend::Fault::resultStatus(-1), backend::Times::Once);
    ASSERT_TRUE(driver->pullDown(mall->collectionView, 120));
    ASSERT_TRUE(idle([&] { return received(8, 0) < 2 || mall->header->isRefreshing(); }));
    // Goods, banners and head type are all replaced only by a good reply, so a failed refresh
    // leaves the three in step with each other.
    EXPECT_EQ(mall->goodsData.size(), 10u);
    EXPECT_EQ(mall->bannerData.size(), 2u);
    EXPECT_EQ(mall->headType(), ExchangeHeadView::All);

    // Refused, then failed: page 2 is asked for each time, then comes.
    backend().injectFault(backend::Operation(kGrowth, 8), backend::Fault::resultStatus(0), backend::Times::Once);
    // The counts passed to pullUp include the failed refresh: two requests so far, then three,
    // then four. The page number stays at 2 through both bad replies, because it advances on
    // success only; raising it when the request is sent would skip the goods of page 2.
    ASSERT_TRUE(pullUp(*mall, 2));
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 2);
    backend().injectFault(backend::Operation(kGrowth, 8), backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(pullUp(*mall, 3));
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 2);
    EXPECT_EQ(mall->goodsData.size(), 10u);
    // Both faults applied once, so this third attempt gets the real page and the list grows from
    // 10 to 18.
    ASSERT_TRUE(pullUp(*mall, 4));
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 2);
    EXPECT_EQ(mall->goodsData.size(), 18u);
}

TEST_F(GoodsMallTest, WithoutANetworkATapOnTheFailedStateLoadsAgain) {
    backend().injectFault(backend::Operation(kGrowth, 8), backend::Fault::http500(), backend::Times::Once);
    auto mall = std::make_shared<ExchangeViewController>();
    nav->pushViewController(mall, false);
    driver->settle();
    // The failed-state view is made only when a load fails, so its existence marks the end of the
    // first attempt.
    ASSERT_TRUE(idle([&] { return !mall->noDataView; }));
    ASSERT_TRUE(driver->sees("您的网络出问题了~"));
    ASSERT_TRUE(mall->noDataView);
    EXPECT_DOUBLE_EQ(mall->noDataView->frame().y, 64);
    EXPECT_TRUE(mall->goodsData.empty());
    ASSERT_TRUE(driver->tap("您的网络出问题了~"));
    // The tap runs the same first load again; having 10 goods shows that the reply was applied.
    ASSERT_TRUE(idle([&] { return mall->goodsData.size() != 10; }));
    // The view is hidden, not destroyed, so the pointer stays valid after a successful load.
    EXPECT_TRUE(mall->noDataView->hidden);
    EXPECT_EQ(lastPageAsked()["pageid"].intValue(), 1);
}

TEST_F(GoodsMallTest, PicturesFillTheLargestScreenAndAreCroppedElsewhere) {
    struct Case {
        kit::Size size;
        double scale;
        kit::ContentMode mode;
    };
    // Size and scale decide together: 414 by 736 stretches the picture at scale 3 but crops it at
    // scale 2. Testing the size alone would give the wrong mode for the second case.
    for (const Case& c : {Case{{414, 736}, 3, kit::ContentMode::ScaleToFill},
                          Case{{414, 736}, 2, kit::ContentMode::ScaleAspectFill},
                          Case{{375, 667}, 2, kit::ContentMode::ScaleAspectFill}}) {
        // The old page is popped while its driver still exists, and that driver is gone before the
        // next is made. Size and scale are both set before the mall opens, since its cells are
        // built from them.
        nav->popToRootViewController(false);
        driver.reset();
        driver = std::make_unique<kit::testing::Driver>(tabs, c.size);
        kit::Screen::main().scale = c.scale;
        auto mall = openMall();
        ASSERT_TRUE(mall);
        auto cell = cellAt(*mall, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->goodsImg->contentMode, c.mode) << c.size.width << " at " << c.scale;
        // The picture's height scales from 154 on a screen 667 high: at 736 it is 736 * 154 / 667,
        // about 169.9.
        EXPECT_DOUBLE_EQ(cell->goodsImg->frame().height, c.size.height * 154 / 667);
    }
}

TEST_F(GoodsMallTest, HostileRepliesShowWhatTheyCanAndNeverCrash) {
    // Each reply breaks the expected shape at another depth: the module list, a module's contents,
    // the modules themselves, single goods, and a reply with no modules whose buyInfo is text.
    const Value cases[] = {
        mallReply("modules"),
        mallReply(Value::array({Value{{"layout", 2}, {"goods", "a list"}}, Value{{"layout", 3}, {"banners", 7}}})),
        mallReply(Value::array({42, Value::array(), Value{{"layout", Value::array()}}})),
        // Layout as text reads by its digits; goods without ids are left out.
        mallReply(Value::array({Value{{"layout", "2"},
                                      {"goods", Value::array({Value{{"title", "无编号"}}, Value{{"id", Value()}},
                                                              Value{{"id", 9}, {"needAssets", 1e300}, {"title", "天价"}},
                                                              "not a goods"})}}})),
        Value{{"result", Value{{"status", 1}}}, {"buyInfo", "none"}},
    };
    // Runs parallel to cases by index, and the loop is bounded by cases alone, so a new reply
    // needs its count added here too. In the fourth reply only the goods with id 9 survives out of
    // four entries.
    const std::size_t shown[] = {0, 0, 0, 1, 0};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        backend().script(backend::Operation(kGrowth, 8), cases[i]);
        auto mall = openMall();
        ASSERT_TRUE(mall);
        EXPECT_EQ(mall->goodsData.size(), shown[i]);
        // Banners given as 7 count as no banners, so the head falls back to the coins row.
        EXPECT_EQ(mall->headType(), ExchangeHeadView::CoinsOnly);
        if (shown[i]) {
            auto cell = cellAt(*mall, 0);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->goodsName->text(), "天价");
            // A price of 1e300 fits no integer type. The test asks only for some text and does not
            // fix its digits.
            EXPECT_FALSE(cell->price->text().empty());
        }
        nav->popToRootViewController(false);
        driver->settle();
    }
}

}  // namespace
}  // namespace client::credits_test
