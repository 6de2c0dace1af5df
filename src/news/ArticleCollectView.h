#pragma once
// The article list of the favourites screen and of the search results: one
// ArticleCollectCell per section, the search words in red in the titles,
// and the frame a tapped row's article zooms from.  A tap tells the host
// what to open: 1 an article, 4 an image news, 6 a news group.

#include <cstdint>
#include <memory>

#include "kit/ui/TableView.h"
#include "src/ui/ArticleListView.h"

namespace client {

class ArticleCollectView : public ArticleListView, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "articelCollectCell";
    static constexpr double kRowHeight = 90;
    static constexpr double kEarlyLoadDistance = 100;

    // Builds the list; its first refresh starts at once and reaches the
    // delegate once the list is on screen, so the host sets the delegate
    // right after this.
    static std::shared_ptr<ArticleCollectView> initWithFrame(const kit::Rect& frame);
    explicit ArticleCollectView(const kit::Rect& frame);
    std::string_view className() const override { return "ArticleCollectView"; }

    // For hosts that refresh by other means (the search screen).
    void removeRefreshHeader();

    void dropView() override;
    void loadMore() override;
    void noNetworkWithtype(std::int64_t type) override;
    void selectAllEditData() override;
    void cancelSelectAllEditData() override;
    void removeEditData() override;
    void reloadData() override;

    // Table.
    int numberOfSections(kit::TableView& t) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    bool canEditRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& t, int section) override;
    std::optional<double> heightForFooter(kit::TableView& t, int section) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void didDeselectRow(kit::TableView& t, const kit::IndexPath& ip) override;

private:
    void build();
    void open(kit::TableView& t, const kit::IndexPath& ip);
    // The picture the tapped row shows: its address once loaded, the name
    // of the picture in its place, or "ne_white" when it shows none.
    std::string shownPicture(kit::TableView& t, const kit::IndexPath& ip) const;
};

}  // namespace client
