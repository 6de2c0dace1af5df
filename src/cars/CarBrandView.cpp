/*
 * Fills its bounds with a Letterrail, is that rail's own data source, and passes the id of a
 * tapped brand to the delegate if one is still alive.
 */
#include "src/cars/CarBrandView.h"

namespace client {

CarBrandView::CarBrandView(const kit::Rect& frame) : BrandListView(frame) {
    carTableView = std::make_shared<Letterrail>(bounds());
    carTableView->tableView->scrollsToTop = false;
    addSubview(carTableView);
    // Capturing this is enough, since the callback is a member and goes when the view does.
    onSelectBrand = [this](const kit::Value& brand) {
        if (auto d = delegate.lock()) d->didSelectedBrandID(brand.get("id").stringValue());
    };
}

std::shared_ptr<CarBrandView> CarBrandView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<CarBrandView>(frame);
    // Left out of the constructor because attach needs a shared_ptr to the view, and the load
    // callbacks need what attach stores.
    view->attach(view->carTableView, view);
    view->loadData();
    return view;
}

}  // namespace client
