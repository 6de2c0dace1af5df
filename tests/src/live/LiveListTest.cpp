// The room list driven as a person would: tabs by tap and swipe, paging,
// the reload of the last tapped row's page on return, the tap rules, and
// the button with the user's own pending room.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveAnchorController.h"
#include "src/live/LiveChooseController.h"
#include "src/live/LiveListController.h"
#include "src/session/LoginViewController.h"
#include "src/session/Users.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace live_list_test {

using kit::Value;

// Drives the room list as a user would and checks both what the screen holds and what it asked the
// backend for. open() signs a user in, pushes the list and waits for its first page, so a store or
// scripted answer meant for that first load has to be set up before it. Tests then act through the
// driver, wait for loading to end, and compare row titles, footer states and recorded requests.
// The helpers share screen, nav and driver, which stay null until open() has run.
class LiveListTest : public testsupport::ClientTest {
protected:
    // Lets go of the driver, the navigation stack and the screen before the base class tears down.
    // The pointers may already be null, so it can also be called by hand in the middle of a test.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    void signIn(const std::string& uid) {
        // An empty uid writes no sign-in record, which is how open("") shows the list to a
        // visitor.
        if (!uid.empty()) Users::updateSignInRecord(Value{{"user_info", Value{{"uid", uid}, {"nickname", "老司机阿杰"}}}});
    }
    void open(const std::string& uid = "10086") {
        signIn(uid);
        screen = std::make_shared<LiveListController>();
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
        ASSERT_TRUE(driver->push(screen));
        // A failed ASSERT here leaves open() but not the test that called it, so the test goes on
        // with a list that may not have loaded.
        ASSERT_TRUE(idle(screen->liveList));
    }
    // Rooms of the store replaced by `count` rooms of other anchors, live,
    // titled by number (ids from 1000, oldest first).
    void seedRooms(int count, int status = 2) {
        backend().withStore([&](backend::Store& store) {
            Value rooms = Value::array();
            // Room i gets id 1000 + i and the list shows the newest first, so with 40 rooms row r
            // holds 房间(39 - r): row 14 is 房间25. The uids start at 30000, so none of these rooms
            // belongs to the signed-in user.
            for (int i = 0; i < count; ++i) {
                rooms.push(Value{{"id", 1000 + i}, {"uid", std::to_string(30000 + i)}, {"status", status},
                                 {"title", "房间" + std::to_string(i)}, {"nickname", "主播"}});
            }
            store.at("live")["rooms"] = rooms;
        });
    }
    // The list is passed in because screen->liveList points to another list once the tab changes;
    // callers read it again after switching.
    bool idle(const std::shared_ptr<LiveListView>& list) {
        return driver->advanceUntilIdle([&] { return list->header->isRefreshing() || list->footer->isRefreshing(); });
    }
    bool pullUp(const std::shared_ptr<LiveListView>& list) {
        const bool ok = driver->scrollToBottom(list->table, 60);
        // idle() stands first so that a load already begun is waited for even when the scroll
        // reported failure.
        return idle(list) && ok;
    }
    // Requests of the list: {type, page} each.
    std::vector<std::pair<std::int64_t, std::int64_t>> asked() {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (const auto& r : backend().requests()) {
            // Keeps just the list requests, in the order they were sent. The type is 0 for 全部, 2
            // for 正在直播 and 5 for 回放.
            if (r.funid == 27 && r.opType() == 1) {
                out.emplace_back(r.data["status"].integerValue(), r.data["pageid"].integerValue());
            }
        }
        return out;
    }
    static std::vector<std::string> titles(const LiveListView& list) {
        std::vector<std::string> out;
        // Reads the loaded data rather than the labels, so titles come without the leading spaces
        // shown on screen. The store's "title" arrives in a row as "topic".
        for (const Value& r : list.dataArray.arr()) out.push_back(r["topic"].stringValue());
        return out;
    }
    bool tapRow(const std::shared_ptr<LiveListView>& list, int section) {
        // Each room is a section with a single row, so a room's position is passed as the section
        // and the row stays 0.
        return driver->selectRow(list->table, kit::IndexPath::forRow(0, section));
    }
    int section(const LiveListView& list, std::int64_t id) {
        for (std::size_t i = 0; i < list.dataArray.size(); ++i) {
            if (list.dataArray.at(i)["id"].integerValue() == id) return int(i);
        }
        // The room is not among the loaded rows; it may still be on a later page.
        return -1;
    }
    // Back on the list, once the reload of the tapped row's page (if any) is in.
    bool backToList() {
        if (!driver->back()) return false;
        driver->advance(1);
        // True says that loading has settled, not that a reload took place; tests check asked()
        // for that.
        return testsupport::repliesHandled() && idle(screen->liveList);
    }

    std::shared_ptr<LiveListController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(LiveListTest, TabsByTapAndSwipeLoadTheirTypes) {
    open();
    EXPECT_TRUE(driver->sees("直播列表"));
    EXPECT_EQ(screen->liveList->rowCount(), 15u);
    EXPECT_TRUE(driver->sees("   青衫自驾 318国道"));
    EXPECT_TRUE(driver->sees("正在直播"));
    // The demo account has nothing pending: the button is shown.
    EXPECT_FALSE(screen->liveBtn->hidden);
    EXPECT_EQ(screen->liveStatus, 0);

    ASSERT_TRUE(pullUp(screen->liveList));
    // The second page adds 4 rooms to the first 15. Being short of a full page, it also ends the
    // paging.
    EXPECT_EQ(screen->liveList->rowCount(), 19u);
    EXPECT_EQ(screen->liveList->footer->state(), TugloadComponent::NoMoreData);

    ASSERT_TRUE(driver->tap("回放")) << driver->lastError();
    ASSERT_TRUE(idle(screen->liveList));
    EXPECT_EQ(screen->liveList->tag, 302);
    EXPECT_EQ(screen->liveList->rowCount(), 8u);
    // 回放 is the third page of the scroll view, so it starts two screen widths in.
    EXPECT_EQ(screen->scroll->contentOffset().x, 2 * kit::Screen::main().width);

    // A swipe one page back, to 正在直播.
    ASSERT_TRUE(driver->fling(screen->scroll, {kit::Screen::main().width * 0.6, 0}, {0, 0}));
    driver->advance(1);
    ASSERT_TRUE(idle(screen->liveList));
    EXPECT_EQ(screen->liveList->tag, 301);
    EXPECT_EQ(titles(*screen->liveList),
              (std::vector<std::string>{"青衫自驾 318国道", "新车到店 静态评测", "周末自驾川西 实时路况"}));
    using Ask = std::pair<std::int64_t, std::int64_t>;
    // One request for opening, one for the pull, one for each newly shown tab. The exact match
    // also rules out repeated loads.
    EXPECT_EQ(asked(), (std::vector<Ask>{{0, 1}, {0, 2}, {5, 1}, {2, 1}}));
}

