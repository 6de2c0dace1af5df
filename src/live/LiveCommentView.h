#pragma once
// The replay's comment sheet: the room's stored comments, 15 to a page, on
// the post detail's floor cells, with pull-down refresh and load-more, and a
// bar offering "发表评论"; each row's reply button answers that comment.  It
// slides up over the replay and shares its first page with the viewer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/posts/CommentView.h"
#include "src/posts/FavouritesSuccess.h"

namespace client {

class NoDataView;
class TugloadFrameHeader;
class TugloadBackNormalFooter;

class LiveCommentView : public kit::View,
                        public kit::TableViewDataSource,
                        public kit::TableViewDelegate,
                        public CommentViewDelegate,
                        public FavouritesSuccess {
public:
    static constexpr const char* kCellIdentifier = "liveCommentCell";
    static constexpr double kSheetTop = 158;

    // The sheet over `frame` (the viewer gives the whole screen), laid out.
    static std::shared_ptr<LiveCommentView> make(const kit::Rect& frame);
    std::string_view className() const override { return "LiveCommentView"; }

    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::TableView> table;
    std::int64_t commentIndex = 0;
    std::int64_t page = 1;
    std::shared_ptr<NoDataView> noDataView;
    std::string liveID;
    std::shared_ptr<CommentView> commentView;
    std::shared_ptr<kit::Button> commentButton;

    // The rows, one comment dictionary each; shared with the viewer, whose
    // first page it may be.  Null until a first page came.
    const std::shared_ptr<kit::Value>& dataSource() const { return dataSource_; }
    void setDataSource(std::shared_ptr<kit::Value> rows) { dataSource_ = std::move(rows); }

    void show();
    void dismiss();
    void requestData();
    void dropView();
    void loadMore();
    void commentAction();
    void replyAction(kit::Button& sender);
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;
    void showNodataView();
    std::shared_ptr<kit::View> headerView();
    void backTap() {}

    // A row's height from its comment, for a sheet of width w.
    static double rowHeight(const kit::Value& comment, double w);

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    void willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) override;

    const std::shared_ptr<TugloadFrameHeader>& refreshHeader() const { return header_; }
    const std::shared_ptr<TugloadBackNormalFooter>& refreshFooter() const { return footer_; }

private:
    explicit LiveCommentView(const kit::Rect& frame);
    void mainLayout();
    std::size_t rowCount() const;

    std::shared_ptr<kit::Value> dataSource_;
    std::shared_ptr<TugloadFrameHeader> header_;
    std::shared_ptr<TugloadBackNormalFooter> footer_;
    // Requests of an earlier page ask that are still out are ignored.
    std::uint64_t generation_ = 0;
};

}  // namespace client
