/*
 * Sets up a grouped table below the navigation bar once the view has loaded and fills it with
 * cells that are given no model, so their texts stay blank. The screen is both data source and
 * delegate of the table.
 */
#include "src/news/ArticleViewController.h"

#include "kit/foundation/Screen.h"
#include "src/news/ArticleCollectCell.h"
#include "src/ui/WeakSelf.h"

namespace client {

void ArticleViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
}

void ArticleViewController::initView() {
    setTitle("相关文章");
    const kit::Screen& s = kit::Screen::main();
    tableView = std::make_shared<kit::TableView>(kit::Rect{0, kNavigationHeight, s.width, s.height - kNavigationHeight},
                                                 kit::TableView::Style::Grouped);
    auto me = weakSelf<ArticleViewController>(this).lock();
    tableView->setDataSource(me);
    tableView->setDelegate(me);
    tableView->setTableFooterView(std::make_shared<kit::View>());
    tableView->delaysContentTouches = false;
    tableView->sectionFooterHeight = 0;
    view()->addSubview(tableView);
}

std::shared_ptr<kit::TableViewCell> ArticleViewController::cellForRow(kit::TableView& table, const kit::IndexPath&) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // No cell class is registered on this table, so when there is nothing to reuse the cell is
    // made by hand, under the same identifier so that it can be found later.
    if (!cell) cell = std::make_shared<ArticleCollectCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
    return cell;
}

}  // namespace client