TEST_F(LiveListTest, FourteenRoomsEndPagingFifteenKeepItGoing) {
    // A page holds 15 rooms. A full one may have more behind it, so the footer stays Idle; 14 or 0
    // rooms prove the end has been reached.
    struct Case {
        int rooms;
        int expectedState;
    } cases[] = {{14, TugloadComponent::NoMoreData}, {15, TugloadComponent::Idle}, {0, TugloadComponent::NoMoreData}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        seedRooms(c.rooms);
        open();
        EXPECT_EQ(screen->liveList->rowCount(), std::size_t(c.rooms));
        EXPECT_EQ(screen->liveList->footer->state(), c.expectedState);
        EXPECT_EQ(driver->sees("暂时还没有数据噢～"), c.rooms == 0);
        // Each count needs a fresh store and screen, so the fixture is cycled by hand. The last
        // SetUp() is matched by the TearDown() the framework runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(LiveListTest, ComingBackReloadsTheTappedRowsPageInItsOwnTab) {
    seedRooms(40);
    open();
    ASSERT_TRUE(pullUp(screen->liveList));
    ASSERT_TRUE(pullUp(screen->liveList));
    ASSERT_EQ(screen->liveList->rowCount(), 40u);
    // Row 20 lies on page 2, since 20 / 15 + 1 = 2 in whole numbers.
    ASSERT_TRUE(tapRow(screen->liveList, 20));
    driver->advance(1);
    ASSERT_TRUE(driver->visibleController<RoutedScreen>());
    EXPECT_EQ(screen->chooseIndex, 20);
    // Meanwhile the rooms changed their titles and page 2 lost rooms.
    backend().withStore([&](backend::Store& store) {
        Value& rooms = store.at("live")["rooms"];
        for (Value& r : rooms.arr()) r["title"] = "新" + r["title"].stringValue();
        // Newest first: removing the 8 oldest leaves page 2 with 15 and page 3 with 2.
        Value kept = Value::array();
        for (std::size_t i = 8; i < rooms.size(); ++i) kept.push(rooms.at(i));
        rooms = kept;
    });
    backend().clearRequests();
    ASSERT_TRUE(backToList());
    using Ask = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(asked(), (std::vector<Ask>{{0, 2}}));
    const auto now = titles(*screen->liveList);
    // The store is down to 32 rooms, yet the list keeps 40 rows, because the reload replaces rows
    // 15 to 29 and leaves the rest. Rows 14 and 30 therefore still show their old titles.
    ASSERT_EQ(now.size(), 40u);
    EXPECT_EQ(now[14], "房间25");
    EXPECT_EQ(now[15], "新房间24");
    EXPECT_EQ(now[29], "新房间10");
    EXPECT_EQ(now[30], "房间9");

    // The last page reloaded holds fewer rooms than rows: only those are replaced.
    ASSERT_TRUE(tapRow(screen->liveList, 35));
    driver->advance(1);
    backend().clearRequests();
    ASSERT_TRUE(backToList());
    EXPECT_EQ(asked(), (std::vector<Ask>{{0, 3}}));
    const auto after = titles(*screen->liveList);
    ASSERT_EQ(after.size(), 40u);
    EXPECT_EQ(after[30], "新房间9");
    EXPECT_EQ(after[31], "新房间8");
    EXPECT_EQ(after[32], "房间7");

    // A row tapped in 全部; then another tab is current when the set-up screen closes.
    ASSERT_TRUE(driver->tap("回放"));
    ASSERT_TRUE(idle(screen->liveList));
    ASSERT_TRUE(driver->tap("我要直播"));
    driver->advance(1);
    ASSERT_TRUE(driver->visibleController<LiveChooseController>());
    // Cleared after the 回放 tab has loaded, so that its own first page does not count below.
    backend().clearRequests();
    ASSERT_TRUE(backToList());
    // The last tapped row is still row 35 of 全部, so page 3 of type 0 is asked for although 回放 is
    // the current tab.
    EXPECT_EQ(asked(), (std::vector<Ask>{{0, 3}}));
}

TEST_F(LiveListTest, ThePageReloadedOnReturnIsTheTappedRowsOwnAtItsEdges) {
    seedRooms(40);
    open();
    ASSERT_TRUE(pullUp(screen->liveList));
    ASSERT_TRUE(pullUp(screen->liveList));
    ASSERT_EQ(screen->liveList->rowCount(), 40u);
    using Ask = std::pair<std::int64_t, std::int64_t>;
    // Pages hold rows 0-14, 15-29 and 30 on.
    const std::pair<int, std::int64_t> cases[] = {{14, 1}, {15, 2}, {29, 2}, {30, 3}};
    // The same screen serves all four cases, so each tap also has to replace the row remembered
    // from the one before.
    for (const auto& [row, page] : cases) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(tapRow(screen->liveList, row));
        driver->advance(1);
        ASSERT_TRUE(driver->visibleController<RoutedScreen>());
        backend().clearRequests();
        ASSERT_TRUE(backToList());
        EXPECT_EQ(asked(), (std::vector<Ask>{{0, page}}));
    }
}

