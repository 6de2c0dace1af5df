#pragma once
// A screen reached through ScreenRouter whose own screen is not built yet:
// it shows the target's title and keeps what it was opened with, so the
// route can be followed and checked until the real screen takes its place.

#include <string>

#include "kit/foundation/Value.h"
#include "src/ui/BaseViewController.h"

namespace client {

class RoutedScreen : public BaseViewController {
public:
    RoutedScreen(std::string target, kit::Value data) : target(std::move(target)), data(std::move(data)) {}
    std::string_view className() const override { return "RoutedScreen"; }

    // "post", "topic", "live", "article", "messageCenter".
    const std::string target;
    // The id, title or payload the screen was opened with.
    const kit::Value data;
};

}  // namespace client
