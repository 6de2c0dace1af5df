// The hot topics and hot boards strips as the community home holds them:
// tiles from the cached lists, the live entrance, the items a tap reports
// and what they stand for, trimmed names, and the strip's reload states.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/forum/TopicCollectionCell.h"
#include "src/forum/TopicCollectionView.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace topic_strip_test {

// Strips are built on an Owner controller that a Driver shows, and checked through their tiles,
// through entryIndex and isLiveItem, and through the taps the Owner collects. The cached list and
// the live switch must be written before strip() runs, because a strip keeps the meaning of its
// tiles until its next reload. Later tests fill a TopicCollectionCell directly, or hand the strip
// a new dataSource and call its reload methods in turn.
kit::Value topics(std::size_t n) {
    kit::Value list = kit::Value::array();
    for (std::size_t i = 1; i <= n; ++i) {
        list.push(kit::Value{{"id", std::int64_t(300 + i)}, {"theme", "#话题" + std::to_string(i) + "#"},
                             {"postcount", std::int64_t(10 + i)},
                             {"image", "http://img.vantrel.test/theme/30" + std::to_string(i) + ".jpg"}});
    }
    return list;
}

// The tags leave out 专区, so a tile reading 板块1专区 shows that the cell added the ending itself.
kit::Value boards(std::size_t n) {
    kit::Value list = kit::Value::array();
    for (std::size_t i = 1; i <= n; ++i) {
        list.push(kit::Value{{"id", std::int64_t(100 + i)}, {"tag", "板块" + std::to_string(i)}, {"focus", 0},
                             {"tagIcon", "http://img.vantrel.test/board/" + std::to_string(i) + ".jpg"}});
    }
    return list;
}

class Owner : public kit::ViewController, public TopicCollectDelegate {
public:
    // Kept in order of arrival, as (item, type). The item is the tile's place in the strip, so the
    // live tile counts too.
    std::vector<std::pair<std::int64_t, std::int64_t>> taps;
    void topicSelectIndex(std::int64_t item, std::int64_t type) override { taps.emplace_back(item, type); }
};

class TopicCollectionViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        CommunityFile::writeCommunityPlate(kit::Value());
        owner = std::make_shared<Owner>();
        driver = std::make_unique<kit::testing::Driver>(owner, kit::Size{375, 667});
    }
    void TearDown() override {
        // The driver was built over the owner, so it is let go first, and both go before the base
        // class tears down.
        driver.reset();
        owner.reset();
        ClientTest::TearDown();
    }
    static void liveSwitch(bool on) {
        // ASSERT_TRUE needs a void function, and when it fails it leaves this helper, not the test
        // that called it.
        ASSERT_TRUE(PlistStore::write("commonConfig.plist", kit::Value{{"live_show_switch", on ? 1 : 0}}));
    }
    std::shared_ptr<TopicCollectionView> strip(std::int64_t type) {
        auto s = TopicCollectionView::initWithFrame({0, 10, 375, type == 1 ? 145.0 : 155.0}, type);
        // Owner has two bases, so the cast picks the delegate side while sharing ownership with
        // the same object.
        s->delegate = std::static_pointer_cast<TopicCollectDelegate>(owner);
        owner->view()->addSubview(s);
        s->reloadData();
        driver->settle();
        return s;
    }
    // The tile as the person sees it, scrolled into view.
    std::shared_ptr<TopicCollectionCell> tile(TopicCollectionView& s, int item) {
        // Six tiles with the live entrance take at least 104 + 5 * 164 = 924 points against a 375
        // point screen, so a late tile has to be scrolled in before its cell is asked for. A cell
        // of another class comes back as null, which the callers assert on.
        const auto ip = kit::IndexPath::forItem(item, 0);
        s.collection->scrollToItem(ip, kit::CollectionView::ScrollPosition::CenteredHorizontally, false);
        driver->settle();
        return std::dynamic_pointer_cast<TopicCollectionCell>(s.collection->cellForItem(ip));
    }
    std::shared_ptr<Owner> owner;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(TopicCollectionViewTest, TilesFromTheCachedListsWithTheLiveEntranceFirst) {
    struct Row {
        const char* name;
        std::int64_t type;
        bool live;
        std::size_t entries;
        std::vector<double> widths;
        std::vector<std::string> titles;  // "" for the live tile
    };
    // A strip shows at most five entries. For topics the live tile comes on top of these, so seven
    // topics make 1 + 5 = 6 tiles, and no topics still make one. Boards get no live tile even with
    // the switch on.
    const std::vector<Row> rows = {
        {"seven topics, live on", 1, true, 7, {104, 164, 164, 164, 164, 164}, {"", "话题1", "话题2", "话题3", "话题4", "话题5"}},
        {"seven topics, live off", 1, false, 7, {164, 164, 164, 164, 164}, {"话题1", "话题2", "话题3", "话题4", "话题5"}},
        {"no topics, live on", 1, true, 0, {104}, {""}},
        {"three boards, live on", 2, true, 3, {104, 104, 104}, {"板块1专区", "板块2专区", "板块3专区"}},
        {"seven boards", 2, false, 7, {104, 104, 104, 104, 104}, {"板块1专区", "板块2专区", "板块3专区", "板块4专区", "板块5专区"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        liveSwitch(r.live);
        CommunityFile::storeData(r.type == 1 ? topics(r.entries) : boards(r.entries),
                                 r.type == 1 ? CommunityFile::kHotTopicKey : CommunityFile::kHotPlatesKey);
        auto s = strip(r.type);
        // Asserted before the loop, as its indexes run over the expected widths and not over the
        // tiles really there.
        ASSERT_EQ(s->collection->numberOfItems(0), int(r.widths.size()));
        for (std::size_t i = 0; i < r.widths.size(); ++i) {
            auto cell = tile(*s, int(i));
            ASSERT_TRUE(cell) << i;
            EXPECT_EQ(cell->frame().size(), (kit::Size{r.widths[i], 104})) << i;
            EXPECT_EQ(cell->titleLabel->text(), r.titles[i]) << i;
            if (r.titles[i].empty()) {
                ASSERT_TRUE(cell->imageView->image);
                EXPECT_EQ(cell->imageView->image->name(), "di_live_entrance_bg");
            }
        }
        // The next row puts its own strip in the same place, so the old one has to leave the
        // owner's view.
        s->removeFromSuperview();
    }
}

TEST_F(TopicCollectionViewTest, ATapReportsTheRawItemAndNeverReadsPastTheList) {
    liveSwitch(true);
    CommunityFile::storeData(topics(7), CommunityFile::kHotTopicKey);
    auto s = strip(1);
    ASSERT_TRUE(driver->selectItem(s->collection, kit::IndexPath::forItem(3, 0)));
    ASSERT_TRUE(driver->selectItem(s->collection, kit::IndexPath::forItem(0, 0)));
    EXPECT_EQ(owner->taps, (std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 1}, {0, 1}}));
    // With the live tile at item 0, entry = item - 1: item 3 is entry 2 and item 5 is entry 4.
    // Item 6 would be entry 5, which the list of seven does hold, but the limit of five tiles
    // rules it out.
    EXPECT_EQ(s->entryIndex(3), std::optional<std::size_t>(2)) << "item 3 is the third topic";
    EXPECT_TRUE(s->isLiveItem(0));
    EXPECT_FALSE(s->entryIndex(0));
    EXPECT_EQ(s->entryIndex(5), std::optional<std::size_t>(4));
    EXPECT_FALSE(s->entryIndex(6)) << "topics beyond the fifth have no tile";
    EXPECT_FALSE(s->entryIndex(-1));

    // A shorter list handed over: until the reload its items stop at its end.
    s->dataSource = topics(2);
    // Item 3 would be entry 2 of a list that now ends at entry 1. The bound is the list as it
    // stands, though the tiles were counted from the longer one.
    EXPECT_FALSE(s->entryIndex(3));
    EXPECT_EQ(s->entryIndex(2), std::optional<std::size_t>(1));
    // The switch turned off: the tiles counted with it keep their meaning until the reload.
    liveSwitch(false);
    EXPECT_TRUE(s->isLiveItem(0));
    // The reload counts from dataSource, not from the seven cached topics, and reads the switch
    // anew. The shift by one is gone, so item 0 is entry 0.
    s->reloadData();
    driver->settle();
    EXPECT_FALSE(s->isLiveItem(0));
    EXPECT_EQ(s->entryIndex(0), std::optional<std::size_t>(0));
    EXPECT_EQ(s->collection->numberOfItems(0), 2);
}

