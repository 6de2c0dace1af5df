#pragma once
// "我的收藏": the signed-in user's favourites in four tabs over a pager:
// collected series, collected models, articles and posts.  The four first
// pages are asked for as the screen opens, each list paging on its own.
// "编辑" puts the current tab's table into choosing mode with an edit bar
// ("全选", "删除"); the lists delete their chosen rows themselves, on the
// server and then in the favourites store.  Moving the pager leaves edit
// mode and drops every choice.  A row opens its article, gallery, series,
// model or post.
//
// The car picker's favourites derive from this screen: they replace the
// views (initView, initExtraView) and what a row tap does
// (pushToNextControllerWithType), and keep the car paging.

#include <cstdint>
#include <map>
#include <memory>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "src/cars/CarCollectView.h"
#include "src/news/ArticleCollectView.h"
#include "src/news/NewsCommonController.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussionView.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/RovoSegment.h"
#include "src/ui/ZanButton.h"
#include "src/user/PostPaging.h"

namespace client {

class ZHRecordTool;

class MyCollectController : public NewsCommonController,
                            public HotViewDelegate,
                            public RovoSegmentDelegate,
                            public virtual kit::ScrollViewDelegate,
                            public CommunityTagDelegate {
public:
    static constexpr double kSegmentBarHeight = 40;
    static constexpr double kEditBarHeight = 48;
    static constexpr double kEditBarDuration = 0.2;
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";
    // Tabs, in pager order.
    enum Tab : int { kSeriesTab = 0, kModelsTab = 1, kArticlesTab = 2, kPostsTab = 3, kTabCount = 4 };

    std::string_view className() const override { return "MyCollectController"; }

    // The horizontal pager and the segment above it (absent where a subclass shows one list).
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::View> segmentBar;
    // Collected series (type 3) and collected models (type 4).
    std::shared_ptr<CarCollectView> seriesCollectView;
    std::shared_ptr<CarCollectView> carCollectView;
    // Collected articles and collected posts.
    std::shared_ptr<ArticleCollectView> articleCollectView;
    std::shared_ptr<DiscussionView> myPostView;
    // The edit controls (absent in a subclass without them).
    std::shared_ptr<kit::Button> editBtn;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<ZanButton> selectAllBtn;
    std::shared_ptr<kit::Button> deleteBtn;
    // The page the next favourite-posts request asks for, from 1.
    std::int32_t myPostPage = 1;
    std::shared_ptr<ZHRecordTool> currentVoiceView;

    // Title, navigation view, then initView and initExtraView.
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    // The pager and the lists.
    virtual void initView();
    // What sits around the lists: the segment and the edit controls.
    virtual void initExtraView();

    // The current tab: the whole part of the segment's progress.
    int currentTab() const;
    bool editing() const { return editBtn && editBtn->currentTitle() == kDoneTitle; }
    // "编辑", "完成" and "删除" (the sender tells which).
    void edit(kit::Button& sender);
    void selectAll();
    void cancelRecord();
    // The pager moved: the clip stops and the segment follows.
    void scrollChange();

    // The lists' requests for a page.
    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    void isSelectAll(bool all) override;
    // A row: an article (1), a car (2), an image article's gallery (4); other kinds open nothing.
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;
    // A board tag in a favourite post opens the board, as on my posts.
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;

    // A segment title: the pager jumps to that page.
    void selectIndex(std::int64_t index) override;
    // The pager leaves edit mode, then moves the segment's marker.
    void scrollViewDidScroll(kit::ScrollView& s) override;

protected:
    // A list of the given type in frame, added to parent, with this screen as its host.
    std::shared_ptr<CarCollectView> makeList(const kit::Rect& frame, std::int64_t listType,
                                             const std::shared_ptr<kit::View>& parent);
    // The pager under the segment bar, `pages` screens wide.
    void buildPager(int pages);
    // The pager with the series and the model list.
    void buildCarPages();
    // The white bar with the two titles "车系" and "车型".
    void buildSegmentBar();
    std::shared_ptr<CarCollectView> listOfType(std::int64_t listType) const;

private:
    std::shared_ptr<MyCollectController> self();
    void buildEditControls();
    // The table of a tab, or null where the tab has no list.
    std::shared_ptr<kit::TableView> tableOf(int tab) const;
    // The edit-mode choice of a tab's list: delete it, drop it, take every row, give every row up.
    enum class Choice { kDelete, kDrop, kAll, kNone };
    void changeChoice(int tab, Choice change);
    // Every table bounces (or not) and has the edit bar's height more (or less) content.
    void makeRoomForEditBar(bool room);
    void showSelectAll(bool on);
    void leaveEditModeByPaging();

    void requestPage(const std::shared_ptr<CarCollectView>& list);
    void pageArrived(CarCollectView& list, std::int64_t page, const kit::Value& reply);
    void pageFailed(CarCollectView& list, std::int64_t page);
    // 0 a first page of favourite articles, 1 the next one.
    void refreshWithType(int type);
    void articlesArrived(std::int64_t page, const kit::Value& reply);
    void articlesFailed(std::int64_t page);
    // 0 a first page of favourite posts, 1 the next one.
    void discussRequestWithType(int type);
    void postsArrived(const kit::Value& reply, int type);

    // Only a list's newest request may write it: a pull-down while a later
    // page is on its way makes that page stale.
    std::map<std::int64_t, std::uint64_t> requestSerial_;
    std::uint64_t articleRound_ = 0;
    PostPaging postPaging_;
    kit::ObserverToken resignObserver_;
};

}  // namespace client
