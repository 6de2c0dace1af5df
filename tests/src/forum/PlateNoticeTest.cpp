// A board's notice opened with the notice post its board list received:
// the texts, pictures and clip, the page's height, the author's page, and
// the clip stopping when the page goes away or every clip is asked to stop.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/net/Reachability.h"
#include "src/forum/PlateNoticeController.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/ui/DiscussImageView.h"
#include "tests/src/forum/PlateInfoTest.h"

namespace client::plate_info_test {
namespace {

using kit::Value;

// The tests share one path: noticeOf() fetches a notice, openNotice() routes to its page, and
// playing() starts the clip where a test needs one running.
class PlateNoticeTest : public PlateInfoTest {
protected:
    // The notice of a board as its first page of posts brings it.
    Value noticeOf(std::int64_t board) {
        // The reply lands in a local that the wait below polls. There is no failure handler, so a
        // failed request leaves it empty, fails the expectation and yields an empty Value.
        std::optional<Value> page;
        WebService::getCommunityPostsWithtagID(board, 1, 1, 0, [&](Value reply, Value) { page = reply; }, {});
        EXPECT_TRUE(driver->waitUntil([&] { return page.has_value(); }));
        return page ? (*page)["postDetail"].at(0) : Value();
    }
    // The route takes the board's name and the raw notice; the name becomes part of the page's
    // title, as in "自驾游记公告".
    std::shared_ptr<PlateNoticeController> openNotice(const Value& notice) {
        return open<PlateNoticeController>("plateNotice", Value{{"platename", "自驾游记"}, {"dataDic", notice}});
    }
    // Counts direct subviews only, so a picture nested deeper would not be found.
    static int pictures(const kit::View& head) {
        int n = 0;
        for (const auto& s : head.subviews()) n += std::dynamic_pointer_cast<DiscussImageView>(s) ? 1 : 0;
        return n;
    }
    // Returns true once the shared player reports that it plays. The tap waits until the network
    // status has left Unknown, and a notice without a clip bubble gives false instead of a crash.
    bool playing(PlateNoticeController& page) {
        kit::Reachability::shared().startMonitoring();
        if (!driver->waitUntil([] { return kit::Reachability::shared().status() != kit::Reachability::Status::Unknown; })) {
            return false;
        }
        auto bubble = page.discussDetailView->playView();
        if (!bubble || !driver->tap(bubble->playBtn)) return false;
        return driver->waitUntil([] { return ZHRecordTool::shareZHRecordTool()->isPlaying; });
    }
};

TEST_F(PlateNoticeTest, ShowsTheNoticeWithPicturesAndClip) {
    const Value notice = noticeOf(103);
    ASSERT_EQ(notice["id"].integerValue(), 7003);
    auto page = openNotice(notice);
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver->sees("自驾游记公告"));
    EXPECT_TRUE(driver->sees("【自驾游记】版规与发帖须知"));
    EXPECT_TRUE(driver->sees("越野狂人"));
    ASSERT_TRUE(page->discussDetailView->detailLabel);
    EXPECT_TRUE(kit::text::startsWith(page->discussDetailView->detailLabel->text(), "欢迎来到自驾游记"));
    EXPECT_EQ(pictures(*page->discussDetailView), 2);
    EXPECT_TRUE(page->discussDetailView->playView());
    EXPECT_DOUBLE_EQ(page->scroll->contentSize().height, page->discussDetailView->frame().height + 10);
    // The equality above would also hold for a collapsed view, so this sets a floor under the
    // height.
    EXPECT_GT(page->discussDetailView->frame().height, 300);

    ASSERT_TRUE(driver->tap(page->discussDetailView->photoImage));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->target, "userInfo");
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10377"}}));
}

// The entries go from title and text, to title alone, to an empty dictionary, so the height rule
// of view plus 10 is checked as fields drop out.
TEST_F(PlateNoticeTest, HeightFollowsWhateverTheNoticeHolds) {
    const Value notices[] = {
        Value{{"topic", "公告"}, {"content", "短"}},
        Value{{"topic", "只有标题"}},
        Value::dict(),
    };
    for (const Value& notice : notices) {
        auto page = openNotice(notice);
        EXPECT_DOUBLE_EQ(page->scroll->contentSize().height, page->discussDetailView->frame().height + 10);
        // No author id: the user page is still opened, and tells the person.
        ASSERT_TRUE(driver->tap(page->discussDetailView->photoImage));
        ASSERT_TRUE(routedOnTop());
        EXPECT_EQ(routedOnTop()->data, (Value{{"userID", ""}}));
        // Back to the root, so that the next notice opens on the same stack as the first one did.
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(PlateNoticeTest, LeavingTheNoticeStopsItsClip) {
    auto page = openNotice(noticeOf(103));
    ASSERT_TRUE(playing(*page));
    ASSERT_TRUE(driver->tap(page->back_Btn));
    // The local pointer still holds the page here, so a stopped clip is due to leaving the page
    // and not to the page being destroyed.
    driver->advance(1);
    EXPECT_NE(nav->topViewController(), page);
    EXPECT_FALSE(ZHRecordTool::shareZHRecordTool()->isPlaying);
}

TEST_F(PlateNoticeTest, AskingEveryClipToStopStopsIt) {
    auto page = openNotice(noticeOf(103));
    ASSERT_TRUE(playing(*page));
    // Nothing settles between the post and the check: the clip has to be stopped by the time
    // post() returns, with the page still on top.
    kit::NotificationCenter::defaultCenter().post("ResignActiveStopVoice");
    EXPECT_FALSE(ZHRecordTool::shareZHRecordTool()->isPlaying);
    EXPECT_EQ(nav->topViewController(), page);
}

}  // namespace
}  // namespace client::plate_info_test
