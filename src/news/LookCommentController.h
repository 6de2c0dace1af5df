#pragma once
// "评论详情": one article's comments in two sections, the hot floors and the
// latest ones (paged).  Floors are liked in place, answered with the
// composer, and their writers' pages opened; the bar below comments on the
// article.  Deleted floors ("statas" -1) never show.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "src/posts/CommentView.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/FavouritesSuccess.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class CommentModel;

class LookCommentController : public BaseViewController,
                              public CommentViewDelegate,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public FavouritesSuccess {
public:
    static constexpr const char* kCellIdentifier = "DiscussDetailCell";

    std::string_view className() const override { return "LookCommentController"; }

    std::int32_t articleID = 0;
    std::shared_ptr<kit::TableView> tableView;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::Button> commentBtn;
    std::shared_ptr<CommentView> commentView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;

    // The hot list, the latest list (pages so far) and the floors liked on this visit.
    kit::Value hotDataArray = kit::Value::array();
    kit::Value dataArray = kit::Value::array();
    kit::Value favouritesArray = kit::Value::array();
    std::int32_t page() const { return page_; }
    int commentType() const { return commentType_; }
    const std::shared_ptr<CommentModel>& answeredFloor() const { return newsModel_; }

    void viewDidLoad() override;
    void keyboardHide(kit::GestureRecognizer&) override {}

    void upLoadData();
    void loadMoreData();
    void commentClicked();
    void commentAction(const std::shared_ptr<DiscussDetailCell>& cell);
    void tapView(const std::shared_ptr<DiscussDetailCell>& cell);
    void getUserInfo(const kit::Value& uid);

    // A row's height from its comment dictionary (nulls cleaned in place).
    static double heightForComment(kit::Value& comment);
    // The list without deleted floors and entries that are not dictionaries.
    static kit::Value withoutDeleted(const kit::Value& list);

    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;
    void successFavouriteIndex(std::int32_t index) override;

    int numberOfSections(kit::TableView&) override { return 2; }
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) override;

private:
    void requestHot();
    void requestLatest(std::int32_t page);
    void latestFailed(std::int32_t page);
    kit::Value& listOf(int section) { return section == 0 ? hotDataArray : dataArray; }
    void wire(const std::shared_ptr<DiscussDetailCell>& cell);
    void showLikedState(DiscussDetailCell& cell, const kit::Value& liked) const;

    std::int32_t page_ = 1;
    int commentType_ = 1;
    std::shared_ptr<CommentModel> newsModel_;
    std::vector<std::weak_ptr<DiscussDetailCell>> wired_;
};

}  // namespace client
