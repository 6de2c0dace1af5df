/*
 * Binds two screen names to factories that run per opening. Only "plateCheer" passes the opener's
 * data on to its controller; "plateChoose" ignores it.
 */
#include "src/forum/ZoneScreens.h"

#include <memory>

#include "src/forum/PlateCheerController.h"
#include "src/forum/PlateChooseController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerZoneScreens() {
    ScreenRouter::registerScreen("plateChoose", [](const kit::Value&) { return std::make_shared<PlateChooseController>(); });
    ScreenRouter::registerScreen("plateCheer", [](const kit::Value& data) { return PlateCheerController::make(data); });
}

}  // namespace client
