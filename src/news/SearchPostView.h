#pragma once
// The posts a search found: one SearchPostCell per section, the search
// words in red in their texts, an early-loading footer that asks the host
// (HotViewDelegate) for the next page, and the empty state.  The host sends
// the requests and fills dataArray (page 1 replaces, later pages append).

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadFooter.h"

namespace client {

class SearchPostView : public kit::View,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       public CommunityTagDelegate {
public:
    static constexpr double kEarlyLoadDistance = 200;
    // What the host hears with loadMoreData.
    static constexpr std::int64_t kPostList = 0;

    static std::shared_ptr<SearchPostView> initWithFrame(const kit::Rect& frame);
    explicit SearchPostView(const kit::Rect& frame);
    std::string_view className() const override { return "SearchPostView"; }

    // The row's height from its dictionary alone, for a screen W points wide.
    static double rowHeight(const kit::Value& row, double W);

    std::shared_ptr<kit::TableView> discussTable;
    std::shared_ptr<TugloadFooter> footer;
    // The result rows, one section each.
    kit::Value dataArray = kit::Value::array();
    std::weak_ptr<HotViewDelegate> delegate;
    // Made on first need.
    std::shared_ptr<NoDataView> noNetoworkVew;
    // The page last asked for, from 1.
    std::int64_t page = 1;
    // The words shown in red (the reply's "keyword").
    kit::Value searchKey = kit::Value::array();
    std::weak_ptr<CommunityTagDelegate> tagDelegate;
    // The section whose bubble last started playing; -1 before any.
    std::int64_t voiceRow = -1;

    void loadMore();
    // 0 empty, 3 nothing followed yet, anything else failed.
    void noNetworkWithtype(std::int64_t type);

    // Table.
    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;

    // The cells' reports.
    void voiceBubbleDidStartPlaying(PlayVoiceBubble& bubble) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;

private:
    void build();
};

}  // namespace client
