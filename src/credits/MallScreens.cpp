/*
 * Ties the name "goodsMall" to a maker that ignores its argument and builds a new
 * ExchangeViewController on each call.
 */
#include "src/credits/MallScreens.h"

#include "src/credits/ExchangeViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerMallScreens() {
    ScreenRouter::registerScreen("goodsMall",
                                 [](const kit::Value&) { return std::make_shared<ExchangeViewController>(); });
}

}  // namespace client
