/*
 * Declares a table-backed view that serves as its own data source and delegate. The host writes
 * the rows and ends the refresh controls through the public members, while this view moves the
 * page counter and reports pulls and taps through the delegate.
 */
#pragma once
// The featured-question list as cards, fed page by page by its host.  It
// asks for nothing itself; the host answers its refresh and load-more
// callbacks.  Likes and comments given during the visit raise the counts.

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

// Create it with initWithFrame, which also runs the private setUp; header and footer are null
// until then.
class QuestionSelectionView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static std::shared_ptr<QuestionSelectionView> initWithFrame(const kit::Rect& frame);
    explicit QuestionSelectionView(const kit::Rect& frame);
    std::string_view className() const override { return "QuestionSelectionView"; }

    std::shared_ptr<kit::TableView> questionTable;
    kit::Value dataArray = kit::Value::array();
    // Ids of questions whose shown like count is raised by one; compared as whole Values with the
    // post's id.
    kit::Value localZanIDs = kit::Value::array();
    // Maps a question id, as a string, to the number of comments to add to its shown count.
    kit::Value localCommentIDs = kit::Value::dict();
    // Weak, so the view doesn't keep its host alive; with the host gone, pulls and taps reach
    // nobody.
    std::weak_ptr<HotViewDelegate> delegate;
    std::shared_ptr<NoDataView> noNetoworkVew;
    std::int64_t page = 1;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackFooter> footer;

    void showQuestionViewWithAnimate(bool animate);
    void noNetworkWithtype(std::int32_t type);
    void dropView();
    void loadMore();
    static double rowHeight(const std::string& content);

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

private:
    void setUp();
};

}  // namespace client