TEST_F(LiveListTest, ATapOpensWhatTheRoomsStateAllows) {
    // Added before open() so that the first load already reports this booking, owned by the
    // default user and starting in an hour.
    backend().withStore([&](backend::Store& store) {
        Value& rooms = store.at("live")["rooms"];
        rooms.push(Value{{"id", 77}, {"uid", "10086"}, {"status", 1}, {"title", "我的预约"}, {"startsInSeconds", 3600}});
    });
    open();
    struct Case {
        std::int64_t id;
        const char* hud;
        int vodStyle;  // -1: nothing opens
    } cases[] = {
        {33, "该直播正在录制中.", -1},
        {23, "该直播已结束", -1},
        {34, nullptr, 0},  // another user's booked room
        {31, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        int row = section(*screen->liveList, c.id);
        if (row < 0) {
            ASSERT_TRUE(pullUp(screen->liveList));
            row = section(*screen->liveList, c.id);
        }
        ASSERT_GE(row, 0);
        // Clears the message of the previous case, which could otherwise satisfy the check for
        // this one.
        kit::ProgressHUD::dismiss();
        ASSERT_TRUE(tapRow(screen->liveList, row));
        driver->advance(1);
        // The tapped row is remembered even when its room's state lets nothing open.
        EXPECT_EQ(screen->chooseIndex, row);
        if (c.vodStyle < 0) {
            EXPECT_TRUE(driver->sees(c.hud));
            EXPECT_EQ(driver->visibleController(), screen);
            continue;
        }
        auto viewer = driver->visibleController<RoutedScreen>();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->target, "live");
        EXPECT_EQ(viewer->data["vodStyle"].intValue(), c.vodStyle);
        EXPECT_EQ(viewer->data["liveID"], Value(std::to_string(c.id)));
        ASSERT_TRUE(backToList());
    }
    // A replay, in replay mode.
    ASSERT_TRUE(driver->tap("回放"));
    ASSERT_TRUE(idle(screen->liveList));
    ASSERT_TRUE(tapRow(screen->liveList, 0));
    driver->advance(1);
    auto replay = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->data["vodStyle"].intValue(), 1);
    EXPECT_EQ(replay->data["chatRoomId"], Value("20060"));
    ASSERT_TRUE(backToList());

    // The user's own booked room offers to start early, then as overdue.
    ASSERT_TRUE(driver->tap("全部"));
    ASSERT_TRUE(idle(screen->liveList));
    const int mine = section(*screen->liveList, 77);
    ASSERT_TRUE(tapRow(screen->liveList, mine));
    ASSERT_TRUE(driver->alert()) << mine << driver->tree();
    EXPECT_EQ(driver->alert()->message(), "您有一场预约直播，确定要提前开始吗?");
    ASSERT_TRUE(driver->answerAlert("取消"));
    // The booking starts 3600 seconds after it was stored, so this step carries the clock past it
    // and the same room turns from early to overdue.
    driver->advance(3601);
    ASSERT_TRUE(driver->tap("我要直播"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->message(), "您有一场过期的预约直播，确定要继续开始吗?");
    ASSERT_TRUE(driver->answerAlert("开始"));
    driver->advance(1);
    auto anchor = driver->visibleController<LiveAnchorController>();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->liveID, "77");
    EXPECT_EQ(anchor->chatRoomId, "10086");
    EXPECT_EQ(anchor->liveRate, 0);
}

