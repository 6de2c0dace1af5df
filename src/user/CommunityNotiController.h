#pragma once
// The message centre ("通知中心"): replies to article comments, replies to
// posts and system notices in three lists side by side under a three-title
// bar, red dots on the tabs with unread notices, the user's unread counters
// cleared, and the screen a tapped notice leads to.
// Sources: CommunityNotiController.cpp (screen, dots, opening) and
// CommunityNotiController+Requests.cpp (the three lists' requests).

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CarChoiceReceiver.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/RovoSegment.h"
#include "src/user/CommunityNotiView.h"
#include "src/user/NewsNotiView.h"
#include "src/user/SystemNotiView.h"

namespace client {

class CommunityNotiController : public BaseViewController,
                                public HotViewDelegate,
                                public RovoSegmentDelegate,
                                public kit::ScrollViewDelegate,
                                public CarChoiceReceiver {
public:
    std::string_view className() const override { return "CommunityNotiController"; }
    ~CommunityNotiController() override;

    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<NewsNotiView> newsView;
    std::shared_ptr<CommunityNotiView> notiView;
    std::shared_ptr<SystemNotiView> systemNoti;
    // Made on first use; a removed dot stays off the screen while it lives.
    std::shared_ptr<kit::View> systemUnreadView;
    std::shared_ptr<kit::View> communityUnreadView;

    const kit::Value& carChooseData() const { return carChooseData_; }
    bool receivesCarChoice(int chooseStyle) const override { return chooseStyle == CarChooseStyle::messageReply; }
    void setCarChooseData(const kit::Value& record) override { carChooseData_ = record; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // A tap here does not end editing: the composer keeps its keyboard.
    void keyboardHide(kit::GestureRecognizer&) override {}

    // ---- Dots and counters ----
    void setUnReadMessage(const kit::Notification& note);
    void selectIndex(std::int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // The signed-in user's three counters become "0,0,0" (only in a readable store).
    static void clearUnreadCounters();

    // ---- Requests (CommunityNotiController+Requests.cpp) ----
    // 0 replaces the list with the page, 1 appends it.
    void httpRequestWithType(int type);
    void systemNotificationRequest(int type);
    void newsCommentRequest();
    // Becoming active: the post replies again from page 1.
    void httpRequest();

    // ---- What the lists report ----
    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
    // The board name of a board notice: the text between the first two
    // double quotes less its last two characters ("" when that is too short).
    static std::string boardName(const std::string& content);

private:
    std::shared_ptr<CommunityNotiController> self();
    std::shared_ptr<kit::View> makeDot(double x);
    // Puts a page of rows into a list: `append` adds them, otherwise they
    // replace the list's rows; more than 14 rows leave paging open.
    static void fillList(NoticeListView& list, const kit::Value& rows, bool append);
    static void requestFailed(NoticeListView& list);

    kit::Value carChooseData_;
    kit::ObserverToken activeObserver_;
    kit::ObserverToken unreadObserver_;
};

}  // namespace client
