#pragma once
// "我的发帖" / "我的回帖": the signed-in user's posts and replies in two lists
// side by side under a two-title switch.  Both first pages are asked for at
// once; a post or reply opens the post, a board tag the board, a topic link
// the topic.  The voice clip playing in a list stops on every pager scroll,
// refresh, load-more and when the screen goes.  A load-more that fails gives
// its page back, and a reply for a page asked before a later pull-down is
// dropped.  DiscussHistroyController lists another user's posts the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ScrollView.h"
#include "src/net/RequestBlocks.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussionView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/RovoSegment.h"
#include "src/user/CommunityNotiView.h"
#include "src/user/PostPaging.h"

namespace client {

class ZHRecordTool;

class MyPostController : public BaseViewController,
                         public HotViewDelegate,
                         public RovoSegmentDelegate,
                         public kit::ScrollViewDelegate,
                         public CommunityTagDelegate {
public:
    std::string_view className() const override { return "MyPostController"; }

    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<DiscussionView> myPostView;
    std::shared_ptr<CommunityNotiView> myCommentsView;
    // The page the next request for my posts asks for, from 1.
    std::int32_t myPostPage = 1;
    std::shared_ptr<ZHRecordTool> currentVoiceView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void initView();

    // 0 a first page, 1 the next one.
    virtual void discussRequestWithType(int type);
    void refreshWithType(int type);
    void cancelRecord();
    // The pager moved: the clip stops, scroll-to-top and the switch follow it.
    void scrollChange();

    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;
    void topicPushWithID(std::int64_t topicID, const std::string& topicTitle) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    void selectIndex(std::int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    std::shared_ptr<MyPostController> self();
    // The post list made as both screens make it.
    std::shared_ptr<DiscussionView> makePostList(const kit::Rect& frame);
    // Sends a posts request whose reply counts only while no later first page was asked for.
    void sendPosts(int type, const std::function<void(Success, Failure)>& send, bool ownPosts);

private:
    void repliesArrived(const kit::Value& reply, int type);
    void repliesFailed(int type);

    kit::ObserverToken resignObserver_;
    PostPaging postPaging_;
    std::uint64_t replyRound_ = 0;
};

}  // namespace client
