#pragma once
// The brand list the car subsystem registers at launch, stood in for by a
// plain list: tests tap its brands through its delegate.

#include <memory>
#include <vector>

#include "src/ui/BrandListView.h"

namespace client::testsupport {

inline std::shared_ptr<std::vector<std::shared_ptr<BrandListView>>> registerStandInBrandList() {
    auto made = std::make_shared<std::vector<std::shared_ptr<BrandListView>>>();
    BrandListView::registerMaker([made](const kit::Rect& frame) {
        auto list = std::make_shared<BrandListView>(frame);
        list->carTableView = std::make_shared<Letterrail>(list->bounds());
        list->addSubview(list->carTableView);
        made->push_back(list);
        return list;
    });
    return made;
}

}  // namespace client::testsupport
