/*
 * Hands the router a factory that makes a new search screen on each call and sets its starting
 * kind before returning it.
 */
#include "src/news/SearchScreens.h"

#include <memory>

#include "src/news/SearchViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerSearchScreens() {
    ScreenRouter::registerScreen("search", [](const kit::Value& data) {
        auto screen = std::make_shared<SearchViewController>();
        const std::int64_t kind = data.get("searchType").integerValue();
        // The kinds are consecutive, so 0 or 4 falls outside the range.
        const bool known = kind >= SearchViewController::kArticles && kind <= SearchViewController::kCars;
        screen->setSearchType(known ? kind : SearchViewController::kArticles);
        return screen;
    });
}

}  // namespace client
