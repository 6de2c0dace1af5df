#pragma once
// What the three notice lists of the message centre share: a grouped table
// on the light-grey page with the frame pull-down header (refreshing as soon
// as the list is made) and the load-more footer, the page number the next
// request asks for, the rows the host puts in, and the empty / failed view
// whose failed form reloads page 1 on a tap.  Each list draws its own rows.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class NoticeListView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // The list kinds the host hears with each pull-down and load-more.
    static constexpr std::int64_t kPostReplies = 1;
    static constexpr std::int64_t kSystemNotices = 2;
    static constexpr std::int64_t kArticleReplies = 3;

    std::string_view className() const override { return "NoticeListView"; }

    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<TugloadFrameHeader> header;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    // Null until the host has put in a reply's rows.
    kit::Value dataSource;
    std::weak_ptr<HotViewDelegate> delegate;
    std::int32_t page = 1;
    std::shared_ptr<NoDataView> noDataView;

    // 0: the empty state; any other type: the failed state, tapped to reload.
    void noNetworkWithtype(std::int32_t type);
    void dropView();
    void loadMore();
    // The host's rows as they stand (an empty list while there are none).
    const kit::Value& rows() const;
    // The row of a section, or null past the end.
    const kit::Value& rowAt(int section) const;

    int numberOfSections(kit::TableView&) override;

    // A notice text's height at a width: 15-point system font, line spacing 6.
    static double textHeight(const std::string& text, double width);

protected:
    NoticeListView(const kit::Rect& frame, std::int64_t listKind, std::string emptyText);
    // Builds the table, the header (started) and the footer; subclasses call it once made.
    void build(double earlyLoadDistance = 0);

private:
    const std::int64_t listKind_;
    const std::string emptyText_;
    std::shared_ptr<kit::TapGestureRecognizer> refreshTap_;
};

}  // namespace client
