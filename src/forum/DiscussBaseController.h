#pragma once
// The base of the screens that show one board's or one topic's posts: the
// shared post list with its own refresh icon and early load-more footer, the
// relay scroller subclasses move their header with, the floating compose
// button, the empty and failed states below the board header, the page
// counter, and the pushes to a post, a board and the composer.  Opening a
// board records it among the visited boards.  It sends no request itself:
// subclasses answer discussRequestWithType.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/posts/DiscussViewDelegate.h"
#include "src/posts/DiscussionView.h"
#include "src/posts/PostSuccessSubmit.h"
#include "src/posts/PostsFilterView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TimeLineRefreshHeader.h"
#include "src/ui/TugloadBackNormalFooter.h"

namespace client {

class ZHRecordTool;

class DiscussBaseController : public BaseViewController,
                              public HotViewDelegate,
                              public CommunityTagDelegate,
                              public PostFilterDelegate,
                              public PostSuccessSubmit,
                              public DiscussViewDelegate,
                              public kit::ScrollViewDelegate {
public:
    static constexpr double kHeaderHeight = 251;
    static constexpr double kStateTop = 261;
    static constexpr const char* kVisitedChanged = "scanPlateHistoryChange";

    std::string_view className() const override { return "DiscussBaseController"; }

    std::shared_ptr<kit::View> headerView;
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<DiscussionView> discussView;
    std::int64_t tagID = 0;
    std::int64_t discussionPage = 1;
    std::shared_ptr<DiscussDistributeController> distributeController;
    std::shared_ptr<PostsFilterView> postsFilterView;
    std::shared_ptr<kit::Button> postsFilterBtn;
    std::shared_ptr<TimeLineRefreshHeader> refreshHeader;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    std::shared_ptr<NoDataView> noNetworkView;
    std::shared_ptr<kit::Button> distributeBtn;
    std::string platename;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void cancelRecord();
    // 0 the empty state, anything else the failed state (a tap reloads).
    virtual void noNetworkWithtype(int type);
    virtual void initView();
    virtual void drop();
    void loadMore();
    // Type 0 the first page, 1 the next one.
    virtual void discussRequestWithType(int type, DiscussionView& list);
    virtual void distribute();
    void postsFilter(kit::Button& sender);

    // HotViewDelegate.
    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;
    // CommunityTagDelegate.
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    // PostFilterDelegate.
    void postFilterIndex(std::int64_t order) override;
    void postTypeIndex(std::int64_t fineOnly) override;
    // PostSuccessSubmit.
    void showAchivement(const kit::Value& reply) override;

protected:
    // Empties the list's rows and starts the refresh icon (the first page).
    void restartList();

private:
    void recordVisit();

    std::shared_ptr<ZHRecordTool> currentVoiceView_;
    std::shared_ptr<kit::TapGestureRecognizer> refreshTap_;
    kit::ObserverToken stopVoiceToken_;
};

}  // namespace client
