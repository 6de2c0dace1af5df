#pragma once
// "相关文章": a grouped list of five empty article rows.  Nothing opens it
// yet; an article's related articles are opened from its web page.

#include <memory>

#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class ArticleViewController : public BaseViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "articelCollectCell";
    std::string_view className() const override { return "ArticleViewController"; }

    std::shared_ptr<kit::TableView> tableView;

    void viewDidLoad() override;
    void initView();

    int numberOfSections(kit::TableView&) override { return 5; }
    int numberOfRows(kit::TableView&, int) override { return 1; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override { return 90; }
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 9; }
};

}  // namespace client
