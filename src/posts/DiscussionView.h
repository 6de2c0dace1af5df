#pragma once
// The one scrolling list of forum posts that the community home, the board
// and topic screens, the user's posts and the favourites embed.  The host
// asks the back end for pages and hands them over; the list makes the rows,
// shows the empty and failed states and tells its host what to act on:
// refresh, load-more, a tapped post, topic link or board tag, the voice
// player in use, the scroll offset, a moderator's action and the
// favourites edit-mode selection.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActionSheet.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussPost.h"
#include "src/posts/DiscussViewDelegate.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class DiscussCell;

class DiscussionView : public kit::View,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       public CommunityTagDelegate,
                       public kit::LabelLinkDelegate {
public:
    // List styles: 7 fine posts from hotArray; 1 the main list with sticky rows.
    static constexpr std::int64_t kStyleMain = 1;
    static constexpr std::int64_t kStyleFine = 7;
    // Moderator action codes.
    static constexpr std::int64_t kFine = 1, kUnfine = 2, kDelete = 4, kPin = 5, kUnpin = 6;
    static constexpr const char* kNoticeType = "公告";

    // cache: start from the home's cached latest posts of every board ("all");
    // refresh: own header and footer, refreshing at once.
    static std::shared_ptr<DiscussionView> initWithFrame(const kit::Rect& frame, bool cache = true,
                                                         bool refresh = true);
    explicit DiscussionView(const kit::Rect& frame);
    std::string_view className() const override { return "DiscussionView"; }

    std::shared_ptr<kit::TableView> discussTable;
    kit::Value latestArray = kit::Value::array();
    kit::Value hotArray;
    kit::Value topArray = kit::Value::array();
    kit::Value deleteArr = kit::Value::array();
    std::weak_ptr<HotViewDelegate> delegate;
    std::weak_ptr<DiscussViewDelegate> discussViewDelegate;
    std::weak_ptr<CommunityTagDelegate> tagDelegate;
    std::shared_ptr<NoDataView> noNetoworkVew;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackFooter> footer;
    std::int64_t postStyle = kStyleMain;
    std::int32_t page = 1;
    std::int64_t orderStyle = 1;
    std::int64_t tagID = 0;
    // The signed-in user's role on the board: above 0 moderates, 2 cannot pin.
    std::int64_t plateIdentifier = 0;
    std::optional<kit::IndexPath> handleIndexPath;
    std::shared_ptr<DiscussPost> noticeModel;
    bool tagCanTap = false;
    bool isTopic = false;
    bool canEdit = false;
    bool needHideHot = false;
    bool hideTopView = false;
    std::shared_ptr<kit::View> topView;

    // The home's cached list under the key, its dictionaries only (null when none).
    static kit::Value getHotDataWithKey(const std::string& key);
    // A first page replaces the main list; a board's notice leaves it.
    void discussDataProcess(const kit::Value& posts, std::int64_t boardID);
    void showDiscussViewWithAnimate(bool animate);
    // 0 empty, 3 nothing followed, else failed (a tap refreshes).
    void noNetworkWithtype(std::int32_t type);
    void dropView();
    void loadMore();
    // The host's load-more request failed: the page it asked for is asked again next time.
    void loadMoreFailed();
    // A moderator's action the back end accepted, on the post it was chosen for.
    void handlePostWithType(std::int64_t code);
    // The same for the post with this id, wherever it is now.
    void handlePostWithType(std::int64_t code, std::int32_t postID);
    void finishTopic(const std::string& text);
    // Favourites edit mode.  A post's id as the server takes it (whole, past
    // 32 bits too), empty without one.
    static std::string idText(const kit::Value& post);
    void reloadData();
    void removeEditData();
    void selectAllEditData();
    void cancelSelectAllEditData();

    std::int64_t currentVoiceRow() const { return currentVoiceRow_; }
    bool sheetOpen() const { return sheetOpen_; }

    // Table.
    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    bool canEditRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    void willDisplayCell(kit::TableView& t, kit::TableViewCell& cell, const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void didDeselectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void scrollViewDidScroll(kit::ScrollView& s) override;
    // Cells.
    void voiceBubbleDidStartPlaying(PlayVoiceBubble& bubble) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    void labelDidSelectLink(kit::Label& label, const std::string& link, kit::TextRange range) override;

private:
    struct RemovedRow {
        std::size_t index;
        kit::Value record;
    };
    void build(bool cache, bool refresh);
    bool stickySection(int section) const;
    // The array that holds post rows, and the index of a section's post in it.
    kit::Value& rowArray();
    std::optional<std::size_t> rowIndex(int section) const;
    // The row's post as a model (sticky rows included).
    std::shared_ptr<DiscussPost> postAt(const kit::IndexPath& ip) const;
    void configure(DiscussCell& cell, const kit::IndexPath& ip);
    void attachModeratorPress(kit::TableViewCell& cell, bool sticky);
    void openSheet(const kit::IndexPath& ip, bool sticky);
    void sheetChose(const std::string& title);
    bool marked(const kit::Value& post) const;
    void restore(const std::vector<RemovedRow>& rows);

    std::int64_t currentVoiceRow_ = -1;
    bool sheetOpen_ = false;
    std::shared_ptr<DiscussPost> handlePost_;
    bool handleSticky_ = false;
    std::shared_ptr<kit::ActionSheet> sheet_;
    std::shared_ptr<kit::TapGestureRecognizer> refreshTap_;
};

}  // namespace client
