/*
 * Keeps one list maker per kit environment and builds lists through it, with a bare list as the
 * fallback.
 */
#include "src/ui/BrandListView.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace client {

namespace {

struct BrandListMaker {
    BrandListView::Maker maker;
};

BrandListMaker& brandListMaker() { return kit::Environment::current().get<BrandListMaker>(); }

}  // namespace

void BrandListView::registerMaker(Maker maker) { brandListMaker().maker = std::move(maker); }

std::shared_ptr<BrandListView> BrandListView::make(const kit::Rect& frame) {
    if (const Maker& maker = brandListMaker().maker) {
        // A maker that answers null falls through to the empty list, so callers get a list either
        // way.
        if (auto list = maker(frame)) return list;
    }
    auto empty = std::make_shared<BrandListView>(frame);
    empty->carTableView = std::make_shared<Letterrail>(empty->bounds());
    empty->addSubview(empty->carTableView);
    return empty;
}

}  // namespace client
