/*
 * Checks the screen that lists the community's boards in groups, from the server's reply through
 * the stored tree to the picker and its coloured headers. A good reply replaces the stored tree
 * and is shown, while a failed or unusable one leaves the old tree both in the store and on the
 * screen. The store, the person's roles and the server's answer are therefore set up before the
 * screen is pushed, because it asks as soon as it appears. open() suits the normal reply alone;
 * tests with other replies push the screen themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/testing/Driver.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/PlateChooseController.h"
#include "src/session/CommunityFile.h"
#include "src/ui/ColumnReusableView.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

class PlateChooseControllerTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The store exists once the app has run; its first write only creates it.
        CommunityFile::writeCommunityPlate(Value());
        root = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(root);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        driver.reset();
        screen.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }
    int boardRequests() {
        int n = 0;
        for (const auto& r : backend().requests()) n += r.funid == 24 && r.opType() == 11;
        return n;
    }
    void open() {
        screen = std::make_shared<PlateChooseController>();
        ASSERT_TRUE(driver->push(screen, false));
        driver->settle();
        // The groups are empty at first, hence both empty checks before [0][0] is read. The store
        // was left empty, so 新车资讯 can come from the reply alone and open() does not return on old
        // data.
        ASSERT_TRUE(driver->waitUntil([&] {
            const auto& groups = screen->platePicker->dataSource;
            return !groups.empty() && !groups[0].empty() && groups[0][0].tagName == "新车资讯";
        }));
        driver->settle();
    }
    std::shared_ptr<ColumnReusableView> header(int section) {
        return std::dynamic_pointer_cast<ColumnReusableView>(screen->platePicker->collectionView->supplementaryView(
            kit::CollectionViewFlowLayout::headerKind, kit::IndexPath::forItem(0, section)));
    }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<PlateChooseController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(PlateChooseControllerTest, ShowsEveryGroupWithItsColourAndStoresTheTree) {
    open();
    auto picker = screen->platePicker;
    ASSERT_EQ(picker->titleArray.size(), 3u) << "a person who manages no board sees three groups";
    EXPECT_EQ(picker->titleArray[0].tagName, "话题");
    EXPECT_EQ(picker->dataSource[0].at(0).tagName, "新车资讯");
    EXPECT_EQ(picker->topView->frame().height, 10);
    // Colour goes by the group's position: sections 0, 1 and 2 each have their own.
    EXPECT_EQ(header(0)->titleLabel->textColor, kit::Color::rgb(78, 175, 80));
    EXPECT_EQ(header(1)->titleLabel->textColor, kit::Color::rgb(201, 102, 133));
    EXPECT_EQ(header(2)->titleLabel->textColor, kit::Color::rgb(255, 132, 0));
    EXPECT_EQ(header(0)->imageView->image->name(), "di_plate_topic");

    // The car group shows its boards only; a board's own clubs stay in the stored tree.
    const Value stored = CommunityFile::getCommunityPlate();
    ASSERT_EQ(stored.size(), 3u);
    bool grandchildren = false;
    // One board with tags of its own is enough to show that the stored tree keeps the third level,
    // which the picker leaves out.
    for (const Value& board : stored.at(1)["tags"].arr()) grandchildren = grandchildren || board.has("tags");
    EXPECT_TRUE(grandchildren);
    for (const PostTag& board : picker->dataSource[1]) EXPECT_NE(board.tagName, "澜岳S5车友会");

    const auto request = backend().requests().back();
    // No roles are stored for this person, so role goes out as 0; the board manager's test expects
    // 1.
    EXPECT_EQ(request.data["role"], Value(0));
    EXPECT_EQ(request.data["flag"], Value(0));
}

TEST_F(PlateChooseControllerTest, AskedAgainOnEveryAppearanceAndABoardOpensItsPage) {
    open();
    ASSERT_TRUE(driver->selectItem(screen->platePicker->collectionView, kit::IndexPath::forItem(2, 0)));
    auto opened = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->target, "carPlate");
    EXPECT_EQ(opened->data["tagID"], Value(103));
    EXPECT_EQ(opened->data["platename"], Value("自驾游记"));
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    // One request comes from the first appearance and one from coming back; opening the board adds
    // none.
    EXPECT_TRUE(driver->waitUntil([&] { return boardRequests() == 2; }));
}

TEST_F(PlateChooseControllerTest, ABoardManagerSeesTheManagersGroup) {
    // The role goes out with the request, so the file has to be there before open().
    kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"),
                          Value{{"uid", "10086"}, {"post_tag_roles", Value::array({Value{{"id", 101}, {"role", 1}}})}});
    open();
    EXPECT_EQ(backend().requests().back().data["role"], Value(1));
    EXPECT_TRUE(driver->waitUntil([&] { return screen->platePicker->titleArray.size() == 4; }));
    EXPECT_EQ(screen->platePicker->titleArray.back().tagName, "版主");
}

TEST_F(PlateChooseControllerTest, OnlyAGoodTreeReplacesTheStoredOne) {
    const Value known = Value::array({Value{{"tag", "旧分组"}, {"id", 9}, {"tags", Value::array({Value{{"tag", "旧专区"}, {"id", 10}}})}}});
    struct Reply {
        const char* name;
        Value reply;
    };
    // tagLeft and tagRight nest the flat list: a tag lies inside another when its pair lies
    // between the other's. The root with 1 and 2 encloses nothing. The last reply holds a usable
    // tree, 2 and 3 inside 1 and 4, so its status -1 alone is the reason to refuse it.
    const Reply replies[] = {
        {"a root alone", Value{{"result", {{"status", 1}}}, {"postTags", Value::array({Value{{"tag", "全部"}, {"tagLeft", 1}, {"tagRight", 2}}})}}},
        {"no list", Value{{"result", {{"status", 1}}}}},
        {"a server error", Value{{"result", {{"status", -1}}}, {"postTags", Value::array({Value{{"tag", "全部"}, {"tagLeft", 1}, {"tagRight", 4}}, Value{{"tag", "新"}, {"tagLeft", 2}, {"tagRight", 3}}})}}},
    };
    for (const Reply& r : replies) {
        CommunityFile::writeCommunityPlate(known);
        backend().script({"QA_platform", 24, 11}, r.reply);
        screen = std::make_shared<PlateChooseController>();
        ASSERT_TRUE(driver->push(screen, false));
        // The request must have arrived before settle(); otherwise the checks could pass on the
        // old tree before anything was asked.
        ASSERT_TRUE(backend().waitForRequest([](const auto& q) { return q.funid == 24 && q.opType() == 11; }));
        driver->settle();
        EXPECT_EQ(CommunityFile::getCommunityPlate(), known) << r.name;
        ASSERT_EQ(screen->platePicker->titleArray.size(), 1u) << r.name;
        EXPECT_EQ(screen->platePicker->titleArray[0].tagName, "旧分组") << r.name;
        ASSERT_TRUE(driver->back());
        // The request log is emptied so that the next pass waits for its own request and not for
        // this one, which would match at once.
        backend().clearRequests();
    }
}

TEST_F(PlateChooseControllerTest, AFifthGroupTakesTheLastStyle) {
    Value tree = Value::array();
    for (const char* name : {"一", "二", "三", "四", "五", "六"}) tree.push(Value{{"tag", name}, {"id", 1}, {"tags", Value::array({Value{{"tag", "板"}, {"id", 2}}})}});
    CommunityFile::writeCommunityPlate(tree);
    // With the request failing, the groups on screen can come from the store alone.
    backend().injectFault({"QA_platform", 24, 11}, backend::Fault::http500());
    screen = std::make_shared<PlateChooseController>();
    ASSERT_TRUE(driver->push(screen, false));
    driver->settle();
    ASSERT_EQ(screen->platePicker->titleArray.size(), 6u) << "the stored tree shows when the request fails";
    // Section 5 is the sixth group: a position past the last style falls back on that style, in
    // colour and in icon.
    EXPECT_EQ(header(5)->titleLabel->textColor, kit::Color::rgb(228, 4, 170));
    EXPECT_EQ(header(5)->imageView->image->name(), "di_plate_area");
}

}  // namespace
}  // namespace client