TEST_F(LiveListTest, AVisitorIsSentToSignIn) {
    open("");
    ASSERT_TRUE(tapRow(screen->liveList, 0));
    driver->advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(screen->presentedViewController()));
    // A visitor's tap is not remembered as a chosen row.
    EXPECT_EQ(screen->chooseIndex, -1);
}

TEST_F(LiveListTest, AnUnfinishedRoomIsOfferedAgainOrClosed) {
    open("10087");
    EXPECT_EQ(screen->liveStatus, -3);
    EXPECT_EQ(screen->liveID, std::optional<std::string>("39"));
    ASSERT_TRUE(driver->tap("我要直播"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->message(), "您还有没关闭的直播，需要继续该直播吗?");
    ASSERT_TRUE(driver->answerAlert("关闭直播"));
    ASSERT_TRUE(driver->waitForText("已关闭上一场直播"));
    EXPECT_EQ(screen->liveStatus, 0);
    ASSERT_TRUE(idle(screen->liveList));
    kit::ProgressHUD::dismiss();
    driver->advance(1);
    // With the old room closed the status is 0, so the same button now goes straight to the set-up
    // screen without an alert.
    ASSERT_TRUE(driver->tap("我要直播"));
    driver->advance(1);
    EXPECT_TRUE(driver->visibleController<LiveChooseController>());
}

TEST_F(LiveListTest, AnswersWithoutARoomIdSayTheRoomIsMissing) {
    signIn("10086");
    // The answer reports an unfinished room, status -3, but carries no id. The alert still
    // appears, and choosing to continue ends in a message instead of a screen.
    backend().script({"QA_platform", 27, 1},
                     Value{{"result", Value{{"status", 1}}}, {"status", -3}, {"liveShowDetails", Value::array()}});
    open("10086");
    ASSERT_TRUE(driver->tap("我要直播"));
    ASSERT_TRUE(driver->answerAlert("继续"));
    EXPECT_TRUE(driver->sees("该直播不存在"));
    EXPECT_EQ(driver->visibleController(), screen);
}

TEST_F(LiveListTest, ABookingWithAnUnreadableTimeCountsAsOverdue) {
    // Status 1 marks a booking, and its showtime is text that does not parse as a time. The prompt
    // must then be the overdue one, not the offer to start early.
    backend().script({"QA_platform", 27, 1}, Value{{"result", Value{{"status", 1}}},
                                                   {"status", 1},
                                                   {"id", "88"},
                                                   {"showtime", "明天上午"},
                                                   {"liveShowDetails", Value::array()}});
    open("10086");
    EXPECT_EQ(screen->liveID, std::optional<std::string>("88"));
    ASSERT_TRUE(driver->tap("我要直播"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->message(), "您有一场过期的预约直播，确定要继续开始吗?");
}

}  // namespace live_list_test
}  // namespace client
