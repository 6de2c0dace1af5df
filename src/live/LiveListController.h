#pragma once
// "直播列表": the rooms in three tabs (全部, 正在直播, 回放) of a horizontal
// pager, each a list paged 15 rooms at a time, and the floating "我要直播"
// button.  A room opens the viewer; the user's own pending room, or the
// button while one is pending, offers to resume it on the broadcaster
// screen; otherwise the button opens the broadcast set-up.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "src/net/PageRows.h"
#include "src/live/LiveListView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/RovoSegment.h"

namespace client {

class LiveListController : public BaseViewController,
                           public HotViewDelegate,
                           public RovoSegmentDelegate,
                           public virtual kit::ScrollViewDelegate,
                           public kit::AlertViewDelegate {
public:
    static constexpr std::int64_t kPageSize = std::int64_t(kPageRows);
    static constexpr int kFirstListTag = 300;
    static constexpr int kLiveAlertTag = 900;
    static constexpr int kOrderAlertTag = 901;
    std::string_view className() const override { return "LiveListController"; }

    // The user's own broadcast state from the last list reply; -2 before one.
    std::int64_t liveStatus = -2;
    // Section of the last room tapped; -1 before the first tap.
    std::int64_t chooseIndex = -1;
    // The user's own pending room (nothing until a reply names one).
    std::optional<std::string> liveID;
    // Start of the user's booked room, seconds since 1970.
    std::int64_t liveTime = 0;
    std::shared_ptr<LiveListView> liveList;
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::Button> liveBtn;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The list of a tab (0 to 2).
    std::shared_ptr<LiveListView> listAt(std::int64_t index) const;
    // The server's type of a list: 0 all, 2 live, 5 replays.
    static int typeOfList(const LiveListView& list);

    void dropViewWillBeginRefreshing() override;
    void loadMoreData(std::int64_t) override;
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
    void selectIndex(std::int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& s) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& s) override;

    void requestDataWithPage(std::int64_t page);
    void updateDataAtIndex(std::int64_t index);
    void liveAction();
    void showLiveMessage();
    void showOrderMessage();
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

private:
    void requestPage(const std::shared_ptr<LiveListView>& list, std::int64_t page);
    void pageArrived(LiveListView& list, std::int64_t page, const kit::Value& reply);
    void closeLive();
    void pushAnchor();
    std::shared_ptr<LiveListController> self();

    // The tab whose row was tapped last: coming back reloads its page there.
    std::weak_ptr<LiveListView> chooseList_;
};

}  // namespace client
