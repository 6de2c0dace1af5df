#pragma once
// A board's page: the header with its picture, icon, name and counts, the
// follow / daily-cheer button and the detail link; the sort bar; the notice
// row; the posts page by page in three sorts; and a moderator's actions on
// posts.  The header collapses into the navigation bar as the list scrolls
// (the list's offset is relayed through `scroll`).  The topic page derives
// from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/forum/DiscussBaseController.h"
#include "src/forum/PlateFocusDelegate.h"
#include "src/posts/DiscussTopCell.h"
#include "src/posts/TagDetailModel.h"
#include "src/ui/HeadImageView.h"

namespace client {

class CommunityPlateController : public DiscussBaseController, public PlateFocusDelegate {
public:
    static constexpr double kPictureHeight = 211;
    static constexpr double kSortHeight = 40;
    static constexpr double kNoticeHeaderHeight = 297;
    static constexpr double kCollapse = 147;
    static constexpr double kHalfSnap = 32;
    static constexpr double kBar = 64;
    static constexpr double kFirstPageDelay = 0.2;

    std::string_view className() const override { return "CommunityPlateController"; }

    std::shared_ptr<DiscussTopCell> noticeView();
    std::int64_t topicID = 0;
    std::shared_ptr<kit::ImageView> topImageView;
    // Shared with the board detail page, which follows and unfollows on it.
    std::shared_ptr<TagDetailModel> tagModel;
    std::int64_t carSeriesID = 0;
    std::int64_t plateStyle = 0;
    std::shared_ptr<kit::View> sortView;

    std::shared_ptr<kit::Label> titleLabel;
    // The title as the collapsed bar shows it.
    std::shared_ptr<kit::Label> titleImageView;
    std::shared_ptr<HeadImageView> plateImageView;
    std::shared_ptr<kit::Label> memberLabel;
    std::shared_ptr<kit::Label> activityLabel;
    std::shared_ptr<kit::Label> postCountLabel;
    std::shared_ptr<kit::Button> activeBtn;
    std::shared_ptr<kit::Button> detailBtn;
    int currentPostType = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void updatePlateInfo();
    void postFilterAction(kit::Button& button);
    void postFilterIndex(std::int64_t index) override;
    virtual void noticeTap();
    void addPlateFocus() override;
    void cancelPlateFocus() override;
    void checkActiveStatus();
    virtual void plateDetail();
    void activePlate();
    void managePost(std::int64_t postID, std::int64_t handleType, const std::string& content,
                    const std::string& handlename, std::int64_t index) override;
    void topicPushWithID(std::int64_t topicID, const std::string& topicTitle) override;
    void postSuccussSubmit() override;
    void discussRequestWithType(int type, DiscussionView& list) override;
    void scrollOffset(double y) override;
    void scrollViewDidScroll(kit::ScrollView& s) override;
    void scrollViewDidEndDragging(kit::ScrollView& s, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& s) override;
    void setScrollOffY(kit::ScrollView& s);
    void refreshUI();
    virtual void refreshTopData(const kit::Value& info);
    // The empty and failed states sit under the whole header, the notice
    // row (or a topic's prize row) included.
    void noNetworkWithtype(int type) override;

    // Where the collapsing header puts things for an offset.
    void layoutHeaderForOffset(double y);
    // A first page's reply made into rows and header and laid out.
    void showFirstPage(const kit::Value& reply);

protected:
    std::shared_ptr<kit::Label> setFrame(const kit::Rect& frame, const kit::Font& font, const std::string& text,
                                         const kit::Color& color, const std::shared_ptr<kit::View>& superView);
    virtual void topLayout();
    void topImageViewLayout();
    void initSortView();
    std::string boardTitle() const;
    // Keeps the state view under the header; true when it moved.
    bool placeStateView();

private:
    void firstPageArrived(const kit::Value& reply, std::uint64_t generation);
    void nextPageArrived(const kit::Value& reply);
    void pageFailed(int type);
    void endFooter(std::size_t count);

    std::shared_ptr<DiscussTopCell> noticeView_;
    kit::ObserverToken loginToken_;
    // Replies of an older first-page request are dropped.
    std::uint64_t firstPageGeneration_ = 0;
    bool following_ = false;
};

}  // namespace client
