#pragma once
// "热度排名": a topic's users by the heat their posts collected, headed by
// the signed-in user's own best place.  Fetched once; a row opens that
// user's post in the topic.

#include <memory>
#include <optional>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/posts/TopicModel.h"
#include "src/ui/BaseViewController.h"

namespace client {

class TopicRankController : public BaseViewController,
                            public kit::TableViewDataSource,
                            public kit::TableViewDelegate {
public:
    static constexpr const char* kCellId = "communityTopicCell";

    std::string_view className() const override { return "TopicRankController"; }

    TopicModel model;  // set by the opener
    // "postThemeUserRank" as received: entry 0 the user's own, then the ranking.
    kit::Value dataSouce = kit::Value::array();
    std::shared_ptr<kit::TableView> table;

    void viewDidLoad() override;
    void requestData(kit::TableView& tableView);

    int numberOfSections(kit::TableView&) override { return 2; }
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override { return 70; }
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 40; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 9; }
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

private:
    // The entry a row shows, or null outside the list.
    const kit::Value& entryAt(const kit::IndexPath& ip) const;
};

}  // namespace client
