#include "src/compare/CompareScreens.h"

#include "src/compare/AskPriceScreen.h"
#include "src/compare/CompareListController.h"
#include "src/compare/RegulationsController.h"
#include "src/compare/ViolationBridge.h"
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
    ScreenRouter::registerScreen("landedCost", [](const kit::Value& data) { return makeAskPriceScreen(data); });
    ScreenRouter::registerScreen("priceInquiry", [](const kit::Value& data) { return makeAskPriceScreen(data); });
    ScreenRouter::registerScreen("violation", [](const kit::Value&) {
        auto screen = std::make_shared<RegulationsController>();
        screen->titleName = "违章查缴";
        screen->webUrl = ViolationBridge::lookupPageUrl();
        return screen;
    });
}

}  // namespace client
