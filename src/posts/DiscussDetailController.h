#pragma once
// The screen of one forum post: its head (text, pictures or a web body), its
// floors one page of 15 at a time with the hot floors above page 1, and the
// bottom bar with the page button, like, favourite and share.  The more menu
// blocks or reports the post; a board moderator deletes floors with a long
// press.  Sources: DiscussDetailController.cpp (building, pages, layout, the
// web body) and DiscussDetailActions.cpp (what a person does with the post).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "src/posts/CommentView.h"
#include "src/posts/ComposerClip.h"
#include "src/posts/DiscussCommentController.h"
#include "src/posts/DetailPaging.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/posts/DiscussDetailView.h"
#include "src/posts/FavouritesSuccess.h"
#include "src/posts/PagePickerView.h"
#include "src/posts/PostWebBody.h"
#include "src/posts/ReportView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CarChoiceReceiver.h"
#include "src/ui/GetAchivementViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/PopupController.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class PlayVoiceBubble;
class RecorderView;
class ZHRecordTool;

class DiscussDetailController : public BaseViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate,
                                public kit::AlertViewDelegate,
                                public kit::ActionSheetDelegate,
                                public FavouritesSuccess,
                                public ReportDelegate,
                                public CarChoiceReceiver,
                                public CommentViewDelegate,
                                public DiscussCommentDelegate,
                                public GetAchivementViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "discussDetailCell";
    enum AlertTag { kDeleteSheet = 810, kDeleteAlert = 910, kAuthorBlockedAlert = 911, kBlockAlert = 912 };

    std::string_view className() const override { return "DiscussDetailController"; }
    ~DiscussDetailController() override;

    // ---- Inputs, set before the screen is shown ----
    std::int32_t postID = 0;
    std::string postUID;
    // The floor to open at (0: the top of page 1); cleared once found.
    std::int32_t index = 0;
    std::string titleString;
    std::string contentString;
    bool isFinePost = false;
    const kit::Value& carChooseData() const { return carChooseData_; }

    // ---- State ----
    DetailPaging paging;
    kit::Value dataArray = kit::Value::array();
    kit::Value hotCommentArray = kit::Value::array();
    std::int32_t offsetIndex = -1;
    std::int64_t identityPlateID = 0;
    // 0 not blocked, 1 the post is blocked, 2 its author is.
    std::int32_t isBlocked = 0;
    bool showActionsheet = false;
    std::shared_ptr<DiscussCommentPost> handlePost;
    std::optional<kit::IndexPath> handlePath;
    std::weak_ptr<ZHRecordTool> currentVoiceView;

    // ---- Views ----
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<DiscussDetailView> discussDetailView;
    // The web page of a web post, its script messages and the watch over its height.
    std::shared_ptr<PostWebBody> webBody;
    std::shared_ptr<kit::TableView> discussDetailTable;
    std::shared_ptr<kit::ImageView> noCommentsImage;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::Button> pageBtn;
    std::shared_ptr<kit::Button> likeBtn;
    std::shared_ptr<kit::Label> favouriteLabel;
    std::shared_ptr<kit::Button> favouriteBtn;
    std::shared_ptr<kit::Button> shareBtn;
    std::shared_ptr<kit::Button> moreBtn;
    std::shared_ptr<kit::Button> replyBox;
    std::shared_ptr<PagePickerView> pagePicker;
    std::shared_ptr<NoDataView> noNetworkView;
    std::shared_ptr<kit::View> blockView;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    std::shared_ptr<PopupController> alertController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Pages ----
    void loadPage(std::int32_t page);
    // A page request is out.
    bool isLoading() const { return loading_; }
    void previousPage();
    void nextPage();
    void togglePagePicker();
    void sureBtnClicked();
    // Lays the head, the floors and the scroll area out again.
    void layoutPage();
    // Places the floors under the head and sizes the scroll area, the floors unchanged.
    void placePage();
    // A page's reply, and the post on its first arrival.
    void pageArrived(std::int32_t page, kit::Value reply);
    void processPost(const kit::Value& detail);
    void showBlockView(bool shown);
    // Stops the head's clip, the floor clip that plays and local playback.
    void stopVoice();

    // ---- Actions ----
    void favouritePost();
    void collectPost();
    void share();
    void moreClicked();
    void blockPost();
    void report();
    void deleteComment(const kit::IndexPath& path);
    void tapPostImage();
    void tapView(const DiscussCommentPost& floor);
    void getUserInfo(const std::string& userID);
    // The share link of the post.
    std::string shareUrl() const;

    // ---- Replies (DiscussDetailReplies.cpp) ----
    std::shared_ptr<CommentView> commentView;
    // The floor replied to; 0: the post.
    std::int32_t commentIndex = 0;
    bool showCommentView = false;
    // The recorder, the clip's bubble, its seconds and its file.
    ComposerClip clip;
    void buildCommentView();
    void commentPost();
    void commentAction(std::int32_t floorIndex);
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;
    void didSelectedCarChoose() override;
    void showRecorder();
    void recordFinishPlayWithPath(const std::string& name, int seconds);
    void playVoiceWithPath();
    void deleteVoiceWithPath(const std::string& name);
    void successCommentWithComments(std::int64_t count) override;
    // The award pop-up of a reply has closed: the reminder card may follow.
    void dismissView(kit::View* view) override;
    // Stops every voice, a running recording included.
    void cancelRecord();
    // The anonymous flag after a reply went through: kept only for the
    // author of a post whose replies are anonymous.
    void resetAnonymous();

    // ---- Table ----
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView&, int section) override;

    // ---- Alerts, sheets, callbacks ----
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int buttonIndex) override;
    void actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, int buttonIndex) override;
    void actionSheetDidDismiss(kit::ActionSheet& sheet, int buttonIndex) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    void selectAsociateCarID(std::int64_t carID, const std::string& name, std::int64_t carType) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void reportWithReason(const std::string& reason, std::int32_t reportID) override;
    void dismissReportView() override;
    bool receivesCarChoice(int chooseStyle) const override { return chooseStyle == CarChooseStyle::postDetailReply; }
    void setCarChooseData(const kit::Value& record) override { carChooseData_ = record; }

private:
    std::shared_ptr<DiscussDetailController> self();
    void buildBottomBar();
    void buildTable();
    void pageFailed();
    void startWebBody(const std::string& url);
    void showNoNetwork();
    void updatePageButton();
    void markPostLiked();
    // The floor dictionary of a row (null when the row is past the list).
    const kit::Value& floorAt(const kit::IndexPath& ip) const;
    bool isHotSection(int section) const { return paging.currentPage == 1 && section == 0; }
    void removeFloor(std::int32_t floorNumber);
    // The comment reminder card, once per app version while notifications are off.
    void showCommentReminder();

    kit::Value carChooseData_;
    kit::ObserverToken stopVoiceToken_;
    bool hasPost_ = false;
    bool bottomShown_ = false;
    bool footerAdded_ = false;
    bool loading_ = false;
    // The web page has told its height.
    bool webHeightKnown_ = false;
    // A reply's award pop-up is open, and the reminder card waits for it.
    bool awardShown_ = false;
    bool reminderWaits_ = false;
    std::shared_ptr<DiscussDetailPost> post_;
};

}  // namespace client
