/*
 * Ties the route "webEditorScan" to a factory that makes a new BarScanController and ignores the
 * route's parameter.
 */
#include "src/media/MediaScreens.h"

#include "src/media/BarScanController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerMediaScreens() {
    ScreenRouter::registerScreen("webEditorScan",
                                 [](const kit::Value&) { return std::make_shared<BarScanController>(); });
}

}  // namespace client
