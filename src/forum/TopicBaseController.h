/*
 * Declares the topic list screen, which is its table's data source and delegate as well as the
 * owner of the paging state. The opener fills firstDataSource, and from then on page and
 * dataSource change together as replies come in.
 */
#pragma once
// "热门话题": every topic, page by page, starting from the topics the opener
// already holds (shown without a request).  A row opens the topic's page.

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class TopicBaseController : public BaseViewController,
                            public kit::TableViewDataSource,
                            public kit::TableViewDelegate {
public:
    static constexpr double kLoadEarly = 100;

    std::string_view className() const override { return "TopicBaseController"; }

    std::shared_ptr<kit::TableView> table;
    // Last page asked for; 0 while nothing has been handed over or requested.
    std::int64_t page = 0;
    kit::Value dataSource = kit::Value::array();
    // Has to be filled before the view loads; later changes are not picked up.
    kit::Value firstDataSource = kit::Value::array();
    // Header, footer and table are null until viewDidLoad, and the reply handlers use them
    // unchecked, so requests must wait for it.
    std::shared_ptr<TugloadFrameHeader> refreshHeader;
    std::shared_ptr<TugloadBackNormalFooter> footer;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void dropView();
    void loadMore();
    void requestData();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

private:
    // In both handlers asked is the page number at the time of the request, which may differ from
    // page by now.
    void pageArrived(const kit::Value& reply, std::int64_t asked);
    void pageRefused(std::int64_t asked);
    void endFooterFor(std::size_t count);
};

}  // namespace client
