#pragma once
// The first page of the community home: the featured posts as short rows at
// the top, then one recommended post card per section under "精选推荐", with
// pull-to-refresh, load-more and an empty state.  It asks for nothing
// itself: it keeps its page counter and asks its delegate to load, and it
// starts from the first page cached in the community store so that
// something shows at once and when the network fails.  Row taps, topic
// links, board tags and the voice clip in use go to its delegates.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussPost.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class PostRecommendView : public kit::View,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public CommunityTagDelegate,
                          public kit::LabelLinkDelegate {
public:
    static constexpr double kFeaturedRowHeight = 36;
    static constexpr double kTitleHeaderHeight = 40;
    static constexpr double kSectionGap = 9;
    // Empty states: 0 nothing to show, 1 failed (a tap refreshes), 3 no
    // recommended posts.
    static constexpr std::int32_t kEmpty = 0, kFailed = 1, kNoPosts = 3;

    // cache: start from the cached "hot" and "recommend" lists; refresh: own
    // refresh header (refreshing at once) and load-more footer.
    static std::shared_ptr<PostRecommendView> initWithFrame(const kit::Rect& frame, bool cache = true,
                                                            bool refresh = true);
    explicit PostRecommendView(const kit::Rect& frame);
    std::string_view className() const override { return "PostRecommendView"; }

    // The height of a recommended post's card on the main screen: its text
    // measured as the card draws it, then the picture or web cover, the
    // clip.  Entries of any shape read as a card without text or pictures.
    static double cardHeight(const kit::Value& entry);

    // Section (tag) of the voice bubble that started playing last.
    std::int64_t currentRow = -1;
    bool isTopic = false;
    // 1 after a refresh, one more before each load-more.
    std::int32_t page = 1;
    std::shared_ptr<kit::TableView> discussTable;
    // Recommended posts, one per section from section 1.
    kit::Value dataArray = kit::Value::array();
    // Featured posts, the rows of section 0.
    kit::Value topArray = kit::Value::array();
    std::weak_ptr<HotViewDelegate> delegate;
    std::shared_ptr<NoDataView> noNetoworkVew;
    std::weak_ptr<CommunityTagDelegate> tagDelegate;
    // Board id given to the featured rows' posts (0 on the home).
    std::int64_t tagID = 0;
    // A board's notice post, kept for owners that set it.
    std::shared_ptr<DiscussPost> noticeModel;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackFooter> footer;

    // The cached featured and recommended lists, each where the store has one.
    void getCacheData();
    static kit::Value getHotDataWithKey(const std::string& key);
    void noNetworkWithtype(std::int32_t type);
    void showDiscussViewWithAnimate(bool animate);
    void dropView();
    void loadMore();
    // The owner's load-more failed: the same page is asked for next time.
    void loadMoreFailed();

    // Table.
    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& t, int section) override;
    void willDisplayCell(kit::TableView& t, kit::TableViewCell& cell, const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    // Cells.
    void voiceBubbleDidStartPlaying(PlayVoiceBubble& bubble) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    void labelDidSelectLink(kit::Label& label, const std::string& link, kit::TextRange range) override;

private:
    void mainLayout(bool refresh);
    bool hasFeatured() const { return !topArray.empty(); }
    // The section's recommended entry; null outside the list.
    const kit::Value& cardEntry(int section) const;
    std::shared_ptr<kit::View> titleHeader() const;

    std::shared_ptr<kit::TapGestureRecognizer> refreshTap_;
};

}  // namespace client
