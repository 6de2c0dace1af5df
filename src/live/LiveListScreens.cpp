/*
 * Maps the router name to a factory that ignores its data and makes a new controller.
 */
#include "src/live/LiveListScreens.h"

#include "src/live/LiveListController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerLiveListScreens() {
    ScreenRouter::registerScreen("liveList", [](const kit::Value&) { return std::make_shared<LiveListController>(); });
}

}  // namespace client
