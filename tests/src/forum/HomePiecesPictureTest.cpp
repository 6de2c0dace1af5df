// The community home's first page as a person sees it: the hot topics strip
// with the live entrance over the featured rows and the recommended cards,
// and the hot boards strip, read by their pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/forum/PostRecommendView.h"
#include "src/forum/TopicCollectionCell.h"
#include "src/forum/TopicCollectionView.h"
#include "src/posts/PostRecommendCell.h"
#include "src/net/WebService.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

class HomePiecesPictureTest : public testsupport::ClientTest {
protected:
    // The switch is written before any strip is built, so that the live entrance can take the
    // strip's first item.
    void SetUp() override {
        ClientTest::SetUp();
        useAssets();
        CommunityFile::writeCommunityPlate(kit::Value());
        ASSERT_TRUE(PlistStore::write("commonConfig.plist", kit::Value{{"live_show_switch", 1}}));
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host, kit::Size{375, 667});
    }
    // The driver works on the host, so it is released first, and the base's teardown runs last.
    void TearDown() override {
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }
    // A stand-in reply, whole.
    kit::Value ask(int op) {
        kit::Value got;
        bool done = false;
        // The callbacks write to locals by reference, which holds because the wait comes before
        // the return. A failure also ends the wait and leaves got as constructed. An op other than
        // 17, 11 or 21 sends nothing, so the wait fails the test.
        auto keep = [&](kit::Value reply, kit::Value) {
            got = std::move(reply);
            done = true;
        };
        auto fail = [&](const kit::HttpError&) { done = true; };
        if (op == 17) WebService::getCommunityTopicListPage(1, keep, fail);
        if (op == 11) WebService::getTagsOfCommunityWithOp_type(11, 0, 1, keep, fail);
        if (op == 21) WebService::getRecommendPostsWithPageid(1, keep, fail);
        EXPECT_TRUE(driver->waitUntil([&] { return done; }));
        return got;
    }
    // The first advance lets the views ask for their pictures, the wait lets these arrive, and the
    // second advance lets them show before the window is rendered. The PNG is written just when
    // VANTREL_PICTURES names a directory; the checks themselves read the returned picture.
    kit::ImagePtr picture(const std::string& name) {
        driver->advance(1);
        driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
        driver->advance(1);
        auto shot = kit::render::renderWindow(*driver->window(), 1);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && shot) {
            kit::render::writePng(*shot, std::string(dir) + "/" + name);
        }
        return shot;
    }
    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(HomePiecesPictureTest, TheRecommendedPageUnderTheHotTopics) {
    // The view is handed no data directly: the replies go into the store before it is built, and
    // it shows what it finds there.
    CommunityFile::storeData(ask(17)["postTheme"], CommunityFile::kHotTopicKey);
    const kit::Value recommended = ask(21);
    // One reply fills two lists, the featured rows and the recommended cards, each under its own
    // key.
    CommunityFile::storeData(recommended["postDetail"], CommunityFile::kHotKey);
    CommunityFile::storeData(recommended["postRecommendDetail"], CommunityFile::kRecommendKey);

    auto list = PostRecommendView::initWithFrame({0, 64, 375, 554}, true, false);
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 155));
    auto topics = TopicCollectionView::initWithFrame({0, 10, 375, 145}, TopicCollectionView::kHotTopics);
    header->addSubview(topics);
    list->discussTable->setTableHeaderView(header);
    host->view()->addSubview(list);
    list->showDiscussViewWithAnimate(true);
    auto shot = picture("home_recommended.png");
    ASSERT_TRUE(shot);

    // Item 0 is the live entrance, so the first real topic is item 1.
    auto live = std::dynamic_pointer_cast<TopicCollectionCell>(topics->collection->cellForItem(kit::IndexPath::forItem(0, 0)));
    auto topic = std::dynamic_pointer_cast<TopicCollectionCell>(topics->collection->cellForItem(kit::IndexPath::forItem(1, 0)));
    ASSERT_TRUE(live && topic);
    EXPECT_EQ(live->frameInWindow().width, 104);
    // Counting pixels close to the text colour inside the label's frame tells that words are
    // drawn, without depending on the exact glyphs.
    EXPECT_GT(testsupport::countLike(*shot, topic->titleLabel->frameInWindow(), {255, 255, 255}, 30), 10)
        << "the topic's name in white on its picture";
    EXPECT_GT(testsupport::countLike(*shot, topics->moreBtn->number->frameInWindow(), {255, 130, 0}, 40), 5);
    ASSERT_TRUE(driver->find(kit::testing::Query::text("精选推荐")));
    EXPECT_GT(testsupport::countLike(*shot, driver->find(kit::testing::Query::text("精选推荐"))->frameInWindow(),
                                     {51, 51, 51}, 60),
              10);

    // A web post's card with its clip: text, clip, then the cover.
    int web = 0;
    // web holds the section, not the index: the cards start at section 1, so a match at index 2
    // gives 3. That leaves 0 to mean none found, and any other value ends the loop at the first
    // match.
    for (std::size_t i = 0; i < list->dataArray.size() && !web; ++i) {
        const kit::Value& card = list->dataArray.at(i);
        if (card["displayType"].integerValue() == 1 && card.has("voice")) web = int(i) + 1;
    }
    ASSERT_GT(web, 0);
    // The card has to be on screen before its cell and frames can be read, so the list scrolls to
    // its section and a new picture is taken.
    list->discussTable->scrollToRow(kit::IndexPath::forRow(0, web), kit::TableView::ScrollPosition::Top, false);
    shot = picture("home_recommended_web.png");
    ASSERT_TRUE(shot);
    auto card = std::dynamic_pointer_cast<PostRecommendCell>(list->discussTable->cellForRow(kit::IndexPath::forRow(0, web)));
    ASSERT_TRUE(card && card->playView);
    // The clip has to end strictly above the cover, while the cover may touch the card's lower
    // edge but not pass it.
    EXPECT_LT(card->playView->frameInWindow().maxY(), card->recommendImageBg->frameInWindow().y);
    EXPECT_LE(card->recommendImageBg->frameInWindow().maxY(), card->frameInWindow().maxY());
}

TEST_F(HomePiecesPictureTest, TheHotBoards) {
    CommunityFile::storeData(ask(11)["postTags"], CommunityFile::kHotPlatesKey);
    auto boards = TopicCollectionView::initWithFrame({0, 74, 375, 155}, TopicCollectionView::kHotPlates);
    boards->hotLabel->setText("热门专区");
    boards->moreBtn->number->setText("已关注列表");
    host->view()->addSubview(boards);
    boards->reloadData();
    auto shot = picture("home_hot_boards.png");
    ASSERT_TRUE(shot);
    auto first = std::dynamic_pointer_cast<TopicCollectionCell>(boards->collection->cellForItem(kit::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(first);
    // The ending is six bytes, two characters of three bytes each in UTF-8. The name must be at
    // least that long, or the start position would wrap round and substr would throw.
    EXPECT_EQ(first->titleLabel->text().substr(first->titleLabel->text().size() - 6), "专区");
    EXPECT_GT(testsupport::countLike(*shot, first->titleLabel->frameInWindow(), {255, 255, 255}, 30), 10);
}

}  // namespace
}  // namespace client
