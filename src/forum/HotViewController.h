#pragma once
// The discover tab's root: three pages in a horizontal pager switched by the
// segment in the navigation view: "推荐" (featured and recommended posts
// under the hot topics strip and the daily sign-in bar), "最新" (the latest
// posts of all or of the followed boards, under the hot boards strip) and
// "专区" (the board picker).  It also opens search, the rankings, the post
// composer, the follow-boards pop-up and what an opened push message points
// at, and keeps the stored board tree and the lists' first pages fresh.
//
// Every list reply is matched to the request that asked: a reply for a
// superseded refresh, another filter or another page is dropped, so it never
// lands in the wrong list or in the wrong cache key.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/forum/FocusPlateView.h"
#include "src/forum/HomeListRequests.h"
#include "src/forum/PostRecommendView.h"
#include "src/forum/TopicCollectDelegate.h"
#include "src/forum/TopicCollectionView.h"
#include "src/forum/PlateView.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/posts/DiscussionView.h"
#include "src/posts/PostSuccessSubmit.h"
#include "src/session/DailySignIn.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/DUBubbleView.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/RovoSegment.h"

namespace client {

class ZHRecordTool;

class HotViewController : public BaseViewController,
                          public HotViewDelegate,
                          public CommunityTagDelegate,
                          public PostSuccessSubmit,
                          public PlateViewDelegate,
                          public RovoSegmentDelegate,
                          public TopicCollectDelegate,
                          public kit::ScrollViewDelegate {
public:
    static constexpr int kPages = 3;
    static constexpr int kAllFilterTag = 300;
    static constexpr int kFocusFilterTag = 301;
    static constexpr double kFilterHeight = 40;
    static constexpr double kBubbleSeconds = 7;
    static constexpr const char* kBubbleText = "发帖成功，可在”最新“查看";

    std::string_view className() const override { return "HotViewController"; }

    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<PostRecommendView> discussView;
    std::shared_ptr<DiscussionView> focusView;
    std::shared_ptr<PlateView> plateView;
    std::int64_t discussionPage = 1;
    std::int64_t focusPage = 1;
    std::shared_ptr<DiscussDistributeController> distributeController;
    // The lists' table headers: the sign-in bar and hot topics; the hot boards.
    std::shared_ptr<kit::View> postHeaderView;
    std::shared_ptr<kit::View> plateHeaderView;
    // The daily sign-in bar while the day's sign-in is due.
    std::shared_ptr<kit::View> signView;
    std::shared_ptr<ZHRecordTool> currentVoiceView;
    std::shared_ptr<RovoSegment> segment;
    std::int64_t scrollPage = 0;
    std::shared_ptr<kit::Button> distributeBtn;
    std::shared_ptr<kit::Button> rankBtn;
    std::shared_ptr<kit::Button> searchBtn;
    std::shared_ptr<kit::View> filterBar;
    bool chooseAllFilter = true;
    // The hot topics above the recommended posts, the hot boards above the latest.
    std::shared_ptr<TopicCollectionView> topicCollect;
    std::shared_ptr<TopicCollectionView> plateCollect;
    std::shared_ptr<FocusPlateView> focusRemindView;
    // The hint after a post from the first page, while it shows.
    std::shared_ptr<DUBubbleView> bubble;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // A tap on this screen keeps the keyboard's owner editing.
    void keyboardHide(kit::GestureRecognizer&) override {}

    // Pages.
    void selectIndex(std::int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& s) override;

    // Lists.
    void dropViewDidBeginRefreshingView(std::int64_t listType, kit::View& list) override;
    void loadMoreDataView(std::int64_t listType, kit::View& list) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;
    void topicPushWithID(std::int64_t topicID, const std::string& topicTitle) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    // The "全部" / "关注" buttons.
    void latestFilterAction(kit::Button& button);

    // Strips.
    void getHotTopics();
    void topicSelectIndex(std::int64_t item, std::int64_t topicType) override;
    // The hot topics list.
    void topicSelect();

    // Boards.
    void getCommunityTags();
    void getHotPlates();
    void platePick(const PostTag& tag) override;
    void didSelectedModel(const CarPlateModel& model, bool isOpen) override;
    void gotoPlate(std::int64_t plateID, const std::string& name);
    // The follow-boards pop-up from the empty followed list.
    void showFocusView();
    void changePlates();
    // The boards the user follows.
    void allPlateChoose();

    // Entries.
    void searchAction();
    void rankAction();
    void distribute();
    void postSuccussSubmit() override;
    void showAchivement(const kit::Value& reply) override;
    void cancelRecord();

    // The daily sign-in: the bar by the day's state (0 due), its button, its
    // removal.
    void refreshUI(std::int64_t signInStatus);
    void sign();
    void HideSign_inView();

    // Opened push messages: acts on the stored payload once.
    void topicNewsNotificate();
    void enterLive(const kit::Value& payload);

private:
    std::shared_ptr<HotViewController> self();
    void initView();
    void initTopView();
    void createFilterView();
    void addNavigationButtons();

    void recommendRequestWithType(int type);
    void handleRecommendData(const HomeListRequests::Ticket& ticket, const kit::Value& reply);
    void recommendFailed(std::int64_t page);
    std::shared_ptr<kit::View> signBar();
    // Puts a strip under what its header holds above it and gives the
    // list's table the header's new height.
    void refreshTagCollectUI(kit::View& strip, kit::TableView& table, const std::shared_ptr<kit::View>& header);
    static void endFooter(TugloadBackFooter* footer, std::size_t count);

    void latestRequestWithType(int type);
    void handleLatestData(const HomeListRequests::Ticket& ticket, const kit::Value& posts);
    void latestFailed(std::int64_t page);
    void showHotPlates(const kit::Value& boards);

    kit::ObserverToken resignObserver_;
    kit::ObserverToken topicPostObserver_;
    HomeListRequests latestRequests_;
    HomeListRequests recommendRequests_;
    std::shared_ptr<DailySignIn> signIn_;
    bool hidingSignBar_ = false;
    // A board tags request is out: appearing again does not send another.
    bool tagsInFlight_ = false;
};

}  // namespace client
