/*
 * Adapts a CarCollectView to show search results: the constructor sets it up for models without
 * editing, and the methods change its rows, refresh header and no-data view.
 */
#include "src/cars/CarSearchList.h"

namespace client {

CarSearchList::CarSearchList(const kit::Rect& frame) : list(CarCollectView::initWithFrame(frame)) {
    list->isSearchType = true;
    list->setCollcectType(CarCollectView::kModels);
    list->canEdit = false;
}

void CarSearchList::setRows(const kit::Value& rows, bool append) {
    // Without append the old rows are dropped first. The table is not reloaded here.
    if (!append) list->dataSource = kit::Value::array();
    for (std::size_t i = 0; i < rows.size(); ++i) list->dataSource.push(rows.at(i));
}

void CarSearchList::removeRefreshHeader() {
    list->table->setRefreshHeader(nullptr);
    list->header.reset();
}

std::shared_ptr<NoDataView> CarSearchList::showEmptyState() {
    list->noNetworkWithtype(0);
    return list->noDataView;
}

void CarSearchList::hideEmptyState() {
    if (list->noDataView) list->noDataView->hidden = true;
}

}  // namespace client