TEST_F(TopicCollectionViewTest, TopicTilesShowTheNameBetweenItsMarksAndTheCount) {
    struct Row {
        const char* theme;
        const char* shown;
    };
    // Marks are cut only as a pair, one at each end. "##" becomes empty, while a lone "#" and
    // "#开头" stay whole because one mark can't serve as both.
    const std::vector<Row> rows = {
        {"#自驾318#", "自驾318"}, {"#新能源车主说#", "新能源车主说"}, {"#😀#", "😀"}, {"##", ""},
        {"#", "#"}, {"车", "车"}, {"", ""}, {"自驾318", "自驾318"}, {"#开头", "#开头"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TopicCollectionCell::shownTitle(r.theme), r.shown) << r.theme;
    }
    auto cell = std::make_shared<TopicCollectionCell>();
    cell->setModel(TopicModel::initWithData(kit::Value{{"theme", "#晒晒你的爱车#"}, {"postcount", 12}}));
    EXPECT_EQ(cell->titleLabel->text(), "晒晒你的爱车");
    EXPECT_EQ(cell->discussNumLabel->text(), "12讨论");
    // The width is the 164 point topic tile less 10 on either side. The board band checked below
    // fills its 104 point tile and ends at its foot, 79 + 25 = 104.
    EXPECT_EQ(cell->titleLabel->frame(), (kit::Rect{10, 33, 144, 25}));
    // A board tile's band, then a topic again: the topic's own look comes back.
    cell->setPostModel(PostTag::initWithHotPlateData(boards(1).at(0)));
    EXPECT_EQ(cell->titleLabel->frame(), (kit::Rect{0, 79, 104, 25}));
    EXPECT_EQ(cell->titleLabel->text(), "板块1专区");
    // A board whose name already says 专区 is not named so twice.
    cell->setPostModel(PostTag::initWithHotPlateData(kit::Value{{"id", 110}, {"tag", "晒图专区"}}));
    EXPECT_EQ(cell->titleLabel->text(), "晒图专区");
    // Tiles are reused, so setModel has to undo the alignment and the band colour that
    // setPostModel left behind.
    cell->setModel(TopicModel::initWithData(topics(1).at(0)));
    EXPECT_EQ(cell->titleLabel->textAlignment, kit::TextAlignment::Left);
    EXPECT_EQ(cell->titleLabel->backgroundColor, kit::Color::clear());
}

TEST_F(TopicCollectionViewTest, PicturesArriveAndTopicTilesFadeIn) {
    // With the switch off, item 0 is a topic whose picture must be fetched, not the live tile with
    // its own picture.
    liveSwitch(false);
    CommunityFile::storeData(topics(2), CommunityFile::kHotTopicKey);
    auto s = strip(1);
    auto first = tile(*s, 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(driver->waitUntil([&] { return first->imageView->image != nullptr; }));
    driver->advance(TopicCollectionCell::kFadeIn);
    EXPECT_EQ(first->imageView->alpha, 1);
    EXPECT_EQ(first->imageView->frame(), (kit::Rect{0, 0, 164, 104}));

    // A tile filled again before its picture came never shows the old one.
    auto reused = std::make_shared<TopicCollectionCell>();
    owner->view()->addSubview(reused);
    reused->setModel(TopicModel::initWithData(topics(3).at(2)));
    reused->setModel(TopicModel::initWithData(kit::Value{{"theme", "#无图#"}}));
    // The first model's picture may still be on its way when the second, which has none, is set.
    // Waiting for the replies makes the check meaningful: a late picture has had its chance to
    // land in the wrong tile.
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_FALSE(reused->imageView->image);
}

TEST_F(TopicCollectionViewTest, NoTilesWithoutACacheAndTheReloadStates) {
    liveSwitch(false);
    auto s = strip(2);
    EXPECT_EQ(s->collection->numberOfItems(0), 0);
    EXPECT_EQ(s->moreBtn->number->text(), "更多");

    // Without a reload button of the owner's, only the link hides.
    s->setNoNetwork();
    EXPECT_TRUE(s->moreBtn->hidden);
    // The link returns on a reload even though the strip still has no entries.
    s->reloadData();
    EXPECT_FALSE(s->moreBtn->hidden);

    s->reloadBtn = std::make_shared<kit::Button>(kit::Rect(150, 40, 80, 30));
    s->reloadBtn->hidden = true;
    s->activityView = std::make_shared<kit::ActivityIndicator>();
    s->addSubview(s->reloadBtn);
    s->showActivity();
    EXPECT_FALSE(s->activityView->isAnimating()) << "only while the reload button shows";
    // With no entries, the failure shows the reload button. From then on showActivity can start
    // the spinner, and it blanks the title while it turns.
    s->setNoNetwork();
    EXPECT_FALSE(s->reloadBtn->hidden);
    EXPECT_EQ(s->reloadBtn->title(kit::ControlState::Normal), "重新加载");
    s->showActivity();
    EXPECT_TRUE(s->activityView->isAnimating());
    EXPECT_EQ(s->reloadBtn->title(kit::ControlState::Normal), "");
    s->dataSource = boards(3);
    s->reloadData();
    // A reload ends the waiting state as a whole: the spinner stops, the button hides and the link
    // returns.
    EXPECT_FALSE(s->activityView->isAnimating());
    EXPECT_TRUE(s->reloadBtn->hidden);
    EXPECT_FALSE(s->moreBtn->hidden);
    s->setNoNetwork();
    EXPECT_TRUE(s->reloadBtn->hidden) << "a strip with entries keeps them";
    EXPECT_FALSE(s->moreBtn->hidden);
}

}  // namespace topic_strip_test
}  // namespace client
