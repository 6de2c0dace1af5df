/*
 * Keeps one maker for the car-series list in the current Environment and calls it with a frame
 * when a list is wanted.
 */
#include "src/ui/SearchResultList.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace client {

namespace {

struct CarResultListMaker {
    SearchResultList::Maker maker;
};

CarResultListMaker& carResultListMaker() { return kit::Environment::current().get<CarResultListMaker>(); }

}  // namespace

void SearchResultList::registerCarList(Maker maker) { carResultListMaker().maker = std::move(maker); }

std::shared_ptr<SearchResultList> SearchResultList::makeCarList(const kit::Rect& frame) {
    // A later registration replaces this maker.
    const Maker& maker = carResultListMaker().maker;
    return maker ? maker(frame) : nullptr;
}

}  // namespace client
