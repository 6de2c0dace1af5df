/*
 * Drives the board zones view through taps and notifications, over a stored tree of board groups
 * and a stored list of visited boards. SetUp writes both stores before it creates the view,
 * because nothing there tells the view to read them again. A test that changes a store later must
 * call reloadData() or post the history notification. What the user picks comes back through a
 * recording delegate, and the rest is read from the view's own fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/forum/PlateView.h"
#include "src/session/CommunityFile.h"
#include "src/session/SearchHistoryFile.h"
#include "tests/src/forum/StandInBrandList.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// Builds one group with boards numbered from 1: group("地区", 12) holds 地区1 with id 1001 up to 地区12
// with id 1012. Ids repeat from group to group, so tests tell these boards apart by name.
Value group(const std::string& name, int boards) {
    Value tags = Value::array();
    for (int i = 1; i <= boards; ++i) tags.push(Value{{"tag", name + std::to_string(i)}, {"id", 1000 + i}});
    return Value{{"tag", name}, {"id", 1}, {"tags", tags}};
}

// Keeps what the view reports, in order: the names of picked boards, and for picked clubs the car
// id with its open flag.
class ZoneChoices : public PlateViewDelegate {
public:
    void platePick(const PostTag& tag) override { boards.push_back(tag.tagName); }
    void didSelectedModel(const CarPlateModel& model, bool isOpen) override { clubs.push_back({model.carID, isOpen}); }
    std::vector<std::string> boards;
    std::vector<std::pair<std::int64_t, bool>> clubs;
};

class PlateViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        testsupport::registerStandInBrandList();
        CommunityFile::writeCommunityPlate(Value());
        // The sizes 7, 5 and 12 are chosen to give drop-downs of two, one and three rows.
        CommunityFile::writeCommunityPlate(Value::array({group("话题", 7), group("车系", 5), group("地区", 12)}));
        SearchHistoryFile::hasScanPlateHistoryWithName("自驾游记", 103);
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        zones = PlateView::initWithFrame({0, 64, 375, 554});
        choices = std::make_shared<ZoneChoices>();
        zones->delegate = choices;
        host->view()->addSubview(zones);
        driver->settle();
    }
    // The driver goes first, while the view and its host still exist, and all are gone before the
    // base class cleans up.
    void TearDown() override {
        driver.reset();
        zones.reset();
        host.reset();
        ClientTest::TearDown();
    }
    bool tapGroup(int i) { return driver->tap(std::static_pointer_cast<kit::View>(zones->groupButton(i))); }
    // Keeps the order of the view's items, so a comparison checks the sequence of visits as well
    // as the names.
    std::vector<std::string> visited() {
        std::vector<std::string> names;
        for (const PostTag& t : zones->scanItems) names.push_back(t.tagName);
        return names;
    }
    // The visited boards take up room in the header of the brand table, so its height shows
    // whether their row is there.
    double headerHeight() { return zones->carPlate->carbrand->carTableView->tableView->tableHeaderView()->frame().height; }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<PlateView> zones;
    std::shared_ptr<ZoneChoices> choices;
};

TEST_F(PlateViewTest, GroupButtonsOpenSwitchAndCloseTheDropDown) {
    ASSERT_EQ(zones->titleArray, (std::vector<std::string>{"话题", "车系", "地区"}));
    EXPECT_EQ(zones->groupButton(2)->iconView->image->name(), "di_plate_country");
    EXPECT_TRUE(zones->tagCollection->hidden);

    ASSERT_TRUE(tapGroup(0));
    EXPECT_FALSE(zones->tagCollection->hidden);
    EXPECT_EQ(zones->tagCollection->frame().height, 90) << "seven boards: two rows";
    EXPECT_EQ(zones->groupButton(0)->topicLabel->textColor, kit::Color::rgb(255, 130, 0));

    // Tapping another group while one is open switches the content without closing the drop-down.
    ASSERT_TRUE(tapGroup(2));
    EXPECT_FALSE(zones->tagCollection->hidden);
    EXPECT_EQ(zones->currentTagArray.size(), 12u);
    // The three heights fit 10 plus 40 a row at five boards to a row: 5 boards give 50, 7 give 90
    // and 12 give 130.
    EXPECT_EQ(zones->tagCollection->frame().height, 130);
    EXPECT_EQ(zones->groupButton(0)->topicLabel->textColor, kit::Color::rgb(51, 51, 51));

    // Items count from 0 and board names from 1, so item 10 is 地区11.
    ASSERT_TRUE(driver->selectItem(zones->tagCollection, kit::IndexPath::forItem(10, 0)));
    EXPECT_EQ(choices->boards, std::vector<std::string>{"地区11"});
    EXPECT_FALSE(zones->tagCollection->hidden) << "a choice leaves the drop-down as it is";

    // A second tap on the open group closes it, so the next tap opens from the closed state.
    ASSERT_TRUE(tapGroup(2));
    EXPECT_TRUE(zones->tagCollection->hidden);
    ASSERT_TRUE(tapGroup(1));
    EXPECT_EQ(zones->tagCollection->frame().height, 50) << "five boards: one row";
}

TEST_F(PlateViewTest, TheLetterStripThePanelAndScrollingFollowTheDropDown) {
    auto& centre = kit::NotificationCenter::defaultCenter();
    // Posted first with the drop-down closed, to show that the notification does not toggle it
    // open.
    centre.post("indexScroll");
    EXPECT_TRUE(zones->tagCollection->hidden) << "nothing to close";
    ASSERT_TRUE(tapGroup(0));
    centre.post("indexScroll");
    EXPECT_TRUE(zones->tagCollection->hidden);

    ASSERT_TRUE(tapGroup(1));
    auto table = zones->carPlate->carbrand->carTableView->tableView;
    table->setContentOffset({0, 30});
    // The drop-down moves up with the table: 60 plus the 30 scrolled is 90, the height the
    // clearing test counts for the group row.
    EXPECT_EQ(zones->tagCollection->frame().y, 60);
    table->setContentOffset({0, 0});

    // Calls the brand choice directly instead of tapping a brand row. The clubs arrive later,
    // hence the wait for two sections.
    zones->carPlate->didSelectedBrandID("101");
    EXPECT_TRUE(zones->tagCollection->hidden) << "the panel showing closes it";
    ASSERT_TRUE(driver->waitUntil([&] { return zones->carPlate->openArray.size() == 2; }));
    driver->advance(CarPlateView::kSlideSeconds);

    ASSERT_TRUE(tapGroup(1));
    EXPECT_FALSE(zones->carPlate->rightTableView->hidden) << "other groups leave the panel alone";
    // Closes the second group again, so that the tap on the first one starts from a closed
    // drop-down with the panel still out.
    ASSERT_TRUE(tapGroup(1));
    ASSERT_TRUE(tapGroup(0));
    EXPECT_TRUE(zones->carPlate->rightTableView->hidden) << "the first group puts it away at once";
    EXPECT_FALSE(zones->tagCollection->hidden);

    zones->carPlate->didSelectedBrandID("101");
    ASSERT_TRUE(driver->waitUntil([&] { return zones->carPlate->openArray.size() == 2; }));
    // The panel slides in before a finger lands on its rows.
    driver->advance(CarPlateView::kSlideSeconds);
    ASSERT_TRUE(driver->selectRow(zones->carPlate->rightTableView, kit::IndexPath::forRow(1, 0))) << driver->lastError();
    ASSERT_EQ(choices->clubs.size(), 1u);
    EXPECT_EQ(choices->clubs[0], std::make_pair(std::int64_t(2002), true));
}

TEST_F(PlateViewTest, VisitedBoardsComeFirstAndClearingShrinksTheHeader) {
    EXPECT_EQ(visited(), std::vector<std::string>{"自驾游记"});
    EXPECT_TRUE(driver->sees("浏览记录"));
    EXPECT_TRUE(driver->sees("清除"));
    const double withVisits = headerHeight();

    // A board opened elsewhere.
    SearchHistoryFile::hasScanPlateHistoryWithName("一条很长很长的专区名字😀一条很长很长的专区名字😀一条很长很长的专区名字😀一条很长很长的专区名字", 104);
    SearchHistoryFile::hasScanPlateHistoryWithName("新车资讯", 101);
    // Writing to the history does not by itself refresh the view here; this notification makes it
    // read the store again.
    kit::NotificationCenter::defaultCenter().post("scanPlateHistoryChange");
    driver->settle();
    ASSERT_EQ(visited().size(), 3u);
    EXPECT_EQ(visited()[0], "新车资讯");
    // The latest visit comes first, so the long name, visited second, is item 1 and the board from
    // SetUp is item 2.
    const auto longest = zones->scanCollection->layoutAttributesForItem(kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(longest);
    // The right edge may reach at most 347.
    EXPECT_LE(longest->frame.maxX(), 375 - 28) << "a long name stays inside the row";

    ASSERT_TRUE(driver->selectItem(zones->scanCollection, kit::IndexPath::forItem(2, 0)));
    EXPECT_EQ(choices->boards, std::vector<std::string>{"自驾游记"});

    ASSERT_TRUE(driver->tap("清除"));
    driver->settle();
    EXPECT_TRUE(visited().empty());
    EXPECT_FALSE(driver->sees("清除"));
    EXPECT_LT(headerHeight(), withVisits);
    // The sum is 150, the header's height with no visits left.
    EXPECT_EQ(headerHeight(), 90 + 10 + 10 + 40) << "the group row, the empty section and the footer picture stay";
}

TEST_F(PlateViewTest, ReloadingRebuildsFromTheStoredTree) {
    ASSERT_TRUE(tapGroup(0));
    Value five = Value::array();
    for (const char* name : {"一", "二", "三", "四", "五"}) five.push(group(name, 2));
    // The view still shows the old three groups after this write, with one open; reloadData() has
    // to close the drop-down and rebuild the buttons.
    CommunityFile::writeCommunityPlate(five);
    zones->reloadData();
    EXPECT_TRUE(zones->tagCollection->hidden);
    EXPECT_EQ(zones->titleArray.size(), 5u);
    EXPECT_EQ(zones->groupButton(4)->iconView->image->name(), "di_plate_moderator") << "a fifth group takes the last icon";
    // Five buttons share the width of 375, which makes 75 for each.
    EXPECT_EQ(zones->groupButton(4)->frame().width, 75);
    ASSERT_TRUE(tapGroup(4));
    EXPECT_EQ(zones->currentTagArray.at(0).tagName, "五1");
}

}  // namespace
}  // namespace client
