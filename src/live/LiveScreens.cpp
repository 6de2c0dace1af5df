/*
 * Builds the viewer from the router's data and sets its fields before handing it over.
 */
#include "src/live/LiveScreens.h"

#include "src/live/LiveViewerController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

std::string roomIdOf(const kit::Value& data) {
    // An explicit liveID wins; otherwise a number becomes text, so type 9 with target 12 gives
    // "12".
    if (data.has("liveID")) return data["liveID"].stringValue();
    const kit::Value& id = data["type"].intValue() == 9 ? data["target"] : data["bizId"];
    return std::to_string(id.intValue());
}

}  // namespace

void registerLiveScreens() {
    ScreenRouter::registerScreen("live", [](const kit::Value& data) {
        auto screen = std::make_shared<LiveViewerController>();
        // Any nonzero number means replay: 5 is stored as 1.
        screen->vodStyle = data["vodStyle"].intValue() != 0 ? 1 : 0;
        screen->liveID = roomIdOf(data);
        screen->chatRoomId = data["chatRoomId"].stringValue();
        if (data["liveModel"].isDict()) screen->liveModel = std::make_shared<LiveListModel>(data["liveModel"]);
        return screen;
    });
}

}  // namespace client
