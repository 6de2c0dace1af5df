#include "src/compare/CompareScreens.h"

#include "src/compare/CompareListController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerCompareScreens() {
    ScreenRouter::registerScreen("compareList", [](const kit::Value& data) {
        auto screen = std::make_shared<CompareListController>();
        const kit::Value& ids = data["carIDs"];
        if (ids.isArray()) {
            for (const kit::Value& id : ids.arr()) screen->carIDs.push(id.stringValue());
        }
        return screen;
    });
}

}  // namespace client
